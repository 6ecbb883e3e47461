/*
 * Draws two kinds of progress bar onto a test surface and compares pixels, picture positions and
 * the delay that each render asks for. The plain bar is checked by the colours on both sides of
 * its foreground edge. The animated bar runs on a clock that the tests advance by hand, so its two
 * pieces are expected at exact places. Draws and clock steps build on one another, so their order
 * within a test matters.
 */
#include "CylonProgressBar.h"
#include "MoveAnimation.h"
#include "ProgressBar.h"
#include "WidgetTestSupport.h"

using widget_testing::colorAt;
using widget_testing::WidgetTest;

namespace {

using ProgressBarTest = WidgetTest;

// The colour each picture shows at one of its pixels.
plat::Color pictureColor(ImageType type, int x, int y)
{
    // The unique_ptr takes over the picture, so each call loads one and frees it after the pixel
    // is read.
    std::unique_ptr<Image> image(ImageManager::getImage(type));
    return plat::colorOf(image->getBitmap()->hBitmap->row(y)[x]);
}

TEST_F(ProgressBarTest, TheForegroundCoversThePercentageFromTheLeft)
{
    auto* bar = make<ProgressBar>(CONTROL_PROGRESS_BAR, 20, 100, 200, 30);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getHeight(), 6) << "the height of the foreground picture";
    const plat::Color front = pictureColor(IMAGE_PROGRESS_FG, 100, 3);
    const plat::Color back = pictureColor(IMAGE_PROGRESS_BG, 100, 3);
    // With equal colours the comparisons below could not tell foreground from background.
    ASSERT_NE(front, back);
    struct Case {
        int percent;
        bool accepted;
        int covered; // pixels of foreground from the left
    };
    // The rows run in order on one bar. The refused 101 and -1 expect 200 covered pixels because
    // the accepted 100 before them must stay in force.
    const Case cases[] = {{0, true, 0}, {50, true, 100}, {100, true, 200}, {101, false, 200},
                          {-1, false, 200}, {25, true, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(bar->setPercent(c.percent), c.accepted);
        EXPECT_EQ(draw(*bar), 0);
        // Looks at the last foreground pixel and the first one after it. At 50 percent these are x
        // = 119 and x = 120. At 0 or 100 percent one of the two lies outside the bar and is
        // skipped.
        for (int x : {20 + c.covered - 1, 20 + c.covered}) {
            if (x < 20 || x >= 220)
                continue;
            EXPECT_EQ(colorAt(surface, x, 103) == front, x < 20 + c.covered) << x;
        }
        EXPECT_EQ(surface.row(103)[220], background) << "nothing past the bar";
    }
}

TEST_F(ProgressBarTest, PicturesFollowTheBar)
{
    auto* bar = make<ProgressBar>(CONTROL_PROGRESS_BAR, 20, 100, 200, 6);
    bar->setPercent(100);
    bar->setPosition(10, 200, false);
    draw(*bar);
    // Column 11, row 203 is pixel (1, 3) of a bar now at (10, 200).
    EXPECT_EQ(colorAt(surface, 11, 203), pictureColor(IMAGE_PROGRESS_FG, 1, 3));
    EXPECT_EQ(surface.row(103)[21], background);

    ProgressBar loose;
    EXPECT_FALSE(loose.create()) << "no container for its pictures";
    EXPECT_EQ(loose.render(&dc, 0), -1);
    // 50 is in range, so the refusal comes from the missing pictures.
    EXPECT_FALSE(loose.setPercent(50));
}

struct CylonTest : WidgetTest {
    CylonProgressBar* cylon = nullptr;
    int piece = 0;

