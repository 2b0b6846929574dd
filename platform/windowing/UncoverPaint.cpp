// A modal window that closes over a view uncovers part of it, and where no
// compositor keeps the view's contents the window manager's expose of that
// part follows a moment later. The view's pending update waits for that
// expose (or a short while, should it never come) so that both are painted
// together, in one WM_PAINT, as the update region collects every
// invalidation on the desktop the program was written for.
#include "platform/windowing/WindowRecord.h"

#include <QTimer>
#include <QWidget>

namespace {

// Long enough for a manager under load to unmap the window and expose what
// lay below; short enough not to be seen where no expose comes.
constexpr qint64 kUncoverWaitMs = 250;

}  // namespace

void ExpectUncover(QWidget* closing) {
    if (!closing || !closing->parentWidget())
        return;
    WindowRecord* frame = RecordOf(HandleForWidget(closing->parentWidget()->window()));
    WindowRecord* view = frame ? RecordOf(frame->client) : nullptr;
    if (!view || !view->widget)
        return;
    const QRect area(view->widget->mapToGlobal(QPoint(0, 0)), view->widget->size());
    if (!closing->frameGeometry().intersects(area))
        return;
    view->uncoverWait.emplace().start();
}

void UncoverArrived(HWND view) {
    if (WindowRecord* record = RecordOf(view))
        record->uncoverWait.reset();
}

bool DeferPaintForUncover(HWND view) {
    WindowRecord* record = RecordOf(view);
    if (!record || !record->uncoverWait)
        return false;
    const qint64 left = kUncoverWaitMs - record->uncoverWait->elapsed();
    if (!record->updatePending || left <= 0) {
        record->uncoverWait.reset();
        return false;
    }
    QTimer::singleShot(int(left), record->events.get(), [view] {
        if (WindowRecord* waiting = RecordOf(view))
            SchedulePaint(*waiting);
    });
    return true;
}
