// The guide grid: moving the selection, cell geometry, choosing, and views outliving line-ups.
#include "GuideTestSupport.h"
#include "WidgetTestSupport.h"

#include "Events.h"
#include "GuideView.h"
#include "LogInfo.h"
#include "Logging.h"
#include "ScreenType.h"
#include "TextBox.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <array>
#include <map>
#include <memory>

using namespace guide_testing;
using widget_testing::WidgetTest;

namespace {

int epochNow() { return static_cast<int>(plat::epochSeconds()); }

std::vector<Entry> numbered(int n)
{
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({100 + i, "Channel " + std::to_string(i), 10 + i, false, true});
    return entries;
}

} // namespace

class GuideViewTest : public DeviceRootOn<WidgetTest> {
protected:
    void SetUp() override
    {
        DeviceRootOn::SetUp();
        Utils::setEpoch(epochNow);
        // Local time is UTC here.
        Utils::setSystime([](int seconds, SYSTEMTIME& t) {
            t.hour = seconds / 3600 % 24;
            t.minute = seconds / 60 % 60;
            t.second = seconds % 60;
        });
        ASSERT_TRUE(Guide::init());
        Guide::firstRender = true;
        view = make<GuideView>(CONTROL_GUIDE_VIEW, 0, 0, 240, 268);
        ASSERT_NE(view, nullptr);
        view->setGridSize(2, 6);
        view->setRowDimensions(57, 101, 172, 26);
        view->setHeaderDimensions(98, 8);
        view->setBreadcrumbDimensions(82, 15);
        view->setChannelWidth(18);
        view->setIconDimensions(33, 21);
        view->setIconOffsets(26, 23, 20, 20, 23, 26);
        view->setDescriptionDimensions(240, 48, 28);
        view->setLeftArrowDimensions(0, 258, 120, 10);
        view->setRightArrowDimensions(120, 258, 120, 10);
        view->setUpArrowDimensions(229, 105, 11, 74);
        view->setDownArrowDimensions(229, 179, 11, 74);
        start = epochNow();
    }
    void TearDown() override
    {
        Guide::cleanup();
        Utils::setEpoch(nullptr);
        Utils::setSystime(nullptr);
        DeviceRootOn::TearDown();
    }
    void show(int lineupId, const std::vector<Entry>& entries)
    {
        deliverLineup(lineupId, -1, entries);
        Guide::setLineupId(lineupId);
        Guide::setParentLineupId(-1);
    }
    GuideLineupView& position() { return *Guide::getLineupView(Guide::getLineupId()); }
    int drawn() { return draw(*view); }
    // The cells of one row of the last drawing.
    std::vector<GuideView::DrawnCell> row(int r)
    {
        std::vector<GuideView::DrawnCell> cells;
        for (const auto& c : view->getDrawnCells())
            if (c.row == r)
                cells.push_back(c);
        return cells;
    }

