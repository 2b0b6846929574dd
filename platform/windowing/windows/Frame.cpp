// The frame's widget and its part: menu, accelerators, client, held paint.
#include "platform/windowing/windows/Frame.h"

#include "platform/windowing/Menus.h"
#include "platform/windowing/Startup.h"
#include "platform/windowing/windows/View.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

using Event = SurfaceSchedule::Event;

FramePart::~FramePart() {
    if (accelerators)
        DestroyAcceleratorTable(std::exchange(accelerators, nullptr));
    if (menu)
        DestroyMenu(std::exchange(menu, nullptr));
}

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
    FramePart* frame = PartOf<FramePart>(hwnd_);
    if (!frame || !RecordOf(frame->client))
        return QMainWindow::eventFilter(watched, event);
    if (NoteSurfaceEvent(frame->client, mapped ? Event::FrameMapped : Event::FrameExposed) &
        SurfaceSchedule::HoldFrame) {
        holdingPaint_ = true;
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

void FrameWidget::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && RecordOf(hwnd_))
        SendMessage(hwnd_, WM_QUERYNEWPALETTE);
}

void FrameWidget::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (FramePart* frame = PartOf<FramePart>(hwnd_))
        NoteSurfaceEvent(frame->client, Event::FrameHidden);
}

void CreateFrameWidget(WindowRecord& record, const WindowCreateParams& params) {
    record.part = std::make_unique<FramePart>();
    auto* frame = new FrameWidget(record.handle);
    frame->setWindowTitle(QString::fromStdString(params.title));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    if (params.cx > 0 && params.cy > 0)
        frame->resize(params.cx, params.cy);
    else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The system's default size: a good part of the screen, not all of it.
        const QSize available = screen->availableSize();
        frame->resize(available.width() * 5 / 8, available.height() * 5 / 8);
    }
    record.widget = frame;
    if (params.menu && SetMenu(record.handle, params.menu))
        StartupStepDone(StartupStep::MenuBarMade);
}

void ReleaseFramePaint(HWND frame) {
    WindowRecord* record = RecordOf(frame);
    if (auto* widget = record ? dynamic_cast<FrameWidget*>(record->widget.data()) : nullptr)
        widget->ReleasePaint();
}

void SetFrameClient(HWND frame, HWND client) {
    if (FramePart* part = PartOf<FramePart>(frame))
        part->client = client;
}

HWND GetFrameClient(HWND frame) {
    FramePart* part = PartOf<FramePart>(frame);
    return part ? part->client : nullptr;
}
