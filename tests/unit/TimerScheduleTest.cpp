// The timers' rule on a clock of the test's own: one tick pending per timer
// however long nobody takes it, a taken tick restarting the period, and a
// timer keeping its pace through late wake-ups.
#include "platform/windowing/TimerSchedule.h"

#include <gtest/gtest.h>

namespace {

constexpr TimerSchedule::Micros kMs = 1000;
constexpr TimerSchedule::Micros kPeriod = 15 * kMs;
const HWND kWindow = reinterpret_cast<HWND>(std::uintptr_t(7));
const HWND kOther = reinterpret_cast<HWND>(std::uintptr_t(8));
const TimerSchedule::Key kSpin{kWindow, 1};

// What the window hears if the event loop wakes at each of `wakeUps` and then
// delivers whatever ticks were posted: the times of its WM_TIMERs.
std::vector<TimerSchedule::Micros> Ticks(TimerSchedule& schedule, std::vector<TimerSchedule::Micros> wakeUps,
                                         TimerSchedule::Key key = kSpin) {
    std::vector<TimerSchedule::Micros> heard;
    for (TimerSchedule::Micros now : wakeUps) {
        for (const TimerSchedule::Key& expired : schedule.Expire(now))
            if (expired == key && schedule.Deliver(key))
                heard.push_back(now);
    }
    return heard;
}

TEST(TimerSchedule, ATimerNobodyServicesHasOneTickPendingHoweverLongItWaits) {
    TimerSchedule schedule;
    schedule.Set(kSpin, kPeriod, 0);
    EXPECT_FALSE(schedule.Due(kSpin, 14 * kMs));
    // Ten periods go by with the event loop busy elsewhere.
    std::size_t posted = 0;
    for (TimerSchedule::Micros now = 15 * kMs; now <= 150 * kMs; now += 15 * kMs)
        posted += schedule.Expire(now).size();
    EXPECT_EQ(posted, 1u) << "one tick, not ten";
    EXPECT_TRUE(schedule.Due(kSpin, 150 * kMs));
    EXPECT_TRUE(schedule.Deliver(kSpin));
    EXPECT_FALSE(schedule.Deliver(kSpin)) << "the one tick is heard once";
    EXPECT_EQ(schedule.FirstDue(kWindow, 151 * kMs), std::nullopt);
}

TEST(TimerSchedule, TakingATickRestartsThePeriodAndDropsThePostedOne) {
    TimerSchedule schedule;
    schedule.Set(kSpin, kPeriod, 0);
    ASSERT_EQ(schedule.Expire(15 * kMs).size(), 1u);
    // The handler drains the due tick with PeekMessage before the posted one arrives.
    ASSERT_EQ(schedule.FirstDue(kWindow, 20 * kMs), kSpin);
    schedule.Take(kSpin, 20 * kMs);
    EXPECT_FALSE(schedule.Deliver(kSpin)) << "the posted tick was taken";
    EXPECT_FALSE(schedule.Due(kSpin, 34 * kMs));
    EXPECT_TRUE(schedule.Due(kSpin, 35 * kMs)) << "a full period from the take";
    EXPECT_EQ(schedule.NextExpiry(), 35 * kMs);
}

TEST(TimerSchedule, LateWakeUpsKeepThePaceAndAStallStartsAfresh) {
    struct Case {
        const char* name;
        std::vector<TimerSchedule::Micros> wakeUps;
        std::vector<TimerSchedule::Micros> heard;
        TimerSchedule::Micros next;
    };
    const Case cases[] = {
        {"on time", {15 * kMs, 30 * kMs, 45 * kMs}, {15 * kMs, 30 * kMs, 45 * kMs}, 60 * kMs},
        {"each a little late", {16 * kMs, 31 * kMs, 47 * kMs}, {16 * kMs, 31 * kMs, 47 * kMs}, 60 * kMs},
        {"early wake-up", {14 * kMs, 15 * kMs}, {15 * kMs}, 30 * kMs},
        {"stalled for three periods", {15 * kMs, 70 * kMs}, {15 * kMs, 70 * kMs}, 85 * kMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerSchedule schedule;
        schedule.Set(kSpin, kPeriod, 0);
        EXPECT_EQ(Ticks(schedule, c.wakeUps), c.heard);
        EXPECT_EQ(schedule.NextExpiry(), c.next);
    }
}

TEST(TimerSchedule, TimersAreApartPerWindowAndKillingAWindowsTimersLeavesTheOthers) {
    TimerSchedule schedule;
    const TimerSchedule::Key other{kOther, 1};
    schedule.Set(kSpin, kPeriod, 0);
    schedule.Set(other, 10 * kMs, 0);
    EXPECT_EQ(schedule.FirstDue(nullptr, 10 * kMs), other);
    EXPECT_EQ(schedule.FirstDue(kWindow, 10 * kMs), std::nullopt);
    EXPECT_EQ(schedule.FirstDue(nullptr, 15 * kMs), kSpin) << "in the order they were set";
    // Setting again restarts the period and drops a pending tick.
    ASSERT_EQ(schedule.Expire(15 * kMs).size(), 2u);
    schedule.Set(kSpin, kPeriod, 16 * kMs);
    EXPECT_FALSE(schedule.Deliver(kSpin));
    EXPECT_FALSE(schedule.Due(kSpin, 30 * kMs));
    schedule.KillAll(kWindow);
    EXPECT_FALSE(schedule.Has(kSpin));
    EXPECT_TRUE(schedule.Deliver(other));
}

}  // namespace
