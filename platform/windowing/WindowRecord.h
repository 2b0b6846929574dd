#pragma once
// The record behind a window handle, and the table that finds it. Only the
// windowing layer sees these; widgets hold handles, never records.
#include "platform/windowing/ObjectTable.h"
#include "platform/windowing/Windowing.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct DeviceContext {
    HPALETTE palette = nullptr;
    bool backgroundPalette = false;  // how the palette was last selected
};

// Receives the events the layer posts to one window, so that destroying the
// window drops whatever was still queued for it.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(HWND hwnd) : hwnd_(hwnd) {}
    bool event(QEvent* event) override;

private:
    HWND hwnd_;
};

// What one kind of window keeps of its own (windows/: the frame, the view,
// the tool bar, the dialog). It goes with the record.
class WindowPart {
public:
    virtual ~WindowPart() = default;
};

// What every window has.
struct WindowRecord {
    HWND handle = nullptr;
    WindowKind kind = WindowKind::Frame;
    MessageSink* sink = nullptr;
    HWND parent = nullptr;
    UINT id = 0;
    DWORD style = 0;
    std::string text;

    // The record owns its widget and deletes it when the window goes; Qt
    // may delete it first with a parent widget, hence the guard.
    QPointer<QWidget> widget;
    std::unique_ptr<WindowPart> part;

    std::unique_ptr<WindowEvents> events;
    bool updatePending = false;
    bool erasePending = false;
    bool paintPosted = false;
    bool destroying = false;
    SIZE lastSize{-1, -1};  // the size WM_SIZE last reported
    DeviceContext dc;
};

// The part of the given kind, or null for a record of another kind (or none).
template <class Part>
Part* PartOf(WindowRecord* record) {
    return record && record->kind == Part::kKind ? static_cast<Part*>(record->part.get()) : nullptr;
}
template <class Part>
Part* PartOf(HWND hwnd);

// Every live window by its number; numbers come from a counter and are never
// handed out twice.
class HandleTable : public ObjectTable<WindowRecord, HWND> {
public:
    // The record learns its handle.
    HWND Add(std::unique_ptr<WindowRecord> record);
};

// The live record of a handle, or null for a handle that names no window
// (never issued, destroyed, or from a window system that is gone).
WindowRecord* RecordOf(HWND hwnd);
// The live window's widget and style, or null and 0.
QWidget* WidgetOf(HWND hwnd);
DWORD StyleOf(HWND hwnd);
// The window whose device context `hdc` is, if it still lives.
WindowRecord* RecordOfDC(HDC hdc);
HDC DCOf(HWND hwnd);
// Makes a record of the given kind and enters it in the table.
WindowRecord* NewRecord(WindowKind kind, HWND parent, UINT id, DWORD style, std::string text, MessageSink* sink);
// Direct children, in creation order.
std::vector<HWND> ChildrenOf(HWND hwnd);
std::vector<HWND> AllWindows();
HWND HandleForWidget(const QWidget* widget);

template <class Part>
Part* PartOf(HWND hwnd) {
    return PartOf<Part>(RecordOf(hwnd));
}

// Device pixels per logical pixel of the window.
qreal DevicePixelRatio(WindowRecord& record);
QWidget* MainWidgetOf(HWND hwnd);
void SendSizeMessage(HWND hwnd);
void SchedulePaint(WindowRecord& record);
void DispatchPaint(HWND hwnd);
// Delivers a posted timer tick to its window, if it still stands.
void DeliverTimerTick(HWND hwnd, UINT_PTR id);
// Drops the window's timers.
void KillWindowTimers(HWND hwnd);
// After a modal window closes its owner is active again, as the system makes
// it; on a desktop without a window manager nobody else would.
void ReactivateOwner(QWidget* owner);
// Gives a modal window the frame its style asks for: caption, system menu
// and close box; minimize and maximize only where the style has them.
void ApplyModalFrame(QWidget* window, DWORD style);
// On Wayland, where the toolkit's decorations offer minimize and maximize
// on every window, a window whose frame leaves them out is drawn without
// those decorations and gets a caption of its own: its title and the close
// box its hints name (OwnCaptions.cpp). MakeOwnCaption makes it with the
// hints the window manager would have read; GiveOwnCaption shows it once
// the window's content is in place, moving the content down under it.
// ShowOwnCaption shows or hides it on a window laid out by its layout that
// is a window only at times (a floating tool bar), the window's content
// margins leaving it room; KeepUnderOwnCaption moves back under it what a
// layout that places its items from the window's corner put there (the
// tool bar's does). OwnCaptionHints tells a window's hints where it has such a caption.
// Elsewhere DrawsOwnCaption is false and nothing of it is made.
bool DrawsOwnCaption();
void MakeOwnCaption(QWidget* window, Qt::WindowFlags hints);
void GiveOwnCaption(QWidget* window);
void ShowOwnCaption(QWidget* window, Qt::WindowFlags hints, bool shown);
void KeepUnderOwnCaption(QWidget* window);
bool OwnCaptionHints(const QWidget* window, Qt::WindowFlags& hints);
// The window's system menu, its items as its style and state allow
// (SystemKeys.cpp).
void ShowSystemMenu(QWidget* window);
// F10 selects the frame's first menu, as Alt alone does.
class QMainWindow;
void WatchMenuBarKeys(QMainWindow* frame);
// The arrow keys move through the group's radio buttons and wrap.
class QButtonGroup;
void WatchRadioGroupKeys(QButtonGroup* group);
// A menu bar for the frame that draws its selected item as it does while
// the item's menu is open, so that a selection made with the keys shows.
class QMenuBar;
QMenuBar* CreateMenuBar(QMainWindow* frame);
// The bar's buttons are one tab stop, reached and pressed from the
// keyboard; a floating bar passes F10 on to its frame. Returns what
// watches the bar's keys; called again with it when the buttons change.
class QToolBar;
QObject* WatchToolBarKeys(QToolBar* bar, QMainWindow* frame, QObject* watching);
