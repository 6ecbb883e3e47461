#include "Font.h"
#include "ListBox.h"
#include "MarqueeAnimation.h"
#include "WidgetTestSupport.h"

using widget_testing::colorAt;
using widget_testing::pictureAt;
using widget_testing::WidgetTest;

namespace {

struct ListBoxTest : WidgetTest {
    ListBox* list = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        list = make<ListBox>(CONTROL_LIST_BOX, 20, 50, 200, 100);
        ASSERT_NE(list, nullptr);
    }
    int line() { return FontManager::getDefaultFont()->getHeight(); }
    void addItems(int count, ListBox& into)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(into.addItem("Item " + std::to_string(i), LISTBOX_POST_EVENT, 1026, i));
    }
    // Five items in rows of 20 with three of them visible between the arrows (10 high each).
    void fiveItemsThreeVisible()
    {
        ASSERT_TRUE(list->setFont("Verdana", 16, 0));
        list->setVerticalPadding(20 - line());
        list->setAutoScroll(true, 40, 80, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
        ASSERT_EQ(list->getVisibleCount(), 3);
        addItems(5, *list);
    }
    void press(const std::string& keys)
    {
        for (char key : keys)
            key == 'd' ? list->down() : list->up();
    }
};

TEST_F(ListBoxTest, TheWindowFollowsTheHighlightAndTheArrowsShowWhatIsHidden)
{
    fiveItemsThreeVisible();
    struct Case {
        const char* keys;
        int top;
        int highlight;
        bool upArrow;
        bool downArrow;
    };
    // The highlight counts rows within the window, so the selected item is top + highlight. "ddd"
    // reaches the last visible row after two steps and the third moves the window: 1 + 2 is item
    // 3. From item 4, "uuu" takes two steps inside the window and one that moves it, which leaves
    // top 1 and highlight 0. The up arrow shows when top is above 0, the down arrow when top + 3
    // is below 5.
    const Case cases[] = {
        {"", 0, 0, false, true},       {"u", 0, 0, false, true},     {"d", 0, 1, false, true},
        {"dd", 0, 2, false, true},     {"ddd", 1, 2, true, true},    {"dddd", 2, 2, true, false},
        {"ddddd", 2, 2, true, false},  {"ddddu", 2, 1, true, false}, {"dddduuu", 1, 0, true, true},
        {"dddduuuu", 0, 0, false, true},
    };
    const Bitmap& up = *list->getUpArrow()->getBitmap();
    const Bitmap& down = *list->getDownArrow()->getBitmap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Brings the list back to item 0 after the previous case; the window's top is at most 2,
        // so five presses are more than enough.
        list->setHighlightIndex(0);
        press("uuuuu");
        press(c.keys);
        EXPECT_EQ(list->getTopIndex(), c.top);
        EXPECT_EQ(list->getHighlightIndex(), c.highlight);
        ASSERT_NE(list->getCurrentItem(), nullptr);
        EXPECT_EQ(list->getCurrentItem()->value2, c.top + c.highlight);
        EXPECT_EQ(list->getViewItem(0)->value2, c.top);
        EXPECT_GE(draw(*list), 0);
        // Both arrows are flush with the right edge. The upper one ends at y 50, where the rows
        // begin, and the lower one starts at 110, below three rows of 20.
        EXPECT_EQ(pictureAt(surface, up, 20 + 200 - up.width, 50 - up.height), c.upArrow);
        EXPECT_EQ(pictureAt(surface, down, 20 + 200 - down.width, 50 + 60), c.downArrow);
    }
}

TEST_F(ListBoxTest, OnlyTheVisibleRowsAreDrawnWithTheHighlightInYellow)
{
    fiveItemsThreeVisible();
    list->setTextColor(255, 255, 255);
    list->setHlTextColor(0, 0, 0);
    // Items 1 to 3 are now in view and item 3 is highlighted, in the row from y 90 to 109.
    press("ddd");
    draw(*list);
    const plat::Color yellow = plat::rgb(255, 255, 0);
    EXPECT_EQ(surface.row(51)[21], background);
    EXPECT_EQ(surface.row(71)[21], background);
    EXPECT_EQ(colorAt(surface, 21, 91), yellow) << "the third row is highlighted";
    EXPECT_EQ(colorAt(surface, 218, 109), yellow);
    EXPECT_EQ(surface.row(111)[21], background) << "rows past the window are not drawn";
    EXPECT_TRUE(ink({20, 50, 220, 70})) << "the first visible row (item 1) has its text";
}