    // The skin picture a drawn bitmap is, or -1 for any other (a guide cell, a channel's icon).
    static int skinTypeOf(const Bitmap* bitmap)
    {
        for (int t = 0; t < IMAGE_TYPE_COUNT; ++t) {
            std::unique_ptr<Image> image(ImageManager::getImage(static_cast<ImageType>(t)));
            if (image && image->getBitmap() == bitmap)
                return t;
        }
        return -1;
    }
    const Bitmap& skin(ImageType type)
    {
        auto& image = skinImages[type];
        if (!image)
            image.reset(ImageManager::getImage(type));
        return *image->getBitmap();
    }
    // Whether the surface rows [top, bottom) show the picture drawn at (x, y) unchanged.
    bool bandAt(const Bitmap& picture, int x, int y, int top, int bottom) const
    {
        const plat::Surface& pixels = *picture.hBitmap;
        for (int sy = top; sy < bottom; ++sy)
            for (int column = 0; column < pixels.width; ++column)
                if ((surface.row(sy)[x + column] | 0xFF000000u) != (pixels.row(sy - y)[column] | 0xFF000000u))
                    return false;
        return true;
    }
    // The last drawing, one line per picture or box.
    std::vector<std::string> drawing() const
    {
        std::vector<std::string> lines;
        for (const auto& d : view->getDrawing()) {
            const std::string at = std::to_string(d.x) + "," + std::to_string(d.y);
            if (d.what == "picture") {
                const int t = skinTypeOf(d.bitmap);
                lines.push_back((t < 0 ? std::string("cell") : "skin " + std::to_string(t)) + " at " + at);
            } else {
                lines.push_back(d.what + " '" + d.text + "' at " + at + " " + std::to_string(d.width) + "x" +
                                std::to_string(d.height));
            }
        }
        return lines;
    }
    // The width of a text in the header's font.
    int headerTextWidth(const std::string& text)
    {
        TextBox probe;
        probe.setFont("Verdana", 10, 1);
        probe.setText(text);
        return probe.textWidth(&dc);
    }
    void frameAsTheGuideScreen()
    {
        ASSERT_TRUE(view->setFrame(IMAGE_FRAME_LEFT, IMAGE_FRAME_LEFT_ALPHA, IMAGE_FRAME_RIGHT,
                                   IMAGE_FRAME_RIGHT_ALPHA, IMAGE_FRAME_TOP, IMAGE_FRAME_TOP_ALPHA, IMAGE_FRAME_BOTTOM,
                                   IMAGE_FRAME_BOTTOM_ALPHA));
    }

    GuideView* view = nullptr;
    int start = 0;
    plat::MessageBoxRecorder boxes;
    std::map<ImageType, std::unique_ptr<Image>> skinImages;
};

TEST_F(GuideViewTest, TheSelectionMovesRoundARing)
{
    struct Case {
        const char* name;
        int entries;
        int row, top;
        std::function<void(GuideView&)> move;
        int expectRow, expectTop;
    };
    const Case cases[] = {
        {"3 in 6 rows: down from the third", 3, 2, 0, [](GuideView& v) { v.down(1); }, 0, 0},
        {"3 in 6 rows: up from the first", 3, 0, 0, [](GuideView& v) { v.up(1); }, 2, 0},
        {"20: down on the last row", 20, 5, 0, [](GuideView& v) { v.down(1); }, 5, 1},
        {"20: up on the first row", 20, 0, 0, [](GuideView& v) { v.up(1); }, 0, 19},
        {"20: down inside the rows", 20, 2, 7, [](GuideView& v) { v.down(1); }, 3, 7},
        {"20: page down", 20, 3, 16, [](GuideView& v) { v.down(6); }, 5, 2},
        {"20: down tap area", 20, 0, 0, [](GuideView& v) { v.checkArrows(230, 200); }, 5, 6},
        {"20: up tap area, border", 20, 0, 0, [](GuideView& v) { v.checkArrows(240, 105); }, 0, 14},
        {"20: digits 1 then 2", 20, 3, 0, [](GuideView& v) { v.addChannelInput(1); v.addChannelInput(2); }, 0, 2},
        {"20: tap on a row", 20, 0, 0, [](GuideView& v) { v.checkCells(100, 101 + 26 * 3 + 5); }, 3, 0},
        {"20: tap on the bottom border", 20, 0, 0, [](GuideView& v) { v.checkCells(100, 101 + 26 * 6); }, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(1, numbered(c.entries));
        position() = {c.row, c.top};
        ASSERT_GE(drawn(), 0);
        c.move(*view);
        EXPECT_EQ(position().selectedRow, c.expectRow);
        EXPECT_EQ(position().topIndex, c.expectTop);
        ASSERT_GE(drawn(), 0);
    }
}

TEST_F(GuideViewTest, DigitsAfterTwoSecondsStartANewNumber)
{
    show(1, numbered(20)); // numbers 10 to 29
    ASSERT_GE(drawn(), 0);
    view->addChannelInput(2);
    advance(2500);
    view->addChannelInput(1);
    EXPECT_EQ(view->getTypedNumber(), 1);
    EXPECT_EQ(position().topIndex, 0); // nearest 1 is 10, the first
    view->addChannelInput(5);
    EXPECT_EQ(view->getTypedNumber(), 15);
    EXPECT_EQ(position().topIndex, 5);
    // The typed number is shown for two seconds: the drawing asks to be drawn again then.
    const int delay = drawn();
    EXPECT_GT(delay, 0);
    EXPECT_LE(delay, 2000);
}

TEST_F(GuideViewTest, RowsAreCutIntoCellsAlongTheTimeAxis)
{
    show(1, numbered(3));
    // Row 0: one programme over the whole window; row 1: two programmes with a gap between;
    // row 2: nothing known.
    deliverDetail(1, 100, {{"Long", start - 600, 7200}}, "rtsp://a");
    deliverDetail(1, 101, {{"First", start, 900}, {"Second", start + 1800, 1800}}, "rtsp://b");
    position() = {2, 0};
    ASSERT_GE(drawn(), 0);
    const auto whole = row(0);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].text, "Long");
    EXPECT_EQ(whole[0].x, 57);
    EXPECT_EQ(whole[0].width, 172);
    // 172 pixels for 60 minutes: 15 minutes are 43 pixels, 30 minutes 86.
    const auto gap = row(1);
    ASSERT_EQ(gap.size(), 3u);
    EXPECT_EQ(gap[0].text, "First");
    EXPECT_EQ(gap[0].x, 57);
    EXPECT_EQ(gap[0].width, 42); // its right divider takes the last pixel
    EXPECT_EQ(gap[1].text, "Channel 1");
    EXPECT_EQ(gap[1].x, 57 + 43 + 1);
    EXPECT_EQ(gap[1].width, 41);
    EXPECT_EQ(gap[2].text, "Second");
    EXPECT_EQ(gap[2].x, 57 + 86 + 1);
    EXPECT_EQ(gap[2].width, 85);
    EXPECT_EQ(gap[2].end, start + 3600);
    const auto none = row(2);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, "Channel 2");
    EXPECT_EQ(none[0].type, CELL_SELECTED);
    EXPECT_EQ(view->getDescription(), "Channel 2\nloading...");
}

