#include "Font.h"
#include "ScrollListBox.h"
#include "ScrollText.h"
#include "Scrollable.h"
#include "TextBox.h"
#include "WidgetTestSupport.h"

using widget_testing::pictureAt;
using widget_testing::WidgetTest;

namespace {

// Fills its rectangle with one colour.
class Block : public Control {
public:
    // Fills its whole rectangle without any clipping of its own, so whatever is cut off in a test
    // was cut by the view.
    int render(plat::DeviceContext* hdc, unsigned long) override
    {
        plat::Brush brush(plat::rgb(0, 200, 0));
        hdc->fillRect(plat::Rect::ofSize(x, y, width, height), &brush);
        return 0;
    }
};

struct ScrollableTest : WidgetTest {
    Scrollable* view = nullptr;
    Block* child = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        view = make<Scrollable>(CONTROL_SCROLLABLE, 20, 10, 100, 200);
        ASSERT_NE(view, nullptr);
        child = new Block;
        child->name = "child";
        ASSERT_TRUE(screen.addControl(child));
        // A child of 300 by 300 in a view of 100 by 200 can scroll 200 pixels across and 100 down.
        // These two limits are the basis of the numbers in the tests below.
        child->setDimensions(300, 300);
        ASSERT_TRUE(view->setControl(child));
    }
};

TEST_F(ScrollableTest, StepsStayWithinTheChild)
{
    for (int i = 0; i < 20; ++i)
        view->down();
    EXPECT_EQ(view->getVPosition(), 100);
    view->down();
    EXPECT_EQ(view->getVPosition(), 100);
    EXPECT_EQ(view->getMaxVPosition(), 100);
    // Position 3 is less than one step from the top, so up() has to stop at 0 instead of going
    // negative.
    ASSERT_TRUE(view->setVPosition(3));
    view->up();
    EXPECT_EQ(view->getVPosition(), 0);
    for (int i = 0; i < 50; ++i)
        view->right();
    // Fifty steps of 5 pixels would be 250, which is past the limit of 200.
    EXPECT_EQ(view->getHPosition(), 200);
    view->left();
    EXPECT_EQ(view->getHPosition(), 195);
    view->setVScroll(false);
    view->down();
    EXPECT_EQ(view->getVPosition(), 0) << "vertical steps switched off";
}

TEST_F(ScrollableTest, PositionsAreClampedAndPercentagesRefusedOutsideTheirRange)
{
    struct Case {
        float percent;
        bool accepted;
        int position;
    };
    // Percentages refer to the scroll range of 100, so 33.3 gives the whole pixel 33. The refused
    // rows expect the position left by the row before them.
    const Case cases[] = {{50, true, 50}, {0, true, 0}, {100, true, 100}, {33.3f, true, 33},
                          {101, false, 33}, {-1, false, 33}};
    for (const Case& c : cases) {
        EXPECT_EQ(view->setVPositionByPercent(c.percent), c.accepted) << c.percent;
        EXPECT_EQ(view->getVPosition(), c.position) << c.percent;
    }
    // Pixel positions outside the range are accepted and clamped, unlike percentages, which are
    // refused.
    EXPECT_TRUE(view->setVPosition(500));
    EXPECT_EQ(view->getVPosition(), 100);
    EXPECT_TRUE(view->setHPosition(-5));
    EXPECT_EQ(view->getHPosition(), 0);
    EXPECT_TRUE(view->setHPositionByPercent(50));
    // Half of the horizontal range of 200.
    EXPECT_EQ(view->getHPosition(), 100);

    // Without a child there is no range to scroll in: the setters refuse and a step changes
    // nothing.
    Scrollable empty;
    EXPECT_FALSE(empty.setVPosition(1));
    EXPECT_FALSE(empty.setVPositionByPercent(50));
    EXPECT_FALSE(empty.setControl(nullptr));
    empty.down();
    EXPECT_EQ(empty.getVPosition(), 0);
}

