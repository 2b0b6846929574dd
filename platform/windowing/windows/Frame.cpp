// The frame's widget and its part: menu, accelerators, client, held paint.
#include "platform/windowing/windows/Frame.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/KeyboardConventions.h"
#include "platform/windowing/Menus.h"
#include "platform/windowing/Startup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace {

// The client's record, if the frame has one that still lives.
WindowRecord* ClientOf(HWND frame) {
    // The client is looked up by handle on each call, so one that has gone yields null and callers
    // test for it.
    FramePart* part = PartOf<FramePart>(frame);
    return part ? RecordOf(part->Client()) : nullptr;
}

}  // namespace

FramePart::~FramePart() {
    if (accelerators_)
        DestroyAcceleratorTable(std::exchange(accelerators_, nullptr));
    if (menu_)
        DestroyMenu(std::exchange(menu_, nullptr));
}

void FramePart::Create(WindowRecord& record, const WindowCreateParams& params, QWidget*) {
    auto* frame = new FrameWidget(record.handle);
    frame->setWindowTitle(QString::fromStdString(params.title));
    // Closing never deletes the widget by itself; closeEvent passes the decision to the program
    // instead.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    // Both sizes must be positive: a zero or negative value in either one gives the default size
    // for both.
    if (params.cx > 0 && params.cy > 0)
        frame->resize(params.cx, params.cy);
    else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The system's default size: a good part of the screen, not all of it.
        const QSize available = screen->availableSize();
        // An available area of 1920 by 1080 gives a frame of 1200 by 675.
        frame->resize(available.width() * 5 / 8, available.height() * 5 / 8);
    }
    // TakeMenu returns false while the record has no widget, so the widget is stored before the
    // menu is set.
    record.widget = frame;
    if (params.menu && SetMenu(record.handle, params.menu))
        StartupStepDone(StartupStep::MenuBarMade);
}

void FramePart::Shown(WindowRecord& record) {
    if (auto* frame = static_cast<FrameWidget*>(record.widget.data()))
        frame->WatchExposure();
}

void FramePart::Reactivated(WindowRecord&) {
    // The keyboard goes back to the frame's view.
    if (WindowRecord* view = RecordOf(client_); view && view->widget)
        view->widget->setFocus(Qt::ActiveWindowFocusReason);
}

void FramePart::ModalClosing(WindowRecord&, QWidget* closing) {
    if (WindowRecord* view = RecordOf(client_))
        view->part->ModalClosing(*view, closing);
}

void FramePart::TakeClient(WindowRecord& record, WindowRecord& client) {
    // The handle is remembered only once the client's widget sits in the frame; without either
    // widget, client_ keeps its old value.
    if (auto* frame = static_cast<FrameWidget*>(record.widget.data()); frame && client.widget) {
        frame->setCentralWidget(client.widget);
        client_ = client.handle;
    }
}

void FramePart::ReleaseHeldPaint(WindowRecord& record) {
    if (auto* frame = static_cast<FrameWidget*>(record.widget.data()))
        frame->ReleasePaint();
}

bool FramePart::TakeMenu(WindowRecord& record, HMENU menu) {
    auto* window = static_cast<FrameWidget*>(record.widget.data());
    // On false the frame has not taken the menu, and its old menu and bar stay as they were.
    if (!window)
        return false;
    QMenuBar* bar = CreateMenuBar(window);
    // A menu bar of the window itself, on every desktop.
    bar->setNativeMenuBar(false);
    AddMenuBarItems(bar, menu, record.handle);
    window->setMenuBar(bar);
    // Each call makes a new bar, but the keys are watched on the window, so once per frame is
    // enough.
    if (!std::exchange(menuKeysWatched_, true))
        WatchMenuBarKeys(window);
    // The old menu goes only after the new bar has replaced its bar. Being given the same menu
    // again must not destroy it.
    if (menu_ && menu_ != menu)
        DestroyMenu(menu_);
    menu_ = menu;
    return true;
}

bool FramePart::TakeAccelerators(WindowRecord&, HACCEL table) {
    // Setting the same table again keeps it; a different one, or null, destroys the table held so
    // far.
    if (accelerators_ && accelerators_ != table)
        DestroyAcceleratorTable(accelerators_);
    accelerators_ = table;
    return true;
}

void FrameWidget::WatchExposure() {
    // There is no window handle until Qt has made the native window; until then this does nothing
    // and a later call can still install the filter.
    if (QWindow* handle = windowHandle(); handle && !watching_) {
        handle->installEventFilter(this);
        watching_ = true;
    }
}

bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose)
        return QMainWindow::eventFilter(watched, event);
    const bool exposed = windowHandle() && windowHandle()->isExposed();
    // Expose events also arrive when the window becomes hidden or is merely uncovered. Only the
    // change from unexposed to exposed counts as mapped: states false, true, true give mapped
    // false, true, false.
    const bool mapped = exposed && !exposed_;
    exposed_ = exposed;
    WindowRecord* client = ClientOf(hwnd_);
    if (client && client->part->ParentExposed(*client, mapped))
        return true;  // held back, until the client releases it
    return QMainWindow::eventFilter(watched, event);
}

void FrameWidget::ReleasePaint() {
    if (!windowHandle())
        return;
    // The exposes held back covered the whole window; this one stands for them.
    QExposeEvent expose(QRect(QPoint(), windowHandle()->size()));
    // This is delivered at once and passes through eventFilter again, where the client is asked
    // once more. The client must have ended its hold before calling for the release, or this
    // expose is swallowed too.
    QCoreApplication::sendEvent(windowHandle(), &expose);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from hiding the window; WM_CLOSE then lets the program decide,
    // and is not sent once destruction is under way.
    event->ignore();
    if (WindowRecord* record = RecordOf(hwnd_); record && !record->destroying)
        SendMessage(hwnd_, WM_CLOSE);
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (RecordOf(hwnd_))
        SendSizeMessage(hwnd_);
}

void FrameWidget::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Qt reports gaining and losing activation with the same event; only the gain sends the
    // message.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && RecordOf(hwnd_))
        SendMessage(hwnd_, WM_QUERYNEWPALETTE);
}

void FrameWidget::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (WindowRecord* client = ClientOf(hwnd_))
        client->part->ParentHidden(*client);
}
