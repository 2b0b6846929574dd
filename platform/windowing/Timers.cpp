// Window timers: the schedule decides (TimerSchedule.h), one precise Qt
// timer wakes the event loop when the earliest timer runs out, and each tick
// travels to its window as a posted event.
#include "platform/windowing/Timers.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/PostedEvents.h"
#include "platform/windowing/WindowSystemState.h"

#include <QCoreApplication>

#include <chrono>

namespace {

// A steady clock, since the schedule only compares these times with one another: setting the
// system's date neither hurries nor stalls a timer.
TimerSchedule::Micros Now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void ArmWakeup(WindowSystem::State& system);

// Expire marks each returned timer as pending, so a timer has no second tick posted until
// DeliverTimerTick, PeekMessage or a new SetTimer clears the mark. The wake-up is single-shot and
// has to be armed again here.
void OnWakeup(WindowSystem::State& system) {
    for (const TimerSchedule::Key& key : system.timers.Expire(Now()))
        if (WindowRecord* record = RecordOf(key.hwnd))
            QCoreApplication::postEvent(record->events.get(), new TimerTickEvent(key.id));
    ArmWakeup(system);
}

// Brings the one Qt timer into step with the schedule; needed after each change to it, as the
// earliest expiry may have moved or gone.
void ArmWakeup(WindowSystem::State& system) {
    if (!system.app)
        return;
    const std::optional<TimerSchedule::Micros> next = system.timers.NextExpiry();
    if (!next) {
        if (system.timerWakeup)
            system.timerWakeup->stop();
        return;
    }
    if (!system.timerWakeup) {
        system.timerWakeup = std::make_unique<QTimer>();
        system.timerWakeup->setSingleShot(true);
        system.timerWakeup->setTimerType(Qt::PreciseTimer);
        QObject::connect(system.timerWakeup.get(), &QTimer::timeout, [&system] { OnWakeup(system); });
    }
    // Whole milliseconds, rounded up: the wake-up comes when the time has come.
    const TimerSchedule::Micros wait = std::max<TimerSchedule::Micros>(*next - Now(), 0);
    // With 1500 microseconds left this waits 2 ms; 1 ms would wake too early, with nothing
    // expired. An overdue timer gives 0, the event loop's next turn.
    system.timerWakeup->start(int((wait + 999) / 1000));
}

}  // namespace

// The callback is ignored: ticks arrive as WM_TIMER. Setting an id the window already uses
// restarts that timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC) {
    WindowSystem::State* system = LiveWindowSystem();
    WindowRecord* record = RecordOf(hwnd);
    if (!record || record->destroying)
        return 0;
    NoteCall([&] { return "SetTimer " + std::to_string(id); });
    system->timers.Set({hwnd, id}, TimerSchedule::Micros(std::max<UINT>(elapseMs, 1)) * 1000, Now());
    ArmWakeup(*system);
    return id;
}

// A tick already posted stays in Qt's queue; Deliver refuses it on arrival, as its timer is gone.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    NoteCall([&] { return "KillTimer " + std::to_string(id); });
    WindowSystem::State* system = LiveWindowSystem();
    if (!RecordOf(hwnd))
        return FALSE;
    const bool killed = system->timers.Kill({hwnd, id});
    ArmWakeup(*system);
    return killed;
}

void KillWindowTimers(HWND hwnd) {
    if (WindowSystem::State* system = LiveWindowSystem()) {
        system->timers.KillAll(hwnd);
        ArmWakeup(*system);
    }
}

void DeliverTimerTick(HWND hwnd, UINT_PTR id) {
    WindowSystem::State* system = LiveWindowSystem();
    WindowRecord* record = RecordOf(hwnd);
    if (!system || !record || !system->timers.Deliver({hwnd, id}))
        return;
    record->part->TickDue(*record);
    SendMessage(hwnd, WM_TIMER, id, 0);
}

// Answers for WM_TIMER alone, straight from the schedule, so a loop that never returns to Qt still
// sees its timers come due. Without PM_REMOVE the tick stays due.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    const bool wantsTimer = (filterMin == 0 && filterMax == 0) || (filterMin <= WM_TIMER && WM_TIMER <= filterMax);
    WindowSystem::State* system = LiveWindowSystem();
    if (!wantsTimer || !system || (hwnd && !RecordOf(hwnd)))
        return FALSE;
    const TimerSchedule::Micros now = Now();
    const std::optional<TimerSchedule::Key> due = system->timers.FirstDue(hwnd, now);
    if (!due)
        return FALSE;
    if (msg)
        *msg = MSG{due->hwnd, WM_TIMER, due->id, 0};
    if (removeMsg & PM_REMOVE) {
        system->timers.Take(*due, now);  // taking a tick restarts its period
        ArmWakeup(*system);
    }
    return TRUE;
}
