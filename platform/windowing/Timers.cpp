// Window timers: a precise toolkit timer each, at most one tick pending per
// timer, and PeekMessage taking a due tick.
#include "platform/windowing/QtAdapters.h"
#include "platform/windowing/WindowSystemState.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

bool TimerDue(const WindowTimer& timer) {
    return timer.pending || (timer.timer && timer.timer->isActive() && timer.timer->remainingTime() == 0);
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || record->destroying)
        return 0;
    NoteCall([&] { return "SetTimer " + std::to_string(id); });
    WindowTimer& entry = record->timers[id];
    if (!entry.timer) {
        entry.timer = std::make_unique<QTimer>();
        entry.timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(entry.timer.get(), &QTimer::timeout, record->events.get(), [hwnd, id] {
            WindowRecord* owner = RecordOf(hwnd);
            if (!owner)
                return;
            auto it = owner->timers.find(id);
            if (it == owner->timers.end() || it->second.pending)
                return;
            it->second.pending = true;
            QCoreApplication::postEvent(owner->events.get(), new TimerTickEvent(id));
        });
    }
    entry.pending = false;
    entry.timer->start(int(std::max<UINT>(elapseMs, 1)));
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    NoteCall([&] { return "KillTimer " + std::to_string(id); });
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    return record->timers.erase(id) != 0;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    const bool wantsTimer = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_TIMER && WM_TIMER <= filterMax);
    if (!wantsTimer)
        return FALSE;
    std::vector<HWND> windows;
    if (hwnd) {
        if (!RecordOf(hwnd))
            return FALSE;
        windows.push_back(hwnd);
    } else {
        windows = AllWindows();
    }
    for (HWND window : windows)
        for (auto& [id, timer] : RecordOf(window)->timers) {
            if (!TimerDue(timer))
                continue;
            if (msg)
                *msg = MSG{window, WM_TIMER, id, 0};
            if (removeMsg & PM_REMOVE) {
                timer.pending = false;
                timer.timer->start();  // taking a tick restarts its period
            }
            return TRUE;
        }
    return FALSE;
}
