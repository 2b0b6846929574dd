/*
 * Runs a Win32-style interface of windows, messages, painting and timers on top of Qt. A handle is
 * the address of a window record, and it is live only while it is in the LiveRecords set. Qt's
 * events come in through the widget classes and WindowEvents and go on through SendMessage to the
 * window's sink, or to DefWindowProc where there is none. Painting is a cycle: InvalidateRect
 * marks the window and posts a request, DispatchPaint sends WM_PAINT, and BeginPaint or
 * ValidateRect clears the marks. InitPlatform has to succeed before a window is created, since
 * widgets need the application object.
 */
#include "platform/windowing/WindowRecord.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Menus.h"
#include "platform/windowing/PlatformChoice.h"
#include "platform/windowing/SurfaceExposure.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace {

// Numbered from QEvent::User (1000) up, the range Qt leaves to programs: 1001, 1002 and 1003.
// WindowEvents::event tells them apart by these numbers.
enum EventType : int {
    PaintRequest = QEvent::User + 1,
    TimerTick,
    PostedMessage,
};

class TimerTickEvent : public QEvent {
public:
    explicit TimerTickEvent(UINT_PTR id) : QEvent(QEvent::Type(TimerTick)), id(id) {}
    UINT_PTR id;
};

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(QEvent::Type(PostedMessage)), message(message), wParam(wParam), lParam(lParam) {}
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::unordered_set<HWND>& LiveRecords() {
    static std::unordered_set<HWND> records;
    return records;
}

// Copies the children out, so that DestroyWindow can erase records from the set while it walks the
// list.
std::vector<HWND> ChildrenOf(HWND hwnd) {
    std::vector<HWND> children;
    for (HWND record : LiveRecords())
        if (record->parent == hwnd)
            children.push_back(record);
    return children;
}

bool g_tracing = false;
std::vector<std::string> g_trace;
std::function<void()> g_idleHandler;
// Set while the idle handler runs. A handler that spins an event loop of its own would otherwise
// be called again from inside itself.
bool g_inIdle = false;
void (*g_surfaceResizeHook)(HWND) = nullptr;

// The frame: closing it asks the program, which destroys it when it agrees.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(HWND hwnd) : hwnd_(hwnd) {}

    // Watches the frame's own window, so a view that waited for the frame
    // to appear paints once it has.
    void WatchExposure() {
        // The native window exists only once the widget has been shown or otherwise made native,
        // so ShowWindow calls this after show(), and the flag makes later calls do nothing.
        if (QWindow* handle = windowHandle(); handle && !watching_) {
            handle->installEventFilter(this);
            watching_ = true;
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && IsLiveRecord(hwnd_))
            RevealViewSurface(hwnd_->client);
        // CanPaint turns a view away until its frame is exposed. That uses up the posted request
        // but leaves updatePending set, so a new request has to be posted here.
        if (event->type() == QEvent::Expose && IsLiveRecord(hwnd_) && IsLiveRecord(hwnd_->client) &&
            hwnd_->client->updatePending)
            SchedulePaint(hwnd_->client);
        return QMainWindow::eventFilter(watched, event);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from hiding the frame by itself. The answer to WM_CLOSE
        // decides: DefWindowProc destroys the window, a sink may refuse. A window already being
        // destroyed is not asked again.
        event->ignore();
        if (IsLiveRecord(hwnd_) && !hwnd_->destroying)
            SendMessage(hwnd_, WM_CLOSE);
    }
    void resizeEvent(QResizeEvent* event) override {
        QMainWindow::resizeEvent(event);
        if (IsLiveRecord(hwnd_))
            SendSizeMessage(hwnd_);
    }
    void changeEvent(QEvent* event) override {
        QMainWindow::changeEvent(event);
        // Sent on gaining activation only; the same Qt event also reports losing it.
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && IsLiveRecord(hwnd_))
            SendMessage(hwnd_, WM_QUERYNEWPALETTE);
    }

private:
    HWND hwnd_;
    bool watching_ = false;
};

