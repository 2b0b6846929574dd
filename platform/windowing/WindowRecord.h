#pragma once
// The record behind a window handle, and the table that finds it. Only the
// windowing layer sees these; widgets hold handles, never records.
#include "platform/windowing/Windowing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct ToolBarData;
struct DialogData;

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
    // On a view's container: counts the sizes it gives the native surface.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND hwnd_;
};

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
    QPointer<QWidget> widget;    // frame, tool bar, dialog, control
    QPointer<QWindow> surface;   // the view's native OpenGL window
    HWND client = nullptr;       // a frame's view
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    std::shared_ptr<ToolBarData> toolbar;
    std::shared_ptr<DialogData> dialog;

    std::unique_ptr<WindowEvents> events;
    bool updatePending = false;
    bool erasePending = false;
    bool paintPosted = false;
    bool destroying = false;

    int pixelFormat = 0;
    SIZE lastSize{-1, -1};  // the size WM_SIZE last reported
    bool surfaceResized = false;
    // How many times the view's container gave its native surface a new
    // size. The surface itself hears of each only once the display server
    // has answered, a frame or more later.
    unsigned long surfaceSizeChanges = 0;
    // The view's next paint waits for an expose the display server is about
    // to send, until this runs out (ExposeWait.cpp).
    std::optional<QElapsedTimer> exposeWait;
    // The view presented a frame on its current native surface at its
    // current size. A Wayland compositor keeps that buffer on screen for as
    // long as the surface lives, so an expose that finds it there is no
    // reason to draw again.
    bool pictureKept = false;
    DeviceContext dc;
};

// Every live window by its number; numbers come from a counter and are never
// handed out twice.
class HandleTable {
public:
    HWND Add(std::unique_ptr<WindowRecord> record);
    WindowRecord* Find(HWND hwnd) const;
    // Removes the record from the table; the caller deletes it.
    std::unique_ptr<WindowRecord> Remove(HWND hwnd);
    // In creation order.
    std::vector<HWND> Handles() const;
    bool Empty() const { return records_.empty(); }

private:
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> records_;
    std::uintptr_t next_ = 1;
};

// The live record of a handle, or null for a handle that names no window
// (never issued, destroyed, or from a window system that is gone).
WindowRecord* RecordOf(HWND hwnd);
// The window whose device context `hdc` is, if it still lives.
WindowRecord* RecordOfDC(HDC hdc);
HDC DCOf(HWND hwnd);
// Makes a record of the given kind and enters it in the table.
WindowRecord* NewRecord(WindowKind kind, HWND parent, UINT id, DWORD style, std::string text, MessageSink* sink);
// Direct children, in creation order.
std::vector<HWND> ChildrenOf(HWND hwnd);
std::vector<HWND> AllWindows();
HWND HandleForWidget(const QWidget* widget);

// Device pixels per logical pixel of the window.
qreal DevicePixelRatio(const WindowRecord& record);
QWidget* MainWidgetOf(HWND hwnd);
void SendSizeMessage(HWND hwnd);
void SchedulePaint(WindowRecord& record);
// Before a view draws: a surface whose size changed hears of it first.
void PrepareSurface(WindowRecord& record);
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
// A floating tool bar gets a caption and a close box, and docks again when
// dragged onto the frame's top or double-clicked.
class QToolBar;
class QMainWindow;
void WatchFloatingToolBar(QToolBar* bar, QMainWindow* frame);
// The view's next paint waits for an expose about to come, or a short while:
// long enough for a loaded server or window manager to send the expose,
// short enough not to be seen where none comes.
inline constexpr int kExposeWaitMs = 250;
void ExpectExpose(HWND view);
// A modal window closing over a frame's view: the view waits for the expose
// of what the window covered.
void ExpectUncover(QWidget* closing);
void ExposeArrived(HWND view);
// True while the view waits for an expected expose.
bool AwaitingExpose(WindowRecord& view);
// F10 selects the frame's first menu, as Alt alone does.
void WatchMenuBarKeys(QMainWindow* frame);
// The arrow keys move through the group's radio buttons and wrap.
class QButtonGroup;
void WatchRadioGroupKeys(QButtonGroup* group);