TEST_F(GuideViewTest, RightAndLeftWalkTheCellsAndScrollByOneColumn)
{
    show(1, numbered(1));
    deliverDetail(1, 100, {{"A", start, 1800}, {"B", start + 1800, 1800}, {"C", start + 3600, 1800}}, "rtsp://a");
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getSelectedProgram()->name, "A");
    view->right();
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getSelectedProgram()->name, "B");
    EXPECT_EQ(view->getViewStart(), start);
    view->right(); // the last cell of the window: scroll by exactly one column
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getViewStart(), start + 1800);
    EXPECT_EQ(view->getSelectedProgram()->name, "B");
    view->left();
    view->left();
    ASSERT_GE(drawn(), 0);
    // The window never starts before the current half hour.
    view->pageLeft();
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getViewStart(), start);
    EXPECT_EQ(view->getSelectedProgram()->name, "A");
    view->pageRight();
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getViewStart(), start + 3600);
    EXPECT_EQ(view->getSelectedProgram()->name, "C");
    const std::string description = view->getDescription();
    EXPECT_EQ(description.substr(0, 3), "C (");
}

TEST_F(GuideViewTest, ChoosingAPremiumChannelWithoutAPackageSaysSo)
{
    show(1, {{5, "Movies", 5, false, true, true}});
    ASSERT_GE(drawn(), 0);
    EXPECT_TRUE(view->select());
    ASSERT_FALSE(boxes.records().empty());
    EXPECT_EQ(boxes.records().back().text, "Sorry. There is no subscription information for this channel");
    EXPECT_EQ(Guide::getCurrentChannel(true)->channelId, 5);
    EXPECT_EQ(Guide::getLineupId(), 1); // stays in the guide
}

