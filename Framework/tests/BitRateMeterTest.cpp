#include "BitRateMeter.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

struct Read {
    long afterMs;   // time passed before this read is done
    uint32_t bytes;
};

struct MeterCase {
    const char* name;
    std::vector<Read> reads;
    std::optional<int> result; // after the last read
    size_t endsAt;             // index of the read that ends the test (reads.size() when none)
};

class BitRateFigures : public ::testing::TestWithParam<MeterCase> {};

// The reads happen on the virtual clock: the start is taken before the first read, each read
// lands after its delay.
TEST_P(BitRateFigures, EndAtTheFirstLimitWithTheSpecifiedFigure)
{
    const auto& c = GetParam();
    plat::VirtualClock clock;
    plat::useClock(&clock);
    BitRateMeter meter;
    std::optional<int> result;
    size_t ended = c.reads.size();
    for (size_t i = 0; i < c.reads.size() && !result; ++i) {
        meter.beforeRead(static_cast<long>(clock.milliseconds()));
        clock.advance(c.reads[i].afterMs);
        result = meter.afterRead(c.reads[i].bytes, static_cast<long>(clock.milliseconds()));
        if (result) {
            ended = i;
        }
    }
    plat::useClock(nullptr);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(ended, c.endsAt) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Links, BitRateFigures, ::testing::Values(
    // 60,000 bytes in 5,001 ms: 60,000 / 5,001 x 8,000, truncated.
    MeterCase{"slow link", {{2000, 20000}, {2000, 20000}, {1001, 20000}}, 95980, 2},
    // 102,400 bytes in 800 ms.
    MeterCase{"fast link", {{400, 51200}, {400, 51200}}, 1024000, 1},
    // Exactly at both limits is not past them.
    MeterCase{"at the limits", {{5000, 102399}}, std::nullopt, 1},
    MeterCase{"one byte over", {{5000, 102400}}, 163840, 0},
    // More than the byte limit in the very first read, with no time passed.
    MeterCase{"no time passed", {{0, 102400}}, 819200000, 0},
    MeterCase{"past int range", {{0, 4000000}}, INT_MAX, 0},
    // The download ends before either limit: no figure.
    MeterCase{"short file", {{100, 30000}, {100, 30000}}, std::nullopt, 2}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(BitRateMeter, ResetStartsAFreshTest)
{
    BitRateMeter meter;
    meter.beforeRead(1000);
    EXPECT_FALSE(meter.afterRead(90000, 1500));
    meter.reset();
    EXPECT_FALSE(meter.started());
    meter.beforeRead(10000);
    EXPECT_FALSE(meter.afterRead(90000, 10100)) << "bytes of the earlier test do not count";
    EXPECT_EQ(meter.afterRead(12400, 10200), 4096000);
}

} // namespace
