#pragma once
// When window timers come due, by a clock the caller reads: a timer whose
// period ran out gets one tick, and no more however long nobody takes it;
// taking a tick restarts the period. Plain data, so that the rule can be
// driven by a clock of a test's own.
#include "platform/windowing/WinTypes.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class TimerSchedule {
public:
    using Micros = std::int64_t;
    struct Key {
        HWND hwnd;
        UINT_PTR id;
        auto operator<=>(const Key&) const = default;
    };

    // Starts or restarts the timer: its first period runs from `now`, and a
    // tick it had pending is dropped.
    void Set(Key key, Micros period, Micros now);
    bool Kill(Key key);
    void KillAll(HWND hwnd);
    bool Has(Key key) const { return timers_.count(key) != 0; }

    // The timers whose period ran out by `now` with no tick pending: each has
    // one now. Every timer that ran out starts its next period, following on
    // from the one that ran out.
    std::vector<Key> Expire(Micros now);
    // Whether the timer has a tick pending or its period ran out.
    bool Due(Key key, Micros now) const;
    // The first due timer of the window (of any window, for null), in the
    // order the timers were set.
    std::optional<Key> FirstDue(HWND hwnd, Micros now) const;
    // Takes the timer's tick, as PeekMessage with PM_REMOVE does: nothing is
    // pending afterwards and a full period runs from `now`.
    void Take(Key key, Micros now);
    // A posted tick reaches its window: whether it still stands (it was not
    // taken or killed on the way).
    bool Deliver(Key key);
    // When the earliest timer runs out.
    std::optional<Micros> NextExpiry() const;

private:
    struct Timer {
        Micros period = 0;
        Micros next = 0;
        bool pending = false;
        std::uint64_t order = 0;
    };
    std::map<Key, Timer> timers_;
    std::uint64_t nextOrder_ = 0;
};
