/*
 * Tests the selectable clock: virtual time with its tick count and epoch seconds, timers firing
 * while it advances, the return to the real clock, and splitting a time into local date fields.
 * The Clocks tests share the fixture's clock_ and main_ window.
 */
#include "KernelFixture.h"

#include "plat/Timer.h"

#include <cstdlib>
#include <ctime>

namespace {

using namespace plat;

using Clocks = KernelFixture;

TEST_F(Clocks, VirtualTimeMovesOnlyWhenAdvancedAndCarriesEpochTime)
{
    VirtualClock vc(1000);
    useClock(&vc);
    EXPECT_EQ(tickCount(), 0u);
    EXPECT_EQ(epochSeconds(), 1000);
    vc.advance(2500);
    EXPECT_EQ(tickCount(), 2500u);
    // 2500 ms are two whole seconds, so 1000 becomes 1002; the half second is cut off.
    EXPECT_EQ(epochSeconds(), 1002);
    vc.advance(-5); // never backwards
    EXPECT_EQ(tickCount(), 2500u);
    vc.setEpochSeconds(5000);
    EXPECT_EQ(epochSeconds(), 5000);
    // Setting the epoch time leaves the tick count alone.
    EXPECT_EQ(tickCount(), 2500u);
    // Selects the fixture's clock again before vc goes out of scope.
    useClock(&clock_);
}

TEST_F(Clocks, TickCountWrapsAtThirtyTwoBits)
{
    clock_.advance(int64_t{1} << 32);
    EXPECT_EQ(tickCount(), 0u);
    clock_.advance(5);
    EXPECT_EQ(tickCount(), 5u);
}

// Advancing in one step still stops at every due timer, so each firing sees its own time.
TEST_F(Clocks, AdvanceStopsAtEachDueTime)
{
    ASSERT_EQ(setTimer(main_, 1, 30, nullptr), 1u);
    clock_.advance(100);
    std::vector<int64_t> at;
    for (const Seen& s : seenOf(WM_TIMER))
        at.push_back(s.atMs);
    // The next firing would be at 120, beyond the 100 advanced to.
    EXPECT_EQ(at, (std::vector<int64_t>{30, 60, 90}));
    EXPECT_EQ(clock_.milliseconds(), 100);
}

TEST_F(Clocks, RealClockIsTheDefaultAgainAfterUnselecting)
{
    useClock(nullptr);
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    // Two seconds of tolerance, as the two clocks are read one after the other.
    EXPECT_NEAR(static_cast<double>(epochSeconds()), static_cast<double>(before), 2.0);
    EXPECT_FALSE(dynamic_cast<VirtualClock*>(&plat::clock()));
}

TEST(LocalTime, BrokenDownInTheMachinesZone)
{
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv returned; afterwards saved only tells
    // whether TZ was set.
    const std::string keep = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    tzset();
    LocalTime t;
    ASSERT_TRUE(localTime(1704067200 + 3 * 86400 + 13 * 3600 + 5 * 60 + 9, t)); // Thursday 2024-01-04 13:05:09
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 4);
    // Thursday is 4 when Sunday counts as 0.
    EXPECT_EQ(t.dayOfWeek, 4);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 5);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.milliseconds, 0);
    if (saved)
        setenv("TZ", keep.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