TEST_F(GuideViewTest, FoldersAndBackEntriesMoveBetweenLineups)
{
    show(0, {{7, "Folder", 1, true}});
    deliverLineup(7, 0, {{71, "Inside", 2}});
    ASSERT_GE(drawn(), 0);
    EXPECT_TRUE(view->select());
    EXPECT_EQ(Guide::getLineupId(), 7);
    EXPECT_EQ(Guide::getParentLineupId(), 0);
    EXPECT_TRUE(Guide::isNavigating());
    position() = {1, 0}; // "Back to Guide"
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getDescription(), "");
    EXPECT_TRUE(view->select());
    EXPECT_EQ(Guide::getLineupId(), 0);
    EXPECT_EQ(Guide::getParentLineupId(), -1);
}

// Keys can come faster than drawings: select chooses the entry under the cursor, not the one the
// last drawing highlighted.
TEST_F(GuideViewTest, SelectChoosesTheEntryUnderTheCursorBeforeTheNextDrawing)
{
    show(0, {{7, "First", 1, true}, {8, "Second", 2, true}, {9, "Third", 3, true}, {10, "Fourth", 4, true}});
    ASSERT_GE(drawn(), 0);
    ASSERT_EQ(view->getSelectedChannel()->id, 7);
    view->down(1);
    view->down(1);
    view->down(1);
    EXPECT_TRUE(view->select());
    EXPECT_EQ(Guide::getLineupId(), 10);
    EXPECT_EQ(Guide::getParentLineupId(), 0);
}

TEST_F(GuideViewTest, ATapOnTheSelectedCellTunesItAndElsewhereMovesTheSelection)
{
    show(1, numbered(2));
    deliverDetail(1, 100, {{"Now", start, 3600}}, "rtsp://zero");
    deliverDetail(1, 101, {{"Later", start, 3600}}, "rtsp://one");
    ASSERT_GE(drawn(), 0);
    EXPECT_TRUE(view->checkCells(120, 101 + 26 + 3)); // row 1: only moves
    EXPECT_EQ(position().selectedRow, 1);
    EXPECT_EQ(Guide::getCurrentChannel(false)->url, "");
    ASSERT_GE(drawn(), 0);
    EXPECT_TRUE(view->checkCells(120, 101 + 26 + 3)); // again: tunes
    EXPECT_EQ(Guide::getCurrentChannel(false)->url, "rtsp://one");
    EXPECT_FALSE(view->checkCells(10, 10)); // outside the grid
}

TEST_F(GuideViewTest, AViewOutlivesTheLineupItShowed)
{
    show(1, numbered(8));
    for (int i = 0; i < 8; ++i)
        deliverDetail(1, 100 + i, {{"Show", start, 1800}}, "rtsp://x");
    position() = {5, 40}; // saved under a larger list: clamped at the next drawing
    ASSERT_GE(drawn(), 0);
    EXPECT_LT(position().topIndex, 8);
    ASSERT_NE(view->getSelectedProgram(), nullptr);
    // A new answer replaces the line-up and deletes the selected entry with its programmes
    // while the view points at them (ASan sees any use of them).
    deliverLineup(1, -1, {{102, "Kept", 12}, {999, "New", 99}});
    EXPECT_EQ(view->getSelectedChannel(), nullptr);
    EXPECT_EQ(view->getSelectedProgram(), nullptr);
    EXPECT_EQ(view->getDescription(), "");
    EXPECT_FALSE(view->select());
    ASSERT_GE(drawn(), 0);
    // A reused entry is found again in the new line-up.
    GuideChannel* kept = view->getSelectedChannel();
    ASSERT_NE(kept, nullptr);
    deliverLineup(1, -1, {{kept->id, "Renamed", 12}, {999, "New", 99}});
    ASSERT_EQ(view->getSelectedChannel(), kept);
    EXPECT_EQ(kept->lineup, Guide::getLineup(1, -1));
    EXPECT_EQ(view->getDescription().substr(0, 7), "Renamed");
    deliverLineup(1, -1, {});
    EXPECT_EQ(view->getSelectedChannel(), nullptr);
    EXPECT_FALSE(view->select());
    EXPECT_GE(drawn(), 0); // no entries: no division by zero
    EXPECT_FALSE(view->down(1));
}