// The view's native window with an OpenGL surface.
class SurfaceWindow : public QWindow {
public:
    // The surface type has to be set before the native window is created, or an OpenGL context
    // could not be made current on it.
    explicit SurfaceWindow(HWND hwnd) : hwnd_(hwnd) { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override {
        // Qt sends this event also when the window stops being exposed, hence the isExposed() test
        // below.
        TraceCall("expose");
        // Uncovered or first shown: the whole window needs painting.
        if (isExposed() && IsLiveRecord(hwnd_)) {
            UncoverArrived(hwnd_);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }
    void resizeEvent(QResizeEvent*) override {
        if (IsLiveRecord(hwnd_))
            SendSizeMessage(hwnd_);
    }
    // Clicks land on the native window and not on its container widget, so the container's focus
    // policy never sees them; the window asks for activation itself.
    void mousePressEvent(QMouseEvent*) override { requestActivate(); }

private:
    HWND hwnd_;
};

// Before a view may draw: a surface whose size changed is bound again.
void PrepareSurface(HWND hwnd) {
    // Without a hook the flag stays set, so a size change from before the hook was installed is
    // still reported later. It is cleared before the call, so a resize during the hook marks the
    // surface anew.
    if (hwnd->surfaceResized && g_surfaceResizeHook) {
        hwnd->surfaceResized = false;
        g_surfaceResizeHook(hwnd);
    }
}

bool CanPaint(HWND hwnd) {
    if (hwnd->kind == WindowKind::View) {
        // What is drawn before the frame itself is on screen is lost.
        QWindow* top = hwnd->widget ? hwnd->widget->window()->windowHandle() : nullptr;
        return hwnd->surface && hwnd->surface->isExposed() && top && top->isExposed();
    }
    return hwnd->widget && hwnd->widget->isVisible();
}

void DispatchPaint(HWND hwnd) {
    // Leaving here keeps updatePending set, so a view's paint is only put off: its own expose or
    // the frame's schedules it again.
    if (!hwnd->updatePending || !CanPaint(hwnd))
        return;
    PrepareSurface(hwnd);
    SendMessage(hwnd, WM_PAINT);
    // A handler that did not begin painting must not make the window paint forever.
    if (IsLiveRecord(hwnd))
        hwnd->updatePending = hwnd->erasePending = false;
}

// A timer counts as due when its tick is already queued, or when its time has run out but Qt has
// not yet fired it. The second case lets a loop that polls PeekMessage without running Qt's event
// loop see its ticks.
bool TimerDue(const WindowTimer& timer) {
    return timer.pending || (timer.timer && timer.timer->isActive() && timer.timer->remainingTime() == 0);
}

QMessageBox::Icon IconFor(UINT type) {
    // The icon is in the second hex digit of the type and the buttons are in the lowest, which
    // MessageBox reads. MB_YESNO | MB_ICONQUESTION is 0x24: 0x20 gives the question icon, 0x04 the
    // Yes and No buttons.
    switch (type & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

bool WindowEvents::event(QEvent* event) {
    switch (int(event->type())) {
    case PaintRequest:
        // Cleared before the paint runs or is put off, so that the next SchedulePaint can post a
        // request again.
        hwnd_->paintPosted = false;
        if (!DeferPaintForUncover(hwnd_))
            DispatchPaint(hwnd_);
        return true;
    case TimerTick: {
        auto id = static_cast<TimerTickEvent*>(event)->id;
        auto it = hwnd_->timers.find(id);
        // A queued tick counts only while its timer still has it pending. KillTimer removes the
        // entry, and SetTimer or a PeekMessage with PM_REMOVE clears the flag, so a tick overtaken
        // by any of these is dropped here.
        if (it != hwnd_->timers.end() && it->second.pending) {
            it->second.pending = false;
            // A timer handler may draw at once without waiting for WM_PAINT, so a resized surface
            // is bound here as well.
            PrepareSurface(hwnd_);
            // The handler may kill this timer, which erases the entry; the iterator must not be
            // used after this call.
            SendMessage(hwnd_, WM_TIMER, id, 0);
        }
        return true;
    }
    case PostedMessage: {
        auto* posted = static_cast<PostedMessageEvent*>(event);
        SendMessage(hwnd_, posted->message, posted->wParam, posted->lParam);
        return true;
    }
    default:
        return QObject::event(event);
    }
}

QWidget* WindowRecord::hostWidget() const { return widget.data(); }

// Only compares the address and never follows it, so it may be asked about a handle whose record
// has been deleted.
bool IsLiveRecord(HWND hwnd) { return hwnd && LiveRecords().count(hwnd) != 0; }

qreal DevicePixelRatio(HWND hwnd) {
    if (!IsLiveRecord(hwnd))
        return 1.0;
    if (hwnd->surface)
        return hwnd->surface->devicePixelRatio();
    if (hwnd->widget)
        return hwnd->widget->devicePixelRatioF();
    return 1.0;
}

// The top-level widget around the window: for a view inside a frame this is the frame, not the
// view's container.
QWidget* MainWidgetOf(HWND hwnd) {
    if (!IsLiveRecord(hwnd) || !hwnd->widget)
        return nullptr;
    return hwnd->widget->window();
}

void RegisterRecord(HWND hwnd) {
    // SchedulePaint and PostMessage post to this object and timers use it as their connection's
    // context, so it has to exist before the record becomes live.
    hwnd->events = std::make_unique<WindowEvents>(hwnd);
    hwnd->dc.hwnd = hwnd;
    LiveRecords().insert(hwnd);
}

// Matches the very widget of a record, not one of its ancestors, so a plain Qt child widget gives
// null. Callers must not pass null: it would match a record that has no widget.
HWND RecordForWidget(const QWidget* widget) {
    for (HWND record : LiveRecords())
        if (record->widget == widget)
            return record;
    return nullptr;
}

void SendSizeMessage(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // Sizes are compared in device pixels, and a repeat is not sent. lastSize starts at -1 by -1,
    // so the first real size always gets through.
    if (rc.right == hwnd->lastSize.cx && rc.bottom == hwnd->lastSize.cy)
        return;
    // Stored before the message goes out, so that a handler which causes another resize is
    // compared with the new size. At a ratio of 1.5, a view of 800 by 600 reports 1200 in the low
    // word of lParam and 900 in the high word.
    hwnd->lastSize = {rc.right, rc.bottom};
    // Views redraw whole when their size changes, as a window class with
    // horizontal and vertical redraw does: the new size is invalid before
    // the window hears of it.
    if (hwnd->kind == WindowKind::View) {
        hwnd->surfaceResized = true;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rc.right), WORD(rc.bottom)));
}

void ReactivateOwner(QWidget* owner) {
    if (owner && owner->isVisible()) {
        owner->window()->raise();
        owner->window()->activateWindow();
        // The keyboard goes back to the frame's view.
        if (HWND frame = RecordForWidget(owner->window());
            frame && IsLiveRecord(frame->client) && frame->client->widget)
            frame->client->widget->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void SetSurfaceResizeHook(void (*hook)(HWND)) { g_surfaceResizeHook = hook; }

void SchedulePaint(HWND hwnd) {
    // Gathers invalidations: three InvalidateRect calls in one handler leave one request in the
    // queue and so lead to one WM_PAINT.
    if (hwnd->paintPosted)
        return;
    hwnd->paintPosted = true;
    QCoreApplication::postEvent(hwnd->events.get(), new QEvent(QEvent::Type(PaintRequest)));
}

// ---------------------------------------------------------------------------
// Platform start and message loop.

PlatformStart InitPlatform(int& argc, char** argv, std::string& error) {
    if (qApp)
        return PlatformStart::Ready;
    // Qt aborts when it cannot reach its display; ask first, so that the
    // user gets one clear line and an exit status instead of a core dump.
    std::string platform;
    DisplayProbe probe;
    if (!ChooseToolkitPlatform(platform, error, probe))
        return PlatformStart::NoDisplay;
    // Qt reads this variable while the application object is constructed, so it has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", platform.c_str());
    // Qt keeps the reference to argc and the argv pointer, so the caller's variables must live as
    // long as the application object.
    new QApplication(argc, argv);
    // The compositor finds the icon and name in the desktop entry named as
    // the executable; Wayland has no other way to set a window's icon.
    if (argc > 0)
        QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[0]).section('/', -1));
    // Hiding or closing the last window does not end the program; the loop ends through
    // PostQuitMessage.
    QApplication::setQuitOnLastWindowClosed(false);
    WatchTerminationSignals();
    ActivateModalWindows();
    // The dispatcher signals this when it has run out of work and is about to sleep, which is the
    // moment the program takes for idle. It exists only once the application object does.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
        if (g_idleHandler && !g_inIdle) {
            g_inIdle = true;
            g_idleHandler();
            g_inIdle = false;
        }
    });
    return PlatformStart::Ready;
}