// Automatic scrolling hides the manual switches but does not overwrite them. Once it is off, each
// direction reports its own setting again.
TEST_F(ScrollableTest, ScrolledByItsOwnerItReportsManualScrollingOff)
{
    EXPECT_TRUE(view->getVScroll());
    EXPECT_TRUE(view->getHScroll());
    view->setAutoScroll(true);
    EXPECT_FALSE(view->getVScroll());
    EXPECT_FALSE(view->getHScroll());
    view->setAutoScroll(false);
    view->setHScroll(false);
    EXPECT_TRUE(view->getVScroll());
    EXPECT_FALSE(view->getHScroll());
}

TEST_F(ScrollableTest, TheChildIsDrawnAtItsOffsetAndCutToTheView)
{
    ASSERT_TRUE(view->setVPosition(40));
    ASSERT_TRUE(view->setHPosition(15));
    EXPECT_EQ(draw(*view), 0);
    EXPECT_EQ(child->getX(), 20 - 15);
    EXPECT_EQ(child->getY(), 10 - 40);
    // The local variable hides the fixture's ink() from its own initializer, so the call needs
    // this->.
    auto ink = this->ink({0, 0, 240, 320});
    ASSERT_TRUE(ink);
    // Moved to (5, -30), the child still covers the whole view, so the painted area must be
    // exactly the view's rectangle.
    EXPECT_EQ(*ink, plat::Rect::ofSize(20, 10, 100, 200));
    EXPECT_EQ(view->render(&dc, 0), 0);
    Scrollable empty;
    // A view without a child has nothing to draw, and that counts as success.
    EXPECT_EQ(empty.render(&dc, 0), 0);
}

struct ScrollTextTest : WidgetTest {
    ScrollText* scroll = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        scroll = make<ScrollText>(CONTROL_SCROLL_TEXT, 10, 20, 200, 200);
        ASSERT_NE(scroll, nullptr);
        ASSERT_NE(scroll->getTextBox(), nullptr);
    }
    // Gives a bar its six pictures, three for the track and three for the slider. It returns void
    // because fatal assertions can only be used in functions that do.
    void pieces(ScrollableEx& bar)
    {
        ASSERT_TRUE(bar.setScrollBarTopImage(IMAGE_CHECK_BOX_UNCHECKED));
        ASSERT_TRUE(bar.setScrollBarMiddleImage(IMAGE_GUIDE_SLICE));
        ASSERT_TRUE(bar.setScrollBarBottomImage(IMAGE_CHECK_BOX_CHECKED));
        ASSERT_TRUE(bar.setScrollSliderTopImage(IMAGE_ARROW_DOWN));
        ASSERT_TRUE(bar.setScrollSliderMiddleImage(IMAGE_GUIDE_SLICE_HL));
        ASSERT_TRUE(bar.setScrollSliderBottomImage(IMAGE_ARROW_UP));
    }
    // Lines of a 20-pixel font, so the text is 20 times that high.
    void lines(int count)
    {
        ASSERT_TRUE(scroll->setFont("Verdana", 20, 0));
        // The first line is already in the text, so the loop adds count - 1 more.
        std::string text = "line";
        for (int i = 1; i < count; ++i)
            text += "\nline";
        scroll->setText(text);
    }
};

TEST_F(ScrollTextTest, ATextThatFitsHasNoBar)
{
    pieces(*scroll);
    lines(3);
    EXPECT_TRUE(scroll->setUpControl());
    EXPECT_FALSE(scroll->ishaveBar());
    // When all the text fits, it is at its top and its bottom at once.
    EXPECT_TRUE(scroll->isTop());
    EXPECT_TRUE(scroll->isBottom());
    EXPECT_EQ(draw(*scroll), 0);
    // The view ends at x = 210, so this strip includes the place where a bar would stand.
    EXPECT_FALSE(ink({190, 0, 240, 320})) << "no bar at the right";
    EXPECT_TRUE(ink({10, 20, 190, 220})) << "the text";
}

