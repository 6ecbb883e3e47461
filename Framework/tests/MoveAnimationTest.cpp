/*
 * Drives move and bounce animations by hand against the fixture's clock and checks two things:
 * where the control ends up, and the number that a render returns. That number is the time in
 * milliseconds until the next frame, with 0 for nothing due and -1 for a failure. Some tests call
 * doRender on an animation of their own, others attach one to a control and render the control. An
 * animation starts when its bit comes in the mask or was queued, and later renders place the
 * control by the time passed since then.
 */
#include "AutoScrollAnimation.h"
#include "BounceAnimation.h"
#include "MoveAnimation.h"
#include "WidgetTestSupport.h"

#include <memory>

using widget_testing::WidgetTest;

namespace {

// The control begins at 7,9, where none of the tested lines starts, so an x that is still 7 proves
// that nothing has moved it.
struct MoveAnimationTest : WidgetTest {
    Control* moved = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        moved = make<Control>(CONTROL_BASE, 7, 9, 10, 10);
        ASSERT_NE(moved, nullptr);
    }
    // A move owned by the control.
    MoveAnimation* attach(int x0, int y0, int x1, int y1, unsigned duration, unsigned fps, unsigned delay = 0)
    {
        // The control takes over the pointer, so tests use it only to look at the animation and
        // must not delete it.
        auto* animation = new MoveAnimation(moved, x0, y0, x1, y1, duration, fps, delay);
        EXPECT_TRUE(moved->addAnimation(animation));
        return animation;
    }
    // Without an argument the mask is empty, so only an animation that is running or queued can
    // act.
    int frame(unsigned long mask = 0) { return moved->renderControl(&dc, mask); }
};