BOOL IsPlatformReady() { return qApp != nullptr; }

namespace {
// True only inside RunMessageLoop. The nested loops of message boxes and PumpPendingMessages do
// not set it.
bool g_loopRunning = false;
bool g_quitPending = false;
int g_quitCode = 0;
}  // namespace

int RunMessageLoop() {
    // A quit posted before the loop runs ends it at once, as WM_QUIT waiting in the queue does.
    if (std::exchange(g_quitPending, false))
        return g_quitCode;
    g_loopRunning = true;
    const int code = QApplication::exec();
    g_loopRunning = false;
    return code;
}

void PostQuitMessage(int exitCode) {
    if (!qApp)
        return;
    if (g_loopRunning) {
        QCoreApplication::exit(exitCode);
    } else {
        // Qt would end every later event loop at once, modal dialogs' included.
        g_quitPending = true;
        g_quitCode = exitCode;
    }
}

void SetIdleHandler(std::function<void()> handler) { g_idleHandler = std::move(handler); }

// Handles what is waiting and returns without sleeping for more. If the main loop is not running,
// a PostQuitMessage from a handler called here is kept for RunMessageLoop.
void PumpPendingMessages() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---------------------------------------------------------------------------
// Windows.

HWND CreateWindowRecord(const WindowCreateParams& params) {
    auto* hwnd = new WindowRecord;
    hwnd->kind = params.kind;
    hwnd->sink = params.sink;
    hwnd->parent = params.parent;
    hwnd->id = params.id;
    hwnd->style = params.style;
    hwnd->text = params.title;
    // Live from here on, before the widget is made and WM_CREATE is sent: SendMessage and the
    // widgets' event handlers pass over a record that is not in the set.
    RegisterRecord(hwnd);

    QWidget* parentWidget = IsLiveRecord(params.parent) ? params.parent->widget.data() : nullptr;
    switch (params.kind) {
    case WindowKind::Frame: {
        auto* frame = new FrameWidget(hwnd);
        frame->setWindowTitle(QString::fromStdString(params.title));
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        if (params.cx > 0 && params.cy > 0)
            frame->resize(params.cx, params.cy);
        else if (QScreen* screen = QGuiApplication::primaryScreen()) {
            // The system's default size: a good part of the screen, not all of it.
            const QSize available = screen->availableSize();
            // A screen with 1920 by 1080 available gives a frame of 1200 by 675.
            frame->resize(available.width() * 5 / 8, available.height() * 5 / 8);
        }
        hwnd->widget = frame;
        break;
    }
    case WindowKind::View: {
        auto* surface = new SurfaceWindow(hwnd);
        // The container takes ownership of the native window, so deleting the container deletes
        // the surface too; the record holds guarded pointers to both.
        QWidget* container = QWidget::createWindowContainer(surface, parentWidget);
        container->setFocusPolicy(Qt::StrongFocus);
        container->setMinimumSize(1, 1);
        hwnd->surface = surface;
        hwnd->widget = container;
        // The cast succeeds only when the parent is live and its widget is a frame, so
        // params.parent can be followed without another check.
        if (auto* frame = qobject_cast<QMainWindow*>(parentWidget)) {
            frame->setCentralWidget(container);
            params.parent->client = hwnd;
        }
        break;
    }
    case WindowKind::ToolBar: {
        auto* bar = new QToolBar(parentWidget);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 15));
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        if (auto* frame = qobject_cast<QMainWindow*>(parentWidget))
            frame->addToolBar(Qt::TopToolBarArea, bar);
        hwnd->widget = bar;
        break;
    }
    case WindowKind::Dialog:
    case WindowKind::Control:
        break;  // built by DialogBoxIndirect
    }

    // The sink learns its handle before WM_CREATE, so that its handler can already call functions
    // on the window.
    if (hwnd->sink)
        hwnd->sink->AttachHandle(hwnd);
    TraceCall("CreateWindow " + std::string(params.kind == WindowKind::Frame  ? "frame"
                                            : params.kind == WindowKind::View ? "view"
                                                                              : "toolbar"));
    CREATESTRUCT cs{};
    cs.lpCreateParams = params.createParams;
    cs.hwndParent = params.parent;
    cs.x = params.x;
    cs.y = params.y;
    cs.cx = params.cx;
    cs.cy = params.cy;
    cs.style = LONG(params.style);
    cs.dwExStyle = params.exStyle;
    // A result of -1 refuses the window. The sink then still hears WM_DESTROY and WM_NCDESTROY,
    // and the caller gets null; other results are ignored.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // A frame stays hidden even with WS_VISIBLE: ShowWindow shows it, and also sets up the
    // exposure watch that its view depends on.
    if ((params.style & WS_VISIBLE) && hwnd->widget && params.kind != WindowKind::Frame)
        hwnd->widget->show();
    return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!IsLiveRecord(hwnd) || hwnd->destroying)
        return FALSE;
    // Set before the first message, so that a handler calling DestroyWindow again gets FALSE,
    // SetTimer refuses new timers and the frame sends no more WM_CLOSE.
    hwnd->destroying = true;
    // The window first, then its children, as the system does; WM_NCDESTROY
    // goes the other way, children first, and is the last a window hears.
    SendMessage(hwnd, WM_DESTROY);
    // Gathered after WM_DESTROY, so children that the handler destroyed itself are no longer in
    // the list.
    std::vector<HWND> children = ChildrenOf(hwnd);
    for (HWND child : children)
        if (IsLiveRecord(child)) {
            child->destroying = true;
            SendMessage(child, WM_DESTROY);
        }
    for (HWND child : children)
        if (IsLiveRecord(child)) {
            // Timers go before the last message, so that no tick can follow WM_NCDESTROY.
            child->timers.clear();
            SendMessage(child, WM_NCDESTROY);
            LiveRecords().erase(child);
        }
    hwnd->timers.clear();
    if (hwnd->menu)
        DestroyMenu(hwnd->menu);
    if (hwnd->accelerators)
        DestroyAcceleratorTable(hwnd->accelerators);
    // The record must still be live here, as SendMessage drops messages to one that is not; it
    // leaves the set straight afterwards.
    SendMessage(hwnd, WM_NCDESTROY);
    LiveRecords().erase(hwnd);
    // Destruction is often started from the frame's own closeEvent by way of WM_CLOSE. Deleting
    // the widget at once would pull it from under that call, so it is hidden now and deleted from
    // the event loop.
    if (hwnd->widget && hwnd->kind == WindowKind::Frame) {
        hwnd->widget->hide();
        hwnd->widget->deleteLater();
    }
    // Freed only when the last message has been sent, since handlers may still look at the
    // parent's or a sibling's record until then.
    for (HWND child : children)
        delete child;
    delete hwnd;
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return IsLiveRecord(hwnd); }