TEST_F(GuideViewTest, TheFirstDrawingOfARunAsksForNothing)
{
    show(1, numbered(3));
    ASSERT_GE(drawn(), 0);
    for (const auto& c : Guide::getLineup(1, -1)->channels)
        EXPECT_FALSE(c->fDetailPending);
    view->down(1);
    ASSERT_GE(drawn(), 0);
    EXPECT_TRUE(Guide::getLineup(1, -1)->getChannel(0)->fDetailPending);
}

// The selected cell's box is sized and placed before it takes its text: a name that fits the cell
// stands still, though it is wider than the box was before.
TEST_F(GuideViewTest, ASelectedNameThatFitsItsCellDoesNotScroll)
{
    show(1, {{100, "Evening News", 10, false, true}});
    position() = {0, 0};
    const plat::Rect cell = plat::Rect::ofSize(57, 101, 172, 26);
    auto pixelsOf = [this, &cell] {
        std::vector<uint32_t> seen;
        for (int y = cell.top; y < cell.bottom; ++y)
            seen.insert(seen.end(), surface.row(y) + cell.left, surface.row(y) + cell.right);
        return seen;
    };
    ASSERT_GE(drawn(), 0);
    ASSERT_EQ(row(0).size(), 1u);
    ASSERT_EQ(row(0)[0].type, CELL_SELECTED);
    const auto first = pixelsOf();
    advance(1000);
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(pixelsOf(), first);
}

// One frame of a two-row grid, in drawing order: the rows; the left frame and its shadow; each
// row's number box and icon; the top, right and bottom frames with their shadows; the header.
TEST_F(GuideViewTest, OneDrawingPutsItsPartsDownInOrderAtTheirPlaces)
{
    frameAsTheGuideScreen();
    view->setGridSize(2, 2);
    show(0, {{101, "News", 11}, {7, "Sports", -1, true}});
    ASSERT_GE(drawn(), 0);
    const int T = skin(IMAGE_FRAME_TOP).height;
    const int leftW = skin(IMAGE_FRAME_LEFT).width;
    const int rightX = 240 - skin(IMAGE_FRAME_RIGHT).width;
    const int bottomY = 268 - skin(IMAGE_FRAME_BOTTOM).height;
    auto iconX = [this](int offset, ImageType icon) { return offset + std::max(0, 33 - skin(icon).width) / 2; };
    auto at = [](int x, int y) { return " at " + std::to_string(x) + "," + std::to_string(y); };
    const std::string name = Guide::getLineup(0, -1)->name;
    const int midnightWidth = headerTextWidth("12:00");
    const int halfPastWidth = headerTextWidth("12:30");
    const std::vector<std::string> expected = {
        "cell" + at(57, 101),
        "cellHlText 'News'" + at(57, 101) + " 172x26",
        "cell" + at(57, 127),
        "cellText 'Sports'" + at(57, 127) + " 172x26",
        "skin 17" + at(0, T),
        "skin 18" + at(leftW, T),
        "channelNumber '11'" + at(0, 101) + " 18x26",
        "skin 9" + at(iconX(26, IMAGE_ICON_GENERIC), 102),
        "channelNumber ''" + at(0, 127) + " 18x26",
        "skin 7" + at(iconX(23, IMAGE_ICON_FOLDER), 128),
        "skin 21" + at(0, 0),
        "skin 19" + at(rightX, T),
        "skin 20" + at(rightX - skin(IMAGE_FRAME_RIGHT_ALPHA).width, T),
        "skin 22" + at(0, T),
        "skin 15" + at(0, bottomY),
        "skin 16" + at(0, bottomY - skin(IMAGE_FRAME_BOTTOM_ALPHA).height),
        "timeSlot '12:00'" + at(57, 98) + " 79x8",
        "timeSlot 'AM'" + at(57 + midnightWidth + 1, 98) + " 79x8",
        "timeSlot '12:30'" + at(57 + 86, 98) + " 79x8",
        "timeSlot 'AM'" + at(57 + 86 + halfPastWidth + 1, 98) + " 79x8",
        "breadcrumbs '" + name + "'" + at(0, 82) + " 240x15",
        "description '" + view->getDescription() + "'" + at(0, 28) + " 240x48",
    };
    EXPECT_EQ(drawing(), expected);
    // The frames lie over the rows (the header and boxes reach over their tops).
    EXPECT_TRUE(bandAt(skin(IMAGE_FRAME_RIGHT), rightX, T, 107, 153));
    EXPECT_TRUE(widget_testing::pictureAt(surface, skin(IMAGE_FRAME_BOTTOM), 0, bottomY));
}