TEST_F(ScrollTextTest, TheBarIsWorkedOutFromTheTextAndTheStep)
{
    pieces(*scroll);
    lines(30);
    ASSERT_TRUE(scroll->setVStep(10));
    ASSERT_TRUE(scroll->setUpControl());
    EXPECT_EQ(scroll->getTextBox()->getHeight(), 600);
    EXPECT_TRUE(scroll->ishaveBar());
    // The text is 600 high and the view 200, which leaves 400 pixels to scroll in steps of 10.
    EXPECT_EQ(scroll->getSteps(), 40);
    EXPECT_EQ(scroll->getTapStep(), 18);
    EXPECT_EQ(scroll->getBarHeight(), 200);
    EXPECT_EQ(scroll->getSliderHeight(), 64);
    // Forty steps of 3.3 pixels move the slider by 132. With its own height of 64 that makes 196
    // of the bar's 200 pixels.
    EXPECT_FLOAT_EQ(scroll->getStepPixels(), 3.3f);
    ASSERT_NE(scroll->getBarImage(), nullptr);
    EXPECT_EQ(scroll->getBarImage()->getBitmap()->height, 200);
    EXPECT_EQ(scroll->getSliderImage()->getBitmap()->height, 64);
}

TEST_F(ScrollTextTest, KeysAndTapsMoveTheTextAndTheSliderTogether)
{
    pieces(*scroll);
    lines(30);
    scroll->setVStep(10);
    ASSERT_TRUE(scroll->setUpControl());
    EXPECT_EQ(draw(*scroll), 0);
    EXPECT_TRUE(scroll->isTop());
    EXPECT_FALSE(scroll->isBottom());
    const Bitmap& slider = *scroll->getSliderImage()->getBitmap();
    // The bar stands flush with the right edge of the view, and the slider is drawn 1 pixel in and
    // 2 pixels down from the bar's corner.
    const int barX = 10 + 200 - scroll->getBarImage()->getBitmap()->width;
    EXPECT_TRUE(pictureAt(surface, slider, barX + 1, 20 + 2));

    // Steps made through the base type must still reach the scroll text's own handling, or the
    // step count would not follow the position.
    Scrollable& keys = *scroll;
    keys.down();
    keys.down();
    EXPECT_EQ(scroll->getVPosition(), 20);
    EXPECT_EQ(scroll->getStepCount(), 2);
    draw(*scroll);
    // The slider's offset is cut to whole pixels: two steps are 6.6, so it is drawn 6 lower.
    EXPECT_TRUE(pictureAt(surface, slider, barX + 1, 20 + 2 + static_cast<int>(2 * 3.3f)));
    keys.up();
    EXPECT_EQ(scroll->getStepCount(), 1);

    // The slider's middle is at 20 + 2 + 3.3 + 32: a tap above it goes back, below it on.
    scroll->setStepCount(20 + 2 + 3 + 31);
    // One step less a tap's 18 would be negative, so the count stops at 0.
    EXPECT_EQ(scroll->getStepCount(), 0);
    EXPECT_EQ(scroll->getVPosition(), 0);
    scroll->setStepCount(150);
    EXPECT_EQ(scroll->getStepCount(), 18);
    EXPECT_EQ(scroll->getVPosition(), 180);
    scroll->setStepCount(150);
    // After 18 steps the slider's middle is at 20 + 2 + 59.4 + 32 = 113.4, still above the tap, so
    // the same tap goes forward again. After 36 steps it is at 172.8, and the third tap goes back.
    EXPECT_EQ(scroll->getStepCount(), 36);
    scroll->setStepCount(150);
    EXPECT_EQ(scroll->getStepCount(), 18) << "the slider has passed the tap";
    scroll->setStepCount(215);
    scroll->setStepCount(215);
    // The two taps lead from 18 to 36 and then to 54, which is cut to the 40 steps there are.
    EXPECT_EQ(scroll->getStepCount(), 40);
    EXPECT_EQ(scroll->getVPosition(), 400);
    draw(*scroll);
    EXPECT_TRUE(scroll->isBottom());
}