MessageSink* GetWindowSink(HWND hwnd) { return IsLiveRecord(hwnd) ? hwnd->sink : nullptr; }

// For a sink that goes away before its window: later messages reach DefWindowProc instead.
void DetachWindowSink(HWND hwnd) {
    if (IsLiveRecord(hwnd))
        hwnd->sink = nullptr;
}

HWND GetParent(HWND hwnd) { return IsLiveRecord(hwnd) ? hwnd->parent : nullptr; }

UINT GetDlgCtrlID(HWND hwnd) { return IsLiveRecord(hwnd) ? hwnd->id : 0; }

BOOL ShowWindow(HWND hwnd, int nCmdShow) {
    if (!IsLiveRecord(hwnd) || !hwnd->widget)
        return FALSE;
    // The result is the earlier visibility and not success: showing a hidden window returns FALSE.
    // Every command other than SW_HIDE is a plain show.
    const BOOL wasVisible = hwnd->widget->isVisible();
    if (nCmdShow == SW_HIDE)
        hwnd->widget->hide();
    else
        hwnd->widget->show();
    if (auto* frame = dynamic_cast<FrameWidget*>(hwnd->widget.data()))
        frame->WatchExposure();
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    return IsLiveRecord(hwnd) && hwnd->widget && hwnd->widget->isVisible();
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsLiveRecord(hwnd))
        return FALSE;
    hwnd->text = text ? text : "";
    if (hwnd->kind == WindowKind::Control)
        return SetControlText(hwnd, hwnd->text);
    if (hwnd->widget)
        hwnd->widget->setWindowTitle(QString::fromStdString(hwnd->text));
    return TRUE;
}