TEST_F(ListBoxTest, AHighlightPictureLiesBehindTheHighlightedRowOnly)
{
    ASSERT_TRUE(list->setHlImage(IMAGE_MAIN_MENU_FOCUS_PORTRAIT));
    list->setVerticalPadding(26 - line());
    addItems(3, *list);
    list->down();
    draw(*list);
    const Bitmap& highlight = *list->getHlImage()->getBitmap();
    EXPECT_FALSE(pictureAt(surface, highlight, 20, 50));
    // Rows are 26 high here, so the second starts at y 76 and the third at 102. The same pixel of
    // the picture, (2, 1), is looked for in both.
    EXPECT_EQ(colorAt(surface, 20 + 2, 50 + 26 + 1), plat::colorOf(highlight.hBitmap->row(1)[2]));
    EXPECT_NE(colorAt(surface, 20 + 2, 50 + 52 + 1), plat::colorOf(highlight.hBitmap->row(1)[2]));
}

TEST_F(ListBoxTest, AListWithoutScrollingKeepsItsEnds)
{
    addItems(3, *list);
    press("ddddd");
    EXPECT_EQ(list->getHighlightIndex(), 2);
    EXPECT_EQ(list->getCurrentItem()->value2, 2);
    press("uuuuu");
    EXPECT_EQ(list->getHighlightIndex(), 0);
    EXPECT_EQ(list->getTopIndex(), 0);
    // Index 3 is one past the last item; both lookups answer null for it.
    EXPECT_EQ(list->getViewItem(3), nullptr);
    EXPECT_EQ(list->getItem(3), nullptr);
}

TEST_F(ListBoxTest, AnEmptyListKeepsItsHighlightOnTheFirstRow)
{
    list->down();
    EXPECT_EQ(list->getHighlightIndex(), 0);
    EXPECT_EQ(list->getCurrentItem(), nullptr);
    list->up();
    EXPECT_EQ(list->getHighlightIndex(), 0);
    addItems(2, *list);
    EXPECT_EQ(list->getCurrentItem()->value2, 0);
    EXPECT_EQ(draw(*list), 0);
}