TEST_F(MoveAnimationTest, DelayUntilTheNextFrameIsBetweenOneAndTwoFramePeriods)
{
    struct Case {
        unsigned fps;
        long elapsed; // after the start
        int expected;
    };
    // The due time is counted from the start, not from the last render: after n whole periods it
    // is the beginning of period n + 2, cut to whole milliseconds. At 8 fps a period is 125 ms, so
    // 130 ms lies after one whole period, the frame is due at 375, and 245 ms are left.
    const Case cases[] = {
        {30, 0, 66},   // frames at 0, 33.3, 66.6: the one after next
        {30, 10, 56},  // due at start + 66
        {30, 33, 33},  // still in the first frame period
        {30, 34, 66},  // second period: due at start + 100
        {8, 0, 250},
        {8, 130, 245}, // due at start + 375
        {10, 990, 110}, // due at start + 1100
        {1000, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, " << c.elapsed << " ms after the start");
        MoveAnimation move(moved, 0, 0, 100, 0, 2000, c.fps, 0);
        // This render carries the bit and so fixes the start time from which the elapsed time
        // counts.
        ASSERT_GT(move.doRender(ANIMATION_MOVE), 0);
        advance(c.elapsed);
        EXPECT_EQ(move.doRender(0), c.expected);
    }
}

TEST_F(MoveAnimationTest, PlacesTheControlAlongItsLine)
{
    struct Case {
        int x0, y0, x1, y1;
        long at;
        int x, y;
    };
    // The place is linear in time over the 1000 ms and is cut to whole pixels: 999 ms of a 100
    // pixel line gives 99, and 125 ms of the 80 pixels from -40 gives -40 + 10 = -30. All the
    // times are below 1000, so the move is still running after each case.
    const Case cases[] = {
        {0, 0, 100, 0, 0, 0, 0},
        {0, 0, 100, 0, 250, 25, 0},
        {0, 0, 100, 0, 500, 50, 0},
        {0, 0, 100, 0, 999, 99, 0},
        {100, 50, 0, 0, 500, 50, 25},
        {10, 10, 10, 210, 750, 10, 160},
        {-40, 0, 40, 0, 125, -30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << "," << c.y0 << ")->(" << c.x1 << "," << c.y1 << ") at " << c.at);
        MoveAnimation move(moved, c.x0, c.y0, c.x1, c.y1, 1000, 30, 0);
        ASSERT_GT(move.doRender(ANIMATION_MOVE), 0);
        advance(c.at);
        EXPECT_GT(move.doRender(0), 0);
        EXPECT_EQ(moved->getRelX(), c.x);
        EXPECT_EQ(moved->getRelY(), c.y);
        EXPECT_TRUE(move.running);
    }
}

TEST_F(MoveAnimationTest, TheFirstRenderAtOrAfterTheEndPlacesTheEndPointAndStops)
{
    MoveAnimation* move = attach(0, 0, 100, 0, 1000, 30);
    EXPECT_GT(frame(ANIMATION_MOVE), 0);
    // The render comes 40 ms late, yet the control must land on 100 and not run on to 104.
    advance(1040);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(moved->getRelX(), 100);
    EXPECT_FALSE(move->running);
    // Both times are cleared together with running, so a stopped move keeps none of its old
    // schedule.
    EXPECT_EQ(move->start, 0);
    EXPECT_EQ(move->end, 0);
    advance(100);
    EXPECT_EQ(frame(), 0) << "a stopped move waits for its bit";
    EXPECT_EQ(moved->getRelX(), 100);
}

TEST_F(MoveAnimationTest, ADelayedStartWaitsWithoutMoving)
{
    MoveAnimation* move = attach(0, 0, 100, 0, 1000, 30, 500);
    // During the delay the answer is what is left of it, 500 and later 500 - 200 = 300, and the
    // control keeps its old place instead of jumping to the start of the line.
    EXPECT_EQ(frame(ANIMATION_MOVE), 500);
    EXPECT_EQ(moved->getRelX(), 7);
    advance(200);
    EXPECT_EQ(frame(), 300);
    EXPECT_EQ(moved->getRelX(), 7);
    // The delay is used up exactly here, so this render begins the move: x becomes 0 and the
    // answer is two periods of 30 fps.
    advance(300);
    EXPECT_EQ(frame(), 66);
    EXPECT_EQ(moved->getRelX(), 0);
    EXPECT_TRUE(move->running);
}

TEST_F(MoveAnimationTest, StartsOnlyWithItsBitInTheMaskOrTheQueue)
{
    MoveAnimation* move = attach(0, 0, 100, 0, 1000, 30);
    EXPECT_EQ(frame(ANIMATION_BOUNCE | ANIMATION_MARQUEE), 0);
    EXPECT_FALSE(move->running);
    EXPECT_EQ(moved->getRelX(), 7);
    // A queued bit serves the next render even when that render's mask is empty.
    moved->queueAnimation(ANIMATION_MOVE);
    EXPECT_EQ(frame(), 66);
    EXPECT_TRUE(move->running);
    EXPECT_EQ(moved->getRelX(), 0);
}

TEST_F(MoveAnimationTest, ResetLeavesItIdleUntilItsBitIsSeenAgain)
{
    MoveAnimation* move = attach(0, 0, 100, 0, 1000, 30);
    frame(ANIMATION_MOVE);
    advance(500);
    // A reset in mid run takes the new line and timing but stops the move. No frame was rendered
    // in the 500 ms before it, so the control still stands at 0.
    EXPECT_TRUE(move->reset(200, 0, 300, 0, 1000, 10, 0));
    EXPECT_FALSE(move->running);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(moved->getRelX(), 0) << "not moved by the idle animation";
    // Two periods at the new 10 fps make 200 ms, which shows that the reset timing is in use.
    EXPECT_EQ(frame(ANIMATION_MOVE), 200);
    EXPECT_EQ(moved->getRelX(), 200);
}

TEST_F(MoveAnimationTest, FailuresMakeTheFrameFail)
{
    struct Case {
        const char* what;
        bool withControl;
        unsigned duration;
        unsigned fps;
    };
    // The constructor takes such values without complaint. The failure shows only when a render
    // tries to start the move, and -1 keeps it apart from the 0 of an idle animation.
    const Case cases[] = {
        {"no control", false, 1000, 30},
        {"zero duration", true, 0, 30},
        {"zero frame rate", true, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveAnimation move(c.withControl ? moved : nullptr, 0, 0, 100, 0, c.duration, c.fps, 0);
        EXPECT_EQ(move.doRender(ANIMATION_MOVE), -1);
    }
}

TEST_F(MoveAnimationTest, AutoScrollNeverMovesAnything)
{
    AutoScrollAnimation idle(nullptr, 5, 100, true, 30);
    EXPECT_EQ(idle.type, ANIMATION_AUTO_SCROLL);
    // The timing set below would do for a move, so the answer of 0 does not come from a missing
    // duration or frame rate.
    idle.duration = 1000;
    idle.fps = 30;
    EXPECT_EQ(idle.doRender(ANIMATION_AUTO_SCROLL), 0);
    EXPECT_EQ(moved->getRelX(), 7);
}

// Gives the ball a container, because a bounce takes the limits of its paths from there and can
// choose no path without one.
struct BounceAnimationTest : WidgetTest {
    Container* box = nullptr;
    Control* ball = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        box = make<Container>(CONTROL_CONTAINER, 0, 0, 240, 320);
        ASSERT_NE(box, nullptr);
        ball = Control::createControl(CONTROL_BASE, "ball", 0, 0, 40, 40, box, nullptr, -1);
        ASSERT_NE(ball, nullptr);
    }
};

TEST_F(BounceAnimationTest, EveryPathRunsFromEdgeToEdgeOfTheReachableArea)
{
    // The limits hold for the ball's top left corner: 240 - 40 = 200 across and 320 - 40 = 280
    // down.
    const int right = 200;
    const int bottom = 280;
    auto onEdge = [&](int x, int y) {
        bool inside = x >= 0 && x <= right && y >= 0 && y <= bottom;
        return inside && (x == 0 || x == right || y == 0 || y == bottom);
    };
    BounceAnimation bounce(ball);
    EXPECT_EQ(bounce.x0, 0);
    EXPECT_EQ(bounce.y0, 0);
    EXPECT_TRUE(onEdge(bounce.x1, bounce.y1));
    // Counted so that the loop cannot pass without a single path that leaves the top or bottom.
    int flipsToSides = 0;
    for (int path = 0; path < 200; ++path) {
        int endX = bounce.x1;
        int endY = bounce.y1;
        // A corner counts as top or bottom here, so from 0,0 the next path must end on the left or
        // right side.
        bool fromTopOrBottom = endY == 0 || endY == bottom;
        ASSERT_TRUE(bounce.selectPath());
        ASSERT_EQ(bounce.x0, endX) << "a path starts where the last one ended";
        ASSERT_EQ(bounce.y0, endY);
        ASSERT_TRUE(onEdge(bounce.x1, bounce.y1)) << bounce.x1 << "," << bounce.y1;
        if (fromTopOrBottom) {
            ASSERT_TRUE(bounce.x1 == 0 || bounce.x1 == right) << "from the top or bottom to a side";
            ++flipsToSides;
        } else {
            ASSERT_TRUE(bounce.y1 == 0 || bounce.y1 == bottom) << "from a side to the top or bottom";
        }
        ASSERT_EQ(bounce.duration, 1000u);
        ASSERT_EQ(bounce.fps, 30u);
        ASSERT_EQ(bounce.delay, 0u);
    }
    EXPECT_GT(flipsToSides, 0);
}

TEST_F(BounceAnimationTest, AControlLargerThanItsContainerKeepsToTheCorner)
{
    Control* wide = Control::createControl(CONTROL_BASE, "wide", 0, 0, 300, 400, box, nullptr, -1);
    ASSERT_NE(wide, nullptr);
    // The plain difference would give limits of 240 - 300 = -60 and 320 - 400 = -80. They are held
    // at 0, so no path leads to a negative place.
    BounceAnimation bounce(wide);
    for (int path = 0; path < 20; ++path) {
        ASSERT_TRUE(bounce.selectPath());
        EXPECT_EQ(bounce.x1, 0);
        EXPECT_EQ(bounce.y1, 0);
    }
}

TEST_F(BounceAnimationTest, WithoutAContainerThereIsNoPath)
{
    auto loose = std::make_unique<Control>();
    BounceAnimation bounce(loose.get());
    EXPECT_FALSE(bounce.selectPath());
    BounceAnimation none(nullptr);
    EXPECT_FALSE(none.selectPath());
}

TEST_F(BounceAnimationTest, TheEndOfAPathStartsTheNextOneAtOnce)
{
    auto* bounce = new BounceAnimation(ball);
    ASSERT_TRUE(ball->addAnimation(bounce));
    EXPECT_GT(ball->renderControl(&dc, ANIMATION_BOUNCE), 0);
    int firstEndX = bounce->x1;
    int firstEndY = bounce->y1;
    // A path lasts 1000 ms, so the next render finds it finished. That render places the end
    // point, selects the following path and queues the bounce bit, and its answer of 1 asks for
    // another render in 1 ms.
    advance(1000);
    EXPECT_EQ(ball->renderControl(&dc, 0), 1) << "render again at once";
    EXPECT_EQ(ball->getRelX(), firstEndX);
    EXPECT_EQ(ball->getRelY(), firstEndY);
    EXPECT_EQ(bounce->x0, firstEndX);
    EXPECT_FALSE(bounce->running);
    EXPECT_GT(ball->renderControl(&dc, 0), 0) << "the queued bit starts the next path";
    EXPECT_TRUE(bounce->running);
}

} // namespace