std::string GetWindowText(HWND hwnd) {
    if (!IsLiveRecord(hwnd))
        return {};
    // A control's text comes from its widget, where the user may have changed it, and a top-level
    // window's from its title. Others give the text last stored in the record.
    if (std::string text; hwnd->kind == WindowKind::Control && GetControlText(hwnd, text))
        return text;
    if (hwnd->widget && hwnd->widget->isWindow())
        return hwnd->widget->windowTitle().toStdString();
    return hwnd->text;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    if (!IsLiveRecord(hwnd) || !rect)
        return FALSE;
    QSize size;
    // A view is measured by its native surface, which is what gets drawn on; while a resize is
    // under way the container can already have another size.
    if (hwnd->surface)
        size = hwnd->surface->size();
    else if (hwnd->widget)
        size = hwnd->widget->size();
    // Device pixels, so that a scaled desktop draws sharp and fills the view.
    const qreal ratio = DevicePixelRatio(hwnd);
    *rect = RECT{0, 0, LONG(qRound(size.width() * ratio)), LONG(qRound(size.height() * ratio))};
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, int x, int y, int cx, int cy) {
    if (!IsLiveRecord(hwnd) || !hwnd->widget)
        return FALSE;
    hwnd->widget->setGeometry(x, y, cx, cy);
    return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    if (!IsLiveRecord(hwnd) || !hwnd->widget)
        return FALSE;
    // The result says whether the window was disabled before. Disabling an enabled window returns
    // FALSE, and enabling it again returns TRUE.
    const BOOL wasDisabled = !hwnd->widget->isEnabled();
    hwnd->widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return IsLiveRecord(hwnd) && hwnd->widget && hwnd->widget->isEnabled(); }