    void SetUp() override
    {
        WidgetTest::SetUp();
        // The bar spans x = 20 to 220 with its middle at 120. The left piece starts with its right
        // side on the middle, the right piece with its left side there.
        cylon = make<CylonProgressBar>(CONTROL_CYLON_PROGRESS_BAR, 20, 150, 200, 10);
        ASSERT_NE(cylon, nullptr);
        piece = cylon->getLeftImage()->getWidth();
    }
};

TEST_F(CylonTest, PiecesStartAtTheMiddleAndEndAtTheEdges)
{
    EXPECT_EQ(cylon->getLeftStartX(), 20 + 100 - piece);
    EXPECT_EQ(cylon->getRightStartX(), 120);
    EXPECT_EQ(cylon->getLeftEndX(), 20);
    EXPECT_EQ(cylon->getRightEndX(), 220 - cylon->getRightImage()->getWidth());
    struct Case {
        long at; // after the pass began
        int left;
        int right;
    };
    // A pass lasts 1000 ms, so at 500 ms each piece has covered half of its 100 - piece pixels.
    const Case cases[] = {{0, 20 + 100 - piece, 120}, {500, 20 + (100 - piece) / 2, 120 + (100 - piece) / 2}};
    long now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // The rows hold times since the start of the pass, while advance() takes a difference.
        advance(c.at - now);
        now = c.at;
        EXPECT_GT(draw(*cylon), 0);
        EXPECT_EQ(cylon->getLeftImage()->getRelX(), c.left);
        EXPECT_EQ(cylon->getRightImage()->getRelX(), c.right);
        EXPECT_EQ(cylon->getLeftImage()->getRelY(), 150);
    }
}

TEST_F(CylonTest, TheFirstPassRunsAtEightFramesASecondAndLaterOnesAtTen)
{
    EXPECT_EQ(draw(*cylon), 250) << "two frames of 125 ms";
    advance(130);
    // The delay counts from the frame's start, not from the draw: the frame began at 125, and 125
    // + 250 - 130 = 245.
    EXPECT_EQ(draw(*cylon), 245);
    advance(1000 - 130);
    EXPECT_EQ(draw(*cylon), 1) << "the pass has ended: render again at once";
    EXPECT_EQ(cylon->getLeftImage()->getRelX(), 20) << "the last frame reached the edge";
    EXPECT_EQ(cylon->getLeftAnimation()->fps, 10u);
    // The draw that ends a pass already prepares the next one, yet the picture stays at the edge
    // until the following draw.
    EXPECT_EQ(cylon->getLeftAnimation()->x0, cylon->getLeftStartX());
    EXPECT_EQ(draw(*cylon), 200) << "two frames of 100 ms";
    EXPECT_EQ(cylon->getLeftImage()->getRelX(), cylon->getLeftStartX());
    advance(450);
    // At 450 ms the frame that began at 400 is showing, so 400 + 200 - 450 = 150.
    EXPECT_EQ(draw(*cylon), 150);
}

TEST_F(CylonTest, AfterStopTheNextRenderStartsFromTheMiddle)
{
    draw(*cylon);
    advance(600);
    draw(*cylon);
    ASSERT_LT(cylon->getLeftImage()->getRelX(), cylon->getLeftStartX());
    cylon->stop();
    EXPECT_FALSE(cylon->getLeftAnimation()->running);
    // The first draw after a stop only sets up the new pass. The second one shows the pieces at
    // the middle.
    EXPECT_EQ(draw(*cylon), 1);
    EXPECT_GT(draw(*cylon), 0);
    EXPECT_EQ(cylon->getLeftImage()->getRelX(), cylon->getLeftStartX());
    EXPECT_EQ(cylon->getRightImage()->getRelX(), cylon->getRightStartX());
}

TEST_F(CylonTest, MovingTheBarRestartsItsPassAtTheNewPlace)
{
    draw(*cylon);
    advance(300);
    cylon->setPosition(0, 40, false);
    EXPECT_EQ(cylon->getRelX(), 0);
    EXPECT_EQ(cylon->getLeftStartX(), 100 - piece);
    EXPECT_EQ(cylon->getRightEndX(), 200 - cylon->getRightImage()->getWidth());
    EXPECT_GT(draw(*cylon), 0);
    EXPECT_EQ(cylon->getLeftImage()->getRelX(), 100 - piece);
    EXPECT_EQ(cylon->getLeftImage()->getRelY(), 40);
    // A move restarts the pass at the later rate of ten frames, not at the eight of the first
    // pass.
    EXPECT_EQ(cylon->getLeftAnimation()->fps, 10u);
    EXPECT_TRUE(ink({0, 40, 200, 50}));
    EXPECT_FALSE(ink({200, 40, 240, 50})) << "nothing past the bar";
}

} // namespace
