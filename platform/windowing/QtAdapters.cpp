// Qt events in, messages out: the frame widget, the view's native window and
// the receiver of the layer's own posted events.
#include "platform/windowing/QtAdapters.h"
#include "platform/windowing/SurfaceExposure.h"
#include "platform/windowing/Surfaces.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QTimer>

#include <utility>

void FrameWidget::WatchExposure() {
    if (QWindow* handle = windowHandle(); handle && !watching_) {
        handle->installEventFilter(this);
        watching_ = true;
    }
}

bool FrameWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose)
        return QMainWindow::eventFilter(watched, event);
    const bool exposed = windowHandle() && windowHandle()->isExposed();
    const bool mapped = exposed && !exposed_;
    exposed_ = exposed;
    WindowRecord* frame = RecordOf(hwnd_);
    if (!frame)
        return QMainWindow::eventFilter(watched, event);
    RevealViewSurface(frame->client);
    WindowRecord* client = RecordOf(frame->client);
    if (!client)
        return QMainWindow::eventFilter(watched, event);
    // On X11 the view's own expose follows its frame's map.
    if (mapped && !ToolkitOnWayland())
        ExpectExpose(frame->client);
    // An update that waited for the frame to appear goes ahead.
    if (client->updatePending)
        SchedulePaint(*client);
    if (holdingPaint_ || (mapped && client->updatePending && AwaitingExpose(*client))) {
        if (!std::exchange(holdingPaint_, true))
            QTimer::singleShot(kExposeWaitMs, this, [this] { ReleasePaint(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrameWidget::ReleasePaint() {
    if (!std::exchange(holdingPaint_, false) || !windowHandle())
        return;
    // The exposes held back covered the whole window; this one stands for them.
    QExposeEvent expose(QRect(QPoint(), windowHandle()->size()));
    QCoreApplication::sendEvent(windowHandle(), &expose);
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (WindowRecord* record = RecordOf(hwnd_); record && !record->destroying)
        SendMessage(hwnd_, WM_CLOSE);
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (RecordOf(hwnd_))
        SendSizeMessage(hwnd_);
}

void FrameWidget::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // A hidden top-level takes its surfaces' contents with it.
    if (WindowRecord* frame = RecordOf(hwnd_))
        if (WindowRecord* view = RecordOf(frame->client))
            view->pictureKept = false;
}

void FrameWidget::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && RecordOf(hwnd_))
        SendMessage(hwnd_, WM_QUERYNEWPALETTE);
}

void SurfaceWindow::exposeEvent(QExposeEvent*) {
    NoteCall("expose");
    WindowRecord* record = RecordOf(hwnd_);
    if (!record || !isExposed())
        return;
    ExposeArrived(hwnd_);
    // A Wayland surface exposed again with its last frame still attached at
    // its size (the toolkit takes a late frame callback for a hidden window,
    // and exposes it again when the callback comes) lost nothing: only what
    // was already invalid is painted.
    if (record->pictureKept && ToolkitOnWayland()) {
        if (record->updatePending)
            SchedulePaint(*record);
        return;
    }
    // Uncovered or first shown: the whole window needs painting.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void SurfaceWindow::hideEvent(QHideEvent* event) {
    QWindow::hideEvent(event);
    if (WindowRecord* record = RecordOf(hwnd_))
        record->pictureKept = false;
}

void SurfaceWindow::resizeEvent(QResizeEvent*) {
    if (RecordOf(hwnd_))
        SendSizeMessage(hwnd_);
}

bool WindowEvents::eventFilter(QObject* watched, QEvent* event) {
    // The container resizes its native window as it is resized itself.
    if (event->type() == QEvent::Resize)
        if (WindowRecord* record = RecordOf(hwnd_); record && watched == record->widget)
            ++record->surfaceSizeChanges;
    return QObject::eventFilter(watched, event);
}

bool WindowEvents::event(QEvent* event) {
    WindowRecord* record = RecordOf(hwnd_);
    switch (int(event->type())) {
    case PaintRequest:
        if (record) {
            record->paintPosted = false;
            DispatchPaint(hwnd_);
        }
        return true;
    case TimerTick:
        if (record)
            DeliverTimerTick(hwnd_, static_cast<TimerTickEvent*>(event)->id);
        return true;
    case PostedMessage: {
        auto* posted = static_cast<PostedMessageEvent*>(event);
        SendMessage(hwnd_, posted->message, posted->wParam, posted->lParam);
        return true;
    }
    default:
        return QObject::event(event);
    }
}