HWND SetFocus(HWND hwnd) {
    // Read before the focus moves, since the caller gets the previous holder back.
    HWND previous = GetFocus();
    if (IsLiveRecord(hwnd) && hwnd->widget)
        hwnd->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetFocus() {
    QWidget* focus = QApplication::focusWidget();
    return focus ? RecordForWidget(focus) : nullptr;
}

HWND GetActiveWindow() {
    QWidget* active = QApplication::activeWindow();
    return active ? RecordForWidget(active) : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsLiveRecord(hwnd) || !hwnd->widget)
        return FALSE;
    // Works on the top-level widget, so a view or tool bar brings its whole frame forward.
    hwnd->widget->window()->raise();
    hwnd->widget->window()->activateWindow();
    return TRUE;
}

// The frame only points at its client, and DestroyWindow does not reset that pointer. Check it
// with IsLiveRecord before following it, as ReactivateOwner does.
void SetFrameClient(HWND frame, HWND client) {
    if (IsLiveRecord(frame))
        frame->client = client;
}

HWND GetFrameClient(HWND frame) { return IsLiveRecord(frame) ? frame->client : nullptr; }

// ---------------------------------------------------------------------------
// Messages.

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The call runs the handler at once and returns its result. The handler may destroy the
    // window, so callers that go on using the handle must check it again, as DispatchPaint does.
    if (!IsLiveRecord(hwnd))
        return 0;
    if (!hwnd->sink)
        return DefWindowProc(hwnd, message, wParam, lParam);
    return hwnd->sink->WindowProc(message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsLiveRecord(hwnd))
        return FALSE;
    // TRUE means only that the message is queued; the handler's result is lost. Whatever a pointer
    // in wParam or lParam refers to must last until delivery.
    QCoreApplication::postEvent(hwnd->events.get(), new PostedMessageEvent(message, wParam, lParam));
    return TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    // Only timer ticks are reported here. A filter of 0 to 0 means all messages; another range has
    // to include WM_TIMER or the answer is FALSE.
    const bool wantsTimer = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_TIMER && WM_TIMER <= filterMax);
    if (!wantsTimer)
        return FALSE;
    std::vector<HWND> windows;
    if (hwnd) {
        if (!IsLiveRecord(hwnd))
            return FALSE;
        windows.push_back(hwnd);
    } else {
        windows.assign(LiveRecords().begin(), LiveRecords().end());
    }
    for (HWND window : windows)
        for (auto& [id, timer] : window->timers) {
            if (!TimerDue(timer))
                continue;
            if (msg)
                *msg = MSG{window, WM_TIMER, id, 0};
            // Clearing the flag makes an event already queued for this tick do nothing, so the
            // tick is not handled twice. Without PM_REMOVE the timer stays due and the next call
            // finds it again.
            if (removeMsg & PM_REMOVE) {
                timer.pending = false;
                timer.timer->start();  // taking a tick restarts its period
            }
            return TRUE;
        }
    return FALSE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsLiveRecord(hwnd) && hwnd->kind == WindowKind::Control)
        return ControlProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        // Marks the window valid, so that a window without a paint handler does not stay pending.
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_ERASEBKGND:
        // Says that the background is taken care of, so BeginPaint reports fErase as FALSE.
        return 1;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Paint.

BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL erase) {
    if (!IsLiveRecord(hwnd))
        return FALSE;
    TraceCall(hwnd->kind == WindowKind::View ? "InvalidateRect view" : "InvalidateRect");
    // The rectangle is not used: the whole window becomes invalid. An erase request stays until
    // the next paint, even if a later call does not ask for one.
    hwnd->updatePending = true;
    if (erase)
        hwnd->erasePending = true;
    SchedulePaint(hwnd);
    // A view draws only through WM_PAINT on its surface; the other kinds also need Qt to repaint
    // their widget.
    if (hwnd->kind != WindowKind::View && hwnd->widget)
        hwnd->widget->update();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT) {
    if (!IsLiveRecord(hwnd))
        return FALSE;
    hwnd->updatePending = hwnd->erasePending = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsLiveRecord(hwnd))
        return FALSE;
    // Paints before returning, without the wait that a posted request may be given. A request
    // still queued then finds nothing pending.
    DispatchPaint(hwnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
    if (!IsLiveRecord(hwnd))
        return FALSE;
    // Invalidation comes first, so that with both flags set the new paint happens within this
    // call.
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hwnd);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    if (!IsLiveRecord(hwnd) || !hwnd->updatePending)
        return FALSE;
    if (rect)
        GetClientRect(hwnd, rect);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    if (!IsLiveRecord(hwnd))
        return nullptr;
    // Remembered before both marks are cleared, as it decides below whether WM_ERASEBKGND is sent.
    const bool erase = hwnd->erasePending;
    hwnd->updatePending = hwnd->erasePending = false;
    BOOL erased = FALSE;
    if (erase)
        erased = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&hwnd->dc), 0) != 0;
    if (paint) {
        paint->hdc = &hwnd->dc;
        // TRUE only when an erase was wanted and the handler returned 0, which leaves the
        // background to the painter.
        paint->fErase = erase && !erased;
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return &hwnd->dc;
}