// A tap moves the control's height in steps less two; a control under three steps high has
// none to move, and one under two steps high does not move against the tap.
TEST_F(ScrollTextTest, ATapMovesTheControlsHeightInStepsLessTwo)
{
    pieces(*scroll);
    lines(30);
    ASSERT_TRUE(scroll->setVStep(10));
    const struct {
        int height;
        int tapStep;
    } cases[] = {{200, 18}, {40, 2}, {29, 0}, {15, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        scroll->setDimensions(200, c.height);
        ASSERT_TRUE(scroll->setUpControl());
        EXPECT_EQ(scroll->getTapStep(), c.tapStep);
    }
    scroll->setStepCount(1000);
    scroll->setStepCount(-1000);
    EXPECT_EQ(scroll->getStepCount(), 0);
    EXPECT_EQ(scroll->getVPosition(), 0);
}

TEST_F(ScrollTextTest, TheBarTakesTapsOnlyOnItself)
{
    pieces(*scroll);
    lines(30);
    scroll->setVStep(10);
    scroll->setMargins(0, 4, 6, 6);
    ASSERT_TRUE(scroll->setUpControl());
    const int right = 10 + 200 - 4;
    const int left = right - scroll->getBarImage()->getBitmap()->width;
    struct Case {
        int x, y;
        bool inside;
    };
    // Both side columns count as inside, but the top and bottom limits do not. The 6-pixel margins
    // leave 188 rows from y = 26, so 27 to 213 are accepted while 26 and 214 are refused.
    const Case cases[] = {{left, 27, true},   {right, 27, true},      {left - 1, 27, false}, {right + 1, 27, false},
                          {left, 26, false},  {left, 20 + 6 + 187, true}, {left, 20 + 6 + 188, false}};
    for (const Case& c : cases)
        EXPECT_EQ(scroll->isInScrollBarBounds(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(ScrollTextTest, TheBarNeedsItsPiecesAndAStep)
{
    lines(30);
    EXPECT_FALSE(scroll->setUpControl()) << "no pieces";
    // Setup failed after the text was found to need a bar, so rendering reports an error instead
    // of drawing the text without one.
    EXPECT_EQ(scroll->render(&dc, 0), -1) << "a bar in use but not made";
    pieces(*scroll);
    // The pictures are now present, so this failure comes from the step: a step of 0 gives no step
    // count.
    scroll->setVStep(0);
    EXPECT_FALSE(scroll->setUpControl());
}

TEST_F(ScrollTextTest, ATextBarelyTallerThanTheViewHasNoStepsToDivideBy)
{
    pieces(*scroll);
    ASSERT_TRUE(scroll->setFont("Verdana", 201, 0));
    scroll->setText("tall");
    scroll->setVStep(10);
    ASSERT_TRUE(scroll->setUpControl());
    EXPECT_EQ(scroll->getSteps(), 0);
    EXPECT_EQ(scroll->getStepPixels(), 0.0f);
    EXPECT_EQ(draw(*scroll), 0);
}

TEST_F(ScrollTextTest, TwoScrollTextsKeepTheirOwnChildrenAndPieces)
{
    auto* other = make<ScrollText>(CONTROL_SCROLL_TEXT, 10, 20, 200, 200);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->getTextBox(), scroll->getTextBox());
    // Both text boxes are on the same screen, so looking one up by name finds the right one only
    // if their names differ.
    EXPECT_EQ(screen.getControl(scroll->getTextBox()->name), scroll->getTextBox());
    pieces(*scroll);
    pieces(*other);
    lines(30);
    other->setText("other");
    EXPECT_EQ(scroll->getText().substr(0, 4), "line");
    EXPECT_EQ(other->getText(), "other");
    ASSERT_TRUE(scroll->setUpControl());
    EXPECT_EQ(draw(*scroll), 0);

    ASSERT_TRUE(scroll->create()) << "a second create replaces the child";
    EXPECT_EQ(scroll->getText(), "");
    // The new text box must also become the scrolled control, or the view would keep pointing at
    // the replaced one.
    EXPECT_EQ(scroll->getControl(), scroll->getTextBox());
}

// Builds on the text fixture to reuse pieces(), so an unused ScrollText is on the screen in these
// tests as well.
struct ScrollListBoxTest : ScrollTextTest {
    ScrollListBox* scrollList = nullptr;

    void SetUp() override
    {
        ScrollTextTest::SetUp();
        scrollList = make<ScrollListBox>(CONTROL_SCROLL_LIST_BOX, 10, 20, 200, 100);
        ASSERT_NE(scrollList, nullptr);
        ASSERT_NE(scrollList->getListBox(), nullptr);
        ASSERT_TRUE(scrollList->setFont("Verdana", 16, 0));
        ASSERT_EQ(scrollList->getListBox()->getLineHeight(), 16);
    }
    void items(int count)
    {
        // The item's number is also stored as its value, which lets a test tell from
        // getCurrentItem() which row is current.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(scrollList->addItem("Channel " + std::to_string(i), LISTBOX_NONE, i, 0));
    }
};

TEST_F(ScrollListBoxTest, TheViewShrinksToWholeRows)
{
    pieces(*scrollList);
    items(10);
    ASSERT_TRUE(scrollList->setUpControl());
    EXPECT_TRUE(scrollList->ishaveBar());
    // Six rows of 16 pixels fit into 100, and the height drops to 96 so that no row is cut. Ten
    // items less the six visible leave four steps of one row each.
    EXPECT_EQ(scrollList->getHeight(), 96);
    EXPECT_EQ(scrollList->getViewableItems(), 6);
    EXPECT_EQ(scrollList->getSteps(), 4);
    EXPECT_EQ(scrollList->getSliderHeight(), 58);
    EXPECT_EQ(scrollList->getVStep(), 16);
    EXPECT_EQ(scrollList->getListBox()->getHeight(), 160);
    EXPECT_FLOAT_EQ(scrollList->getStepPixels(), (96 - 58) / 4.0f);
    EXPECT_EQ(draw(*scrollList), 0);
}

TEST_F(ScrollListBoxTest, TheWindowFollowsTheHighlightedItem)
{
    pieces(*scrollList);
    items(10);
    ASSERT_TRUE(scrollList->setUpControl());
    Scrollable& keys = *scrollList;
    for (int i = 0; i < 5; ++i)
        keys.down();
    // Rows 0 to 5 are visible at first, so the highlight can go down to row 5 before anything
    // scrolls. Row 6 then moves the window by one row of 16 pixels.
    EXPECT_EQ(scrollList->getHighlightItem(), 5);
    EXPECT_EQ(scrollList->getStepCount(), 0);
    EXPECT_EQ(scrollList->getVPosition(), 0);
    keys.down();
    EXPECT_EQ(scrollList->getStepCount(), 1);
    EXPECT_EQ(scrollList->getVPosition(), 16);
    for (int i = 0; i < 10; ++i)
        keys.down();
    // Ten more steps from row 6 would pass the end, so the highlight stops at row 9 and the window
    // at 4 * 16 = 64.
    EXPECT_EQ(scrollList->getHighlightItem(), 9);
    EXPECT_EQ(scrollList->getStepCount(), 4);
    EXPECT_EQ(scrollList->getVPosition(), 64);
    EXPECT_EQ(scrollList->getCurrentItem()->value1, 9);
    for (int i = 0; i < 9; ++i)
        keys.up();
    EXPECT_EQ(scrollList->getStepCount(), 0);
    EXPECT_EQ(scrollList->getVPosition(), 0);
    EXPECT_EQ(scrollList->getCurrentItem()->value1, 0);
}

TEST_F(ScrollListBoxTest, AHighlightIsTakenAsGiven)
{
    items(3);
    for (int index : {-1, 7}) {
        scrollList->setHighlightIndex(index);
        EXPECT_EQ(scrollList->getHighlightItem(), index);
        EXPECT_EQ(scrollList->getListBox()->getHighlightIndex(), index);
        EXPECT_EQ(scrollList->getCurrentItem(), nullptr);
    }
}

TEST_F(ScrollListBoxTest, AShortListOrNoFontNeedsNoBar)
{
    items(3);
    // Setup succeeds without any bar pictures, because three rows take 48 of the 100 pixels and no
    // bar is needed.
    EXPECT_TRUE(scrollList->setUpControl());
    EXPECT_FALSE(scrollList->ishaveBar());
    EXPECT_TRUE(scrollList->isTop() && scrollList->isBottom());

    // The fonts go only after the first list has been checked. The list made next finds none, so
    // it has no row height and must report 0 visible rows instead of dividing by it.
    FontManager::cleanup();
    auto* fontless = make<ScrollListBox>(CONTROL_SCROLL_LIST_BOX, 0, 0, 100, 100);
    ASSERT_NE(fontless, nullptr);
    EXPECT_EQ(fontless->getViewableItems(), 0);
    EXPECT_TRUE(fontless->addItem("x", LISTBOX_NONE, 0, 0));
    EXPECT_TRUE(fontless->setUpControl());
    EXPECT_FALSE(fontless->ishaveBar());
}

} // namespace