TEST_F(ListBoxTest, AHighlightRowIsTakenAsGiven)
{
    addItems(3, *list);
    for (int row : {-2, 7}) {
        SCOPED_TRACE(row);
        list->setHighlightIndex(row);
        EXPECT_EQ(list->getHighlightIndex(), row);
        EXPECT_EQ(list->getCurrentItem(), nullptr);
        EXPECT_EQ(draw(*list), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NE(colorAt(surface, 20 + 2, 50 + i * line() + 1), plat::rgb(255, 255, 0)) << "no row is highlighted";
    }
    list->setHighlightIndex(-2);
    list->up();
    EXPECT_EQ(list->getHighlightIndex(), 0) << "the first move brings it back to the rows";
}

// The scroll area counts its rows with the line height known when it is set up: rows of the
// padding alone before a font is set or an item added.
TEST_F(ListBoxTest, TheScrollAreaCountsRowsWithTheLineHeightKnownThen)
{
    list->setVerticalPadding(8);
    list->setAutoScroll(true, 0, 80 + 20, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
    EXPECT_EQ(list->getVisibleCount(), 10);
    ASSERT_TRUE(list->setFont("Verdana", 16, 0));
    list->setAutoScroll(true, 0, 80 + 20, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
    EXPECT_EQ(list->getVisibleCount(), 80 / (line() + 8));

    auto* filled = make<ListBox>(CONTROL_LIST_BOX, 0, 0, 100, 100);
    filled->setVerticalPadding(8);
    addItems(1, *filled);
    filled->setAutoScroll(true, 0, 80 + 20, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
    EXPECT_EQ(filled->getVisibleCount(), 80 / (line() + 8)) << "an item added measures the line";
}

TEST_F(ListBoxTest, DeletingItemsBringsTheHighlightBack)
{
    fiveItemsThreeVisible();
    press("dddd");
    list->deleteAllItems();
    EXPECT_EQ(list->getItems(), 0);
    EXPECT_EQ(list->getHighlightIndex(), 0);
    // Deleting resets the highlight but leaves the window's top where scrolling had put it, so the
    // lookup and the drawing below run on an empty list with a top of 2.
    EXPECT_EQ(list->getTopIndex(), 2);
    EXPECT_EQ(list->getCurrentItem(), nullptr);
    EXPECT_EQ(draw(*list), 0);
}

TEST_F(ListBoxTest, AnAutoCentredListSizesItselfToItsRows)
{
    list->setAutoCenter(true);
    list->setVerticalPadding(24 - line());
    list->setVerticalSpace(6);
    addItems(3, *list);
    // Three rows of 24 and the two gaps of 6 between them make 84; there is no gap after the last
    // row.
    EXPECT_EQ(list->getHeight(), 84);
    // The width becomes that of the screen, 240, which puts the left edge at 0.
    EXPECT_EQ(list->getWidth(), 240);
    EXPECT_EQ(list->getRelX(), 0);
    EXPECT_EQ(list->getRelY(), 320 / 2 - 84 / 2);

    // This list is not made through the fixture, so it belongs to no screen; the refused item must
    // not be counted either.
    ListBox loose;
    loose.setAutoCenter(true);
    EXPECT_FALSE(loose.addItem("nowhere", LISTBOX_NONE, 0, 0)) << "no screen to centre on";
    EXPECT_EQ(loose.getItems(), 0);
}

TEST_F(ListBoxTest, AnAutoCentredScrollingListCentresInItsScrollArea)
{
    list->setAutoCenter(true);
    ASSERT_TRUE(list->setFont("Verdana", 16, 0));
    list->setVerticalPadding(20 - line());
    list->setAutoScroll(true, 40, 100, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP); // area 50..130
    ASSERT_EQ(list->getVisibleCount(), 4);
    addItems(6, *list);
    EXPECT_EQ(list->getHeight(), 80) << "at most the visible rows";
    EXPECT_EQ(list->getRelY(), 50);
    EXPECT_EQ(list->getHeight(), 80);
}

TEST_F(ListBoxTest, TheScrollAreaHoldsWholeRows)
{
    struct Case {
        int between; // height between the arrows
        int row;     // line height plus padding; -1: no font at all (line height 0)
        int space;
        int visible; // -1: unchanged
    };
    const Case cases[] = {
        {80, 24, 6, 2}, {60, 20, 0, 3}, {59, 20, 0, 2}, {19, 20, 0, -1},
        {60, -1, 6, 11}, {60, -1, 0, -1}, {0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.between << " between arrows, rows " << c.row << ", gaps " << c.space);
        if (c.row < 0)
            FontManager::cleanup();
        auto* scrolling = make<ListBox>(CONTROL_LIST_BOX, 0, 0, 100, 100);
        EXPECT_EQ(scrolling->setFont("Verdana", 16, 0), c.row >= 0);
        scrolling->setVerticalPadding(c.row < 0 ? 0 : c.row - line());
        scrolling->setVerticalSpace(c.space);
        scrolling->setAutoScroll(true, 0, 200, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
        const int before = scrolling->getVisibleCount();
        scrolling->setAutoScroll(true, 0, c.between + 20, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
        EXPECT_EQ(scrolling->getVisibleCount(), c.visible < 0 ? before : c.visible);
        if (c.row < 0) {
            ASSERT_TRUE(FontManager::init(widget_testing::fontWindow()));
        }
    }
}

TEST_F(ListBoxTest, TheHighlightedTextScrollsAndStartsAgainWhenTheHighlightReturns)
{
    list->useMarquee(true, 200);
    ASSERT_TRUE(list->addItem("A programme title much longer than the width of its row", LISTBOX_NONE, 0, 0));
    ASSERT_TRUE(list->addItem("Short", LISTBOX_NONE, 0, 0));
    TextBox& row = *list->getItem(0)->textBox;
    EXPECT_GT(draw(*list), 0);
    MarqueeAnimation* marquee = row.getMarquee();
    ASSERT_NE(marquee, nullptr);
    EXPECT_TRUE(marquee->running);
    // Lets the text move on, so the picture saved below differs from one at the start of a pass.
    advance(600);
    draw(*list);
    plat::Surface scrolled = surface;

    list->down();
    draw(*list);
    EXPECT_FALSE(marquee->running) << "only the highlighted row scrolls";
    // Time passes while the marquee stands still; a start time kept from the first pass would
    // therefore not match below.
    advance(300);
    list->up();
    draw(*list);
    EXPECT_TRUE(marquee->running);
    EXPECT_EQ(marquee->start, Utils::getTime()) << "a new pass from the beginning";
    EXPECT_NE(scrolled.pixels, surface.pixels);
    EXPECT_FALSE(list->getItem(1)->textBox->getMarquee()) << "a text that fits never scrolls";
}

} // namespace