// Nothing to give back: BeginPaint hands out the record's own device context and has already
// cleared the marks.
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HDC GetDC(HWND hwnd) { return IsLiveRecord(hwnd) ? &hwnd->dc : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc) {
    TraceCall("ReleaseDC");
    return IsLiveRecord(hwnd) && hdc == &hwnd->dc ? 1 : 0;
}

HWND WindowFromDC(HDC hdc) { return hdc && IsLiveRecord(hdc->hwnd) ? hdc->hwnd : nullptr; }

// ---------------------------------------------------------------------------
// Timers.

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC) {
    if (!IsLiveRecord(hwnd) || hwnd->destroying)
        return 0;
    TraceCall("SetTimer " + std::to_string(id));
    // Setting an id that already exists keeps its QTimer and restarts it with the new period. The
    // callback parameter is not used; ticks arrive as WM_TIMER.
    WindowTimer& entry = hwnd->timers[id];
    if (!entry.timer) {
        entry.timer = std::make_unique<QTimer>();
        entry.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(entry.timer.get(), &QTimer::timeout, hwnd->events.get(), [hwnd, id] {
            auto it = hwnd->timers.find(id);
            // At most one tick per timer waits in the queue. With a period of 10 ms and a handler
            // that takes 35 ms, one tick is waiting afterwards, not three.
            if (it == hwnd->timers.end() || it->second.pending)
                return;
            it->second.pending = true;
            QCoreApplication::postEvent(hwnd->events.get(), new TimerTickEvent(id));
        });
    }
    // Drops a tick still queued from the previous setting, so the first one comes after a full new
    // period.
    entry.pending = false;
    // Zero becomes 1 ms: a QTimer with no interval fires on every pass of the loop and would keep
    // it from ever going idle.
    entry.timer->start(int(std::max<UINT>(elapseMs, 1)));
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    TraceCall("KillTimer " + std::to_string(id));
    if (!IsLiveRecord(hwnd))
        return FALSE;
    // Erasing the entry deletes its QTimer; the result is FALSE when the window had no timer of
    // that id.
    return hwnd->timers.erase(id) != 0;
}

// ---------------------------------------------------------------------------
// Message boxes.

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    TraceCall(std::string("MessageBox ") + (text ? text : ""));
    // Without a usable owner the active window stands in, so that the box is still modal over
    // something.
    QWidget* parent = IsLiveRecord(owner) && owner->widget ? owner->widget->window() : QApplication::activeWindow();
    QMessageBox box(IconFor(type), QString::fromUtf8(caption ? caption : "Error"), QString::fromUtf8(text ? text : ""),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    ApplyModalFrame(&box, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // The escape button is the answer when the box is closed or Escape is pressed: No for a Yes/No
    // box, OK where that is the only button.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    // Runs an event loop of its own, so timers, paints and posted messages go on reaching the
    // other windows until the user answers.
    const int answer = box.exec();
    ReactivateOwner(parent);
    switch (answer) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

// ---------------------------------------------------------------------------
// Call trace.

void TraceCall(std::string call) {
    if (g_tracing)
        g_trace.push_back(std::move(call));
}

void SetCallTracing(bool on) {
    g_tracing = on;
    // Switching tracing off throws away what was not taken yet; take the trace first if it is
    // needed.
    if (!on)
        g_trace.clear();
}

// Leaves the list empty, so each call returns what was traced since the one before.
std::vector<std::string> TakeCallTrace() { return std::exchange(g_trace, {}); }
