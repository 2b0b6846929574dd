// A modal window that closes over a view uncovers part of it, and where no
// compositor keeps the view's contents the window manager's expose of that
// part follows a moment later. The view's pending update waits for that
// expose (or a short while, should it never come) so that both are painted
// together, in one WM_PAINT, as the update region collects every
// invalidation on the desktop the program was written for.
#include "platform/windowing/WindowRecord.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <map>

namespace {

// Long enough for a manager under load to unmap the window and expose what
// lay below; short enough not to be seen where no expose comes.
constexpr qint64 kUncoverWaitMs = 250;

std::map<HWND, QElapsedTimer>& Waiting() {
    static std::map<HWND, QElapsedTimer> waiting;
    return waiting;
}

}  // namespace

void ExpectUncover(QWidget* closing) {
    if (!closing || !closing->parentWidget())
        return;
    HWND frame = RecordForWidget(closing->parentWidget()->window());
    if (!frame || !IsLiveRecord(frame->client) || !frame->client->widget)
        return;
    HWND view = frame->client;
    const QRect area(view->widget->mapToGlobal(QPoint(0, 0)), view->widget->size());
    if (!closing->frameGeometry().intersects(area))
        return;
    Waiting()[view].start();
}

void UncoverArrived(HWND view) { Waiting().erase(view); }

bool DeferPaintForUncover(HWND view) {
    auto it = Waiting().find(view);
    if (it == Waiting().end())
        return false;
    const qint64 left = kUncoverWaitMs - it->second.elapsed();
    if (!IsLiveRecord(view) || !view->updatePending || left <= 0) {
        Waiting().erase(it);
        return false;
    }
    QTimer::singleShot(int(left), view->events.get(), [view] {
        if (IsLiveRecord(view))
            SchedulePaint(view);
    });
    return true;
}
