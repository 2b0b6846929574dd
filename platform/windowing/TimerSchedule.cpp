#include "platform/windowing/TimerSchedule.h"

#include <algorithm>

void TimerSchedule::Set(Key key, Micros period, Micros now) {
    Timer& timer = timers_[key];
    if (timer.order == 0)
        timer.order = ++nextOrder_;
    timer.period = std::max<Micros>(period, 1);
    timer.next = now + timer.period;
    timer.pending = false;
}

bool TimerSchedule::Kill(Key key) { return timers_.erase(key) != 0; }

void TimerSchedule::KillAll(HWND hwnd) {
    std::erase_if(timers_, [hwnd](const auto& entry) { return entry.first.hwnd == hwnd; });
}

std::vector<TimerSchedule::Key> TimerSchedule::Expire(Micros now) {
    std::vector<Key> expired;
    for (auto& [key, timer] : timers_) {
        if (now < timer.next)
            continue;
        // The next period follows on from the one that ran out, so a late
        // wake-up does not slow the timer down; after a long stall it starts
        // afresh rather than run out again at once. A timer whose tick is
        // still pending keeps its pace and gets no second one.
        timer.next += timer.period;
        if (timer.next <= now)
            timer.next = now + timer.period;
        if (!timer.pending) {
            timer.pending = true;
            expired.push_back(key);
        }
    }
    return expired;
}

bool TimerSchedule::Due(Key key, Micros now) const {
    auto it = timers_.find(key);
    return it != timers_.end() && (it->second.pending || now >= it->second.next);
}

std::optional<TimerSchedule::Key> TimerSchedule::FirstDue(HWND hwnd, Micros now) const {
    std::optional<Key> first;
    std::uint64_t firstOrder = 0;
    for (const auto& [key, timer] : timers_)
        if ((!hwnd || key.hwnd == hwnd) && (timer.pending || now >= timer.next) &&
            (!first || timer.order < firstOrder)) {
            first = key;
            firstOrder = timer.order;
        }
    return first;
}

void TimerSchedule::Take(Key key, Micros now) {
    auto it = timers_.find(key);
    if (it == timers_.end())
        return;
    it->second.pending = false;
    it->second.next = now + it->second.period;
}

bool TimerSchedule::Deliver(Key key) {
    auto it = timers_.find(key);
    if (it == timers_.end() || !it->second.pending)
        return false;
    it->second.pending = false;
    return true;
}

std::optional<TimerSchedule::Micros> TimerSchedule::NextExpiry() const {
    std::optional<Micros> earliest;
    for (const auto& [key, timer] : timers_)
        if (!earliest || timer.next < *earliest)
            earliest = timer.next;
    return earliest;
}
