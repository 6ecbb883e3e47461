#include "Animation.h"
#include "Utils.h"

#include "plat/Clock.h"

#include <gtest/gtest.h>

namespace {

// A frame only takes the time; the result is the delay to the next frame.
class TimedAnimation : public Animation {
public:
    TimedAnimation(unsigned ms, unsigned rate, unsigned wait)
    {
        type = ANIMATION_MARQUEE;
        duration = ms;
        fps = rate;
        delay = wait;
    }

protected:
    int render() override
    {
        last = Utils::getTime();
        return nextRenderTime();
    }
};

struct AnimationFixture : ::testing::Test {
    void SetUp() override { plat::useClock(&clock); }
    void TearDown() override { plat::useClock(nullptr); }
    plat::VirtualClock clock;
};

TEST_F(AnimationFixture, FramesAreOneToTwoPeriodsApartAndStopAfterTheEnd)
{
    TimedAnimation animation(1000, 30, 0);
    EXPECT_EQ(animation.doRender(ANIMATION_MOVE), 0); // not its bit: stays idle
    EXPECT_FALSE(animation.running);
    long start = Utils::getTime();
    clock.advance(10);
    // Started now (start = now): due at start + 66 (two periods of 33.3 ms).
    EXPECT_EQ(animation.doRender(ANIMATION_MARQUEE), 66);
    EXPECT_EQ(animation.start, start + 10);
    clock.advance(10);
    EXPECT_EQ(animation.doRender(0), 56); // running: no bit needed; start + 66 - (start + 10)
    clock.advance(990);
    EXPECT_EQ(animation.doRender(0), 0); // past the end: stopped
    EXPECT_FALSE(animation.running);
    EXPECT_EQ(animation.start, 0);
    EXPECT_EQ(animation.doRender(0), 0);
}

TEST_F(AnimationFixture, ADelayedStartAnswersTheRemainingWait)
{
    TimedAnimation animation(1000, 25, 500);
    EXPECT_EQ(animation.doRender(ANIMATION_MARQUEE), 500);
    clock.advance(200);
    EXPECT_EQ(animation.doRender(0), 300);
}

TEST_F(AnimationFixture, AnAnimationWithoutDurationOrRateCannotStart)
{
    TimedAnimation noDuration(0, 30, 0);
    EXPECT_EQ(noDuration.doRender(ANIMATION_MARQUEE), -1);
    TimedAnimation noRate(1000, 0, 0);
    EXPECT_FALSE(noRate.begin());
    EXPECT_EQ(noRate.doRender(ANIMATION_MARQUEE), -1);
}

} // namespace
