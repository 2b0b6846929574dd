// A view's pending update waits for an expose the display server is about to
// send, so that one WM_PAINT paints it together with that expose instead of
// a frame now and the next for the expose:
// - a modal window that closes over the view uncovers part of it, and where
//   no compositor keeps the view's contents the window manager's expose of
//   that part follows a moment later;
// - on X11 the view's window becomes viewable with its frame's, and the
//   server's expose for it follows the frame's, at times in a later read.
// The wait ends with the view's expose, or a short while should it never come.
#include "platform/windowing/WindowRecord.h"

#include <QTimer>
#include <QWidget>

void ExpectExpose(HWND view) {
    WindowRecord* record = RecordOf(view);
    if (!record || record->kind != WindowKind::View)
        return;
    record->exposeWait.emplace().start();
    // Should the expose not come, the update goes ahead once the wait is
    // over. A timer of an older wait finds a newer one still running.
    QTimer::singleShot(kExposeWaitMs, record->events.get(), [view] {
        if (WindowRecord* waiting = RecordOf(view); waiting && waiting->updatePending)
            SchedulePaint(*waiting);
    });
}

void ExpectUncover(QWidget* closing) {
    if (!closing || !closing->parentWidget())
        return;
    WindowRecord* frame = RecordOf(HandleForWidget(closing->parentWidget()->window()));
    WindowRecord* view = frame ? RecordOf(frame->client) : nullptr;
    if (!view || !view->widget)
        return;
    const QRect area(view->widget->mapToGlobal(QPoint(0, 0)), view->widget->size());
    if (closing->frameGeometry().intersects(area))
        ExpectExpose(view->handle);
}

void ExposeArrived(HWND view) {
    if (WindowRecord* record = RecordOf(view))
        record->exposeWait.reset();
}

bool AwaitingExpose(WindowRecord& view) {
    if (view.exposeWait && view.exposeWait->elapsed() >= kExposeWaitMs)
        view.exposeWait.reset();
    return view.exposeWait.has_value();
}
