#pragma once
// The record behind a window handle. Only the platform layer sees it.
#include "platform/windowing/Windowing.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <memory>
#include <span>
#include <vector>

class QImage;

class QMenuBar;
struct ToolBarData;

struct DeviceContext {
    HWND hwnd = nullptr;
    HPALETTE palette = nullptr;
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

struct WindowTimer {
    std::unique_ptr<QTimer> timer;
    bool pending = false;
};

struct WindowRecord {
    WindowKind kind = WindowKind::Frame;
    MessageSink* sink = nullptr;
    HWND parent = nullptr;
    UINT id = 0;
    DWORD style = 0;
    std::string text;

    QPointer<QWidget> widget;      // frame, tool bar, dialog, control
    QPointer<QWindow> surface;     // the view's native OpenGL window
    HWND client = nullptr;         // a frame's view
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    std::shared_ptr<ToolBarData> toolbar;

    std::unique_ptr<WindowEvents> events;
    bool updatePending = false;
    bool erasePending = false;
    bool paintPosted = false;
    bool destroying = false;

    std::map<UINT_PTR, WindowTimer> timers;
    int pixelFormat = 0;
    SIZE lastSize{-1, -1};  // the size WM_SIZE last reported
    bool surfaceResized = false;
    DeviceContext dc;

    // The widget that stands for the window on screen.
    QWidget* hostWidget() const;
};

// Whether a handle names a live window record.
bool IsLiveRecord(HWND hwnd);
// Device pixels per logical pixel of the window.
qreal DevicePixelRatio(HWND hwnd);
QWidget* MainWidgetOf(HWND hwnd);
// Builds the record's Qt side and registers it.
void RegisterRecord(HWND hwnd);
HWND RecordForWidget(const QWidget* widget);
void SendSizeMessage(HWND hwnd);
void SchedulePaint(HWND hwnd);
// After a modal window closes its owner is active again, as the system makes
// it; on a desktop without a window manager nobody else would.
void ReactivateOwner(QWidget* owner);
// Every image of an icon file.
std::vector<QImage> IconImages(std::span<const unsigned char> iconFile);
// Gives a modal window the frame its style asks for: caption, system menu
// and close box; minimize and maximize only where the style has them.
void ApplyModalFrame(QWidget* window, DWORD style);
// A floating tool bar gets a caption and a close box, and docks again when
// dragged onto the frame's top or double-clicked.
class QToolBar;
class QMainWindow;
void WatchFloatingToolBar(QToolBar* bar, QMainWindow* frame);
// A modal window closing over a frame's view: the view's next posted paint
// waits for the expose of what the window covered, or a short while.
void ExpectUncover(QWidget* closing);
void UncoverArrived(HWND view);
// True when the posted paint is put off; it is posted again later.
bool DeferPaintForUncover(HWND view);
// Every modal window takes activation when it is shown.
void ActivateModalWindows();
// F10 selects the frame's first menu, as Alt alone does.
void WatchMenuBarKeys(QMainWindow* frame);
// The arrow keys move through the group's radio buttons and wrap.
class QButtonGroup;
void WatchRadioGroupKeys(QButtonGroup* group);
// Makes SIGTERM, SIGINT and SIGHUP close the program from its event loop.
void WatchTerminationSignals();
// Runs before a view draws for the first time after its surface changed size.
void SetSurfaceResizeHook(void (*hook)(HWND));