// An icon that reaches under the right frame is covered by it: the icons come before that frame.
TEST_F(GuideViewTest, TheRightFrameCoversAnIconThatReachesUnderIt)
{
    frameAsTheGuideScreen();
    const int rightX = 240 - skin(IMAGE_FRAME_RIGHT).width;
    const int iconW = skin(IMAGE_ICON_FOLDER).width;
    view->setIconDimensions(iconW, 21);
    view->setIconOffsets(rightX, 0, 0, 0, 0, 0);
    show(0, {{7, "Sports", -1, true}});
    ASSERT_GE(drawn(), 0);
    EXPECT_TRUE(bandAt(skin(IMAGE_FRAME_RIGHT), rightX, skin(IMAGE_FRAME_TOP).height, 107, 123));
}

// A row of a gap, a programme and the rest of the window: 172 pixels for 60 minutes, so the
// 10-minute gap ends with its right divider at 85, the programme has its dividers at 86 and 142,
// and the last cell its left one at 143. The cell kind picks the dividers.
TEST_F(GuideViewTest, DividersFollowTheCellKind)
{
    struct Case {
        const char* name;
        Entry entry;
        bool selected;
        std::vector<CellType> cells;
        std::map<int, int> dividers; // x -> skin picture
    };
    const Entry normal{200, "Plain", 20, false, true};
    const Entry premium{200, "Movies", 20, false, true, true};
    const Entry audio{200, "Radio", 20, false, true, false, false, true};
    const Case cases[] = {
        {"normal", normal, false, {CELL_NORMAL, CELL_NORMAL, CELL_NORMAL}, {{85, 1}, {86, 2}, {142, 1}, {143, 2}}},
        {"premium", premium, false, {CELL_PREMIUM, CELL_PREMIUM, CELL_PREMIUM},
         {{85, 3}, {86, 4}, {142, 3}, {143, 4}}},
        {"selected", normal, true, {CELL_NORMAL, CELL_SELECTED, CELL_NORMAL}, {{85, 1}, {86, 2}, {142, 1}, {143, 2}}},
        {"selected premium", premium, true, {CELL_PREMIUM, CELL_SELECTED_PREMIUM, CELL_PREMIUM},
         {{85, 3}, {86, 6}, {142, 5}, {143, 4}}},
        {"audio only", audio, false, {CELL_AUDIO_ONLY, CELL_AUDIO_ONLY, CELL_AUDIO_ONLY}, {}},
        {"selected audio only", audio, true, {CELL_AUDIO_ONLY, CELL_SELECTED, CELL_AUDIO_ONLY}, {{86, 2}, {142, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row under test is the second: the header reaches into the first.
        show(1, {{201, "Other", 21, false, true}, c.entry});
        deliverDetail(1, 200, {{"Show", start + 600, 1200}}, "rtsp://a");
        position() = {c.selected ? 1 : 0, 0};
        Guide::setSelectedTime(start + 900, -1, -1);
        ASSERT_GE(drawn(), 0);
        std::vector<CellType> kinds;
        for (const auto& cell : row(1))
            kinds.push_back(cell.type);
        EXPECT_EQ(kinds, c.cells);
        // Each cell is drawn with the picture of its kind and width.
        for (const auto& cell : row(1)) {
            const Image* picture = ImageManager::getGuideCell(cell.width, cell.type);
            ASSERT_NE(picture, nullptr);
            const bool drawn = std::any_of(view->getDrawing().begin(), view->getDrawing().end(), [&](const auto& d) {
                return d.bitmap == picture->getBitmap() && d.x == cell.x && d.y == 127;
            });
            EXPECT_TRUE(drawn) << "the cell at " << cell.x;
        }
        std::map<int, int> dividers;
        for (const auto& d : view->getDrawing()) {
            const int t = d.what == "picture" && d.y == 127 ? skinTypeOf(d.bitmap) : -1;
            if (t >= IMAGE_DIVIDER_DARK_BLUE && t <= IMAGE_DIVIDER_LIGHT_PURPLE)
                dividers[d.x] = t;
        }
        EXPECT_EQ(dividers, c.dividers);
        for (const auto& [x, t] : c.dividers)
            EXPECT_TRUE(widget_testing::pictureAt(surface, skin(static_cast<ImageType>(t)), x, 127)) << x;
    }
}

// Each column's time on a 12-hour clock, then "AM" or "PM" one pixel right of its text.
TEST_F(GuideViewTest, TheHeaderWritesEachColumnsTimeWithAmOrPm)
{
    struct Case {
        int now; // seconds after midnight UTC
        const char* times[2];
        const char* halves[2];
    };
    const Case cases[] = {
        {10 * 60, {"12:00", "12:30"}, {"AM", "AM"}},
        {9 * 3600 + 5 * 60, {"9:00", "9:30"}, {"AM", "AM"}},
        {11 * 3600 + 40 * 60, {"11:30", "12:00"}, {"AM", "PM"}},
        {12 * 3600 + 59 * 60, {"12:30", "1:00"}, {"PM", "PM"}},
        {23 * 3600 + 45 * 60, {"11:30", "12:00"}, {"PM", "AM"}},
    };
    show(1, numbered(1));
    const int midnight = epochNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times[0]);
        clock.setEpochSeconds(midnight + c.now);
        ASSERT_GE(drawn(), 0);
        std::vector<std::string> header;
        for (const auto& d : view->getDrawing())
            if (d.what == "timeSlot")
                header.push_back(d.text + " " + std::to_string(d.x) + "," + std::to_string(d.y));
        auto line = [](const std::string& text, int x) { return text + " " + std::to_string(x) + ",98"; };
        const std::vector<std::string> expected = {
            line(c.times[0], 57),
            line(c.halves[0], 57 + headerTextWidth(c.times[0]) + 1),
            line(c.times[1], 57 + 86),
            line(c.halves[1], 57 + 86 + headerTextWidth(c.times[1]) + 1),
        };
        EXPECT_EQ(header, expected);
    }
}

// The breadcrumb line shows the line-up's name, or the number being typed for two seconds.
TEST_F(GuideViewTest, TheBreadcrumbShowsTheTypedNumberForTwoSeconds)
{
    show(1, numbered(20));
    const std::string name = Guide::getLineup(1, -1)->name;
    auto breadcrumb = [this] {
        for (const auto& d : view->getDrawing())
            if (d.what == "breadcrumbs")
                return d.text + " " + std::to_string(d.x) + "," + std::to_string(d.y) + " " + std::to_string(d.width) +
                       "x" + std::to_string(d.height);
        return std::string("none");
    };
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(breadcrumb(), name + " 0,82 240x15");
    view->addChannelInput(1);
    advance(500);
    view->addChannelInput(2);
    advance(1500);
    EXPECT_EQ(drawn(), 500); // drawn again when the typing ends
    EXPECT_EQ(breadcrumb(), "12 0,82 240x15");
    advance(500);
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(breadcrumb(), name + " 0,82 240x15");
}

// Right with no cell end known (the cell bounds are forgotten on leaving a line-up) moves the
// cursor to -1, which the guide does not store: the window does not scroll.
TEST_F(GuideViewTest, RightWithoutAKnownCellEndDoesNotScroll)
{
    show(0, {{7, "Folder", 1, true}});
    deliverLineup(7, 0, {{71, "Inside", 2, false, true}});
    deliverDetail(7, 71, {{"A", start, 1800}}, "rtsp://a");
    Guide::setLineupId(7);
    Guide::setParentLineupId(0);
    ASSERT_GE(drawn(), 0);
    ASSERT_TRUE(view->isGrid());
    EXPECT_TRUE(view->back());
    EXPECT_TRUE(view->right());
    EXPECT_EQ(view->getViewStart(), start);
    EXPECT_EQ(Guide::getSelectedTime(), start);
    ASSERT_GE(drawn(), 0);
    EXPECT_EQ(view->getViewStart(), start);
}

namespace {

// What reaches the main window: (message, wParam, lParam).
using Posted = std::vector<std::array<long long, 3>>;

Posted& posted()
{
    static Posted all;
    return all;
}

plat::LRESULT recordingProcedure(plat::HWND w, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (message >= EVENT_FIRST && message < EVENT_NONE)
        posted().push_back({message, static_cast<long long>(wParam), static_cast<long long>(lParam)});
    return plat::defWindowProc(w, message, wParam, lParam);
}

// The "screen.show" records of the client log.
std::vector<std::string> shownScreens()
{
    std::vector<std::string> values;
    for (int i = 0; i < Logging::getLogCount(); ++i)
        if (Logging::getLogInfo(i)->name == "screen.show")
            values.push_back(Logging::getLogInfo(i)->value);
    return values;
}

} // namespace

// Choosing a channel reports it, tells a playing stream that the channel changes, makes it the
// playing channel and shows it: by drawing again on the streaming screen, else by going there.
TEST_F(GuideViewTest, ChoosingAChannelReportsItAndChangesThePlayingChannel)
{
    struct Case {
        const char* name;
        int playing; // the entry playing, or -1 for none
        ScreenType screen;
        Posted events;
    };
    const Case cases[] = {
        {"from the streaming screen, another channel playing", 100, SCREEN_STREAMING,
         {{EVENT_CHANNEL_CHANGED, 3, 101}, {EVENT_RENDER, 0, 0}}},
        {"from the guide, another channel playing", 100, SCREEN_GUIDE,
         {{EVENT_CHANNEL_CHANGED, 3, 101}, {EVENT_SET_SCREEN, SCREEN_STREAMING, 0}}},
        {"from the guide, nothing playing", -1, SCREEN_GUIDE, {{EVENT_SET_SCREEN, SCREEN_STREAMING, 0}}},
        {"the same channel playing", 101, SCREEN_STREAMING, {{EVENT_RENDER, 0, 0}}},
    };
    plat::WindowClass windowClass;
    windowClass.name = "GuideViewEvents";
    windowClass.procedure = recordingProcedure;
    (void)plat::registerClass(windowClass);
    plat::HWND window = plat::createWindow(0, "GuideViewEvents", "", 0, 0, 0, 10, 10, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Events::setWindow(window);
    ASSERT_TRUE(Logging::init());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(3, numbered(2));
        deliverDetail(3, 100, {{"First", start, 3600}}, "rtsp://one");
        deliverDetail(3, 101, {{"Second", start, 3600}}, "rtsp://two");
        Guide::setCurrentChannel(Guide::getLineup(3, -1)->getChannelById(c.playing < 0 ? 100 : c.playing), false);
        if (c.playing < 0)
            Guide::getCurrentChannel(false)->url.clear();
        Utils::setCurrentScreen(c.screen);
        position() = {1, 0};
        ASSERT_GE(drawn(), 0);
        plat::pumpUntilIdle();
        posted().clear();
        while (std::unique_ptr<LogInfo>(Logging::popLogInfo())) {
        }
        Events::setRendering(false); // as the application does after each drawing
        EXPECT_TRUE(view->select());
        plat::pumpUntilIdle();
        EXPECT_EQ(posted(), c.events);
        EXPECT_EQ(shownScreens(), std::vector<std::string>{"name=Channel 1, description=rtsp://two"});
        EXPECT_EQ(Guide::getCurrentChannel(false)->channelId, 101);
        EXPECT_FALSE(Guide::isNavigating());
    }
    Logging::cleanup();
    Events::setRendering(false);
    Events::setWindow(nullptr);
    plat::destroyWindow(window);
}
