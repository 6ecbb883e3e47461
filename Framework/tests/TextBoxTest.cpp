/*
 * Renders text boxes into an in-memory surface and judges them by where their ink lands or by
 * comparing whole pixel buffers. Expected positions come from measuring the same text in the
 * default font, so they follow the font's real widths. For marquees the tests read the animation's
 * end points and duration, then move time on with advance between draws. The value draw returns
 * matters throughout: zero means that no further render is wanted, a positive value that the box
 * needs another one.
 */
#include "Font.h"
#include "MarqueeAnimation.h"
#include "TextBox.h"
#include "WidgetTestSupport.h"

#include <cmath>

using widget_testing::WidgetTest;

namespace {

struct TextBoxTest : WidgetTest {
    // Asks for the font at each call instead of keeping it, since a test may clean up the font
    // manager.
    int lineHeight() { return FontManager::getDefaultFont()->getHeight(); }
    // Width of a text in the default font, as a single-line DrawText measures it.
    int measuredWidth(const std::string& text)
    {
        // The device context is shared with the boxes under test, so the font selected before is
        // put back afterwards.
        const plat::Font* previous = dc.selectFont(FontManager::getDefaultFont()->getFont());
        plat::Rect area{0, 0, 1000, 100};
        // DT_CALCRECT draws nothing and resizes the rectangle to the text. The result is exact as
        // long as the text stays on one line.
        dc.drawText(text, area, plat::DT_NOPREFIX | plat::DT_CALCRECT | plat::DT_NOCLIP | plat::DT_SINGLELINE);
        dc.selectFont(previous);
        return area.width();
    }
    TextBox* box(int x, int y, int width, int height, const std::string& text)
    {
        TextBox* made = make<TextBox>(CONTROL_TEXT_BOX, x, y, width, height);
        EXPECT_NE(made, nullptr);
        made->setText(text);
        return made;
    }
    // Returns a copy, so later draws into the surface leave an earlier picture untouched for
    // comparison.
    plat::Surface snapshot() const { return surface; }
};

TEST_F(TextBoxTest, PlacementPutsTheLineInsideItsRectangle)
{
    // Covers x from 20 to 220 and y from 40 to 100.
    const plat::Rect frame = plat::Rect::ofSize(20, 40, 200, 60);
    struct Case {
        VerticalPlacement vertical;
        HorizontalPlacement horizontal;
        int marginLeft, marginTop;
    };
    const Case cases[] = {
        {VERTICAL_TOP, HORIZONTAL_LEFT, 0, 0},     {VERTICAL_TOP, HORIZONTAL_CENTER, 0, 0},
        {VERTICAL_TOP, HORIZONTAL_RIGHT, 0, 0},    {VERTICAL_CENTER, HORIZONTAL_LEFT, 0, 0},
        {VERTICAL_CENTER, HORIZONTAL_CENTER, 0, 0}, {VERTICAL_BOTTOM, HORIZONTAL_RIGHT, 0, 0},
        {VERTICAL_TOP, HORIZONTAL_LEFT, 10, 5},    {VERTICAL_BOTTOM, HORIZONTAL_LEFT, 10, 5},
    };
    const int line = lineHeight();
    const int textWidth = measuredWidth("Mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement " << c.vertical << "," << c.horizontal << " margins "
                                        << c.marginLeft << "," << c.marginTop);
        TextBox* text = box(frame.left, frame.top, frame.width(), frame.height(), "Mid");
        text->setPlacement(c.vertical, c.horizontal);
        // The left margin is the first argument and the top margin the third.
        text->setMargins(c.marginLeft, 0, c.marginTop, 0);
        ASSERT_EQ(draw(*text), 0);
        auto ink = this->ink(frame);
        ASSERT_TRUE(ink);
        const int left = frame.left + c.marginLeft;
        const int top = frame.top + c.marginTop;
        // The left margin moves left-aligned and centred text; right-aligned text ends at the
        // frame's right edge. A centred text 40 wide without a margin starts at 20 + (220 - 20 -
        // 40) / 2 = 100.
        const int cellLeft = c.horizontal == HORIZONTAL_LEFT     ? left
                             : c.horizontal == HORIZONTAL_CENTER ? left + (frame.right - left - textWidth) / 2
                                                                 : frame.right - textWidth;
        // With a line of 16 and no margin, the cell starts at 40 for top, 40 + (100 - 40 - 16) / 2
        // = 62 for centre and 100 - 16 = 84 for bottom. A top margin of 5 leaves the bottom case
        // at 84.
        const int cellTop = c.vertical == VERTICAL_TOP      ? top
                            : c.vertical == VERTICAL_CENTER ? top + (frame.bottom - top - line) / 2
                                                            : frame.bottom - line;
        // Glyphs need not fill their cell, so the ink is held within bounds, with one pixel of
        // slack, instead of being compared for equality.
        EXPECT_GE(ink->left, cellLeft - 1);
        EXPECT_LE(ink->right, cellLeft + textWidth + 1);
        EXPECT_GE(ink->top, cellTop - 1);
        EXPECT_LE(ink->bottom, cellTop + line + 1);
        EXPECT_GT(ink->width(), textWidth / 2) << "the whole word is drawn";
    }
}

TEST_F(TextBoxTest, WordWrappedTextIsTrimmedToWholeLines)
{
    struct Case {
        bool adjust;
        bool centre;
        int shift; // how far the first line moves down
    };
    // 50 pixels hold 3 lines of 16 and 2 to spare: the area is one pixel short (47) and, centred,
    // moves down by 2.
    const Case cases[] = {{true, true, 2}, {true, false, 0}, {false, false, 0}};
    ASSERT_EQ(lineHeight(), 16);
    // Where the ink starts inside a line depends on the glyphs, so the first case sets the
    // reference. Its own shift of 2 is taken off: ink at 14 gives 12, and the two unshifted cases
    // must then start at 12.
    std::optional<int> plainTop;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "adjust " << c.adjust << " centre " << c.centre);
        TextBox* text = box(10, 10, 200, 50, "Hello\nHello\nHello\nHello");
        text->useMultipleLines(true);
        text->setAutoAdjust(c.adjust, c.centre);
        ASSERT_EQ(draw(*text), 0);
        auto ink = this->ink({0, 0, 240, 320});
        ASSERT_TRUE(ink);
        if (!plainTop) {
            plainTop = ink->top - c.shift;
            continue;
        }
        EXPECT_EQ(ink->top, *plainTop + c.shift);
    }
}

TEST_F(TextBoxTest, AScrollableBoxTakesTheHeightOfItsWrappedText)
{
    TextBox* text = box(0, 0, 120, 20, "one two three four five six seven eight nine ten eleven twelve");
    text->useMultipleLines(true);
    text->setScrollable(true, false);
    // Measured before the draw, because rendering is what changes the box's height from 20 to that
    // of the wrapped text.
    int wrapped = text->textHeight(&dc);
    ASSERT_GT(wrapped, 3 * lineHeight());
    ASSERT_EQ(draw(*text), 0);
    EXPECT_EQ(text->getHeight(), wrapped);
    EXPECT_EQ(text->getWidth(), 120);
}

// The box shrinks to its text on the first render, so trimming to whole lines would move the
// text between the first render and the next, and a scroller drawing it would leave a ghost.
TEST_F(TextBoxTest, AScrollableBoxDrawsItsTextInOnePlaceOnEveryRender)
{
    TextBox* text = box(0, 0, 200, 50, "Hello\nHello"); // 50 = 3 lines of 16 and 2 to spare
    text->useMultipleLines(true);
    text->setScrollable(true, false);
    ASSERT_EQ(draw(*text), 0);
    auto first = ink({0, 0, 240, 320});
    ASSERT_TRUE(first);
    // The first draw left the box 2 * 16 = 32 high, with nothing to spare. Had the 2 spare pixels
    // moved the text before, it would now sit 2 pixels higher.
    ASSERT_EQ(draw(*text), 0);
    auto second = ink({0, 0, 240, 320});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->top, first->top);
    EXPECT_EQ(second->bottom, first->bottom);
}

TEST_F(TextBoxTest, BackgroundIsAColourOrAPicture)
{
    // The text is empty so that the sampled pixels show nothing but the background.
    TextBox* text = box(10, 10, 100, 30, "");
    text->setBkColor(0, 0, 255, true);
    draw(*text);
    EXPECT_EQ(widget_testing::colorAt(surface, 10, 10), plat::rgb(0, 0, 255));
    // The box covers x 10 to 109 and y 10 to 39, so this is its last pixel and (110, 40) lies just
    // outside.
    EXPECT_EQ(widget_testing::colorAt(surface, 109, 39), plat::rgb(0, 0, 255));
    EXPECT_EQ(widget_testing::colorAt(surface, 110, 40), plat::colorOf(background));

    text->setBkColor(0, 0, 0, false);
    draw(*text);
    EXPECT_EQ(surface.row(10)[10], background);

    ASSERT_TRUE(text->setBkImage(IMAGE_CHECK_BOX_CHECKED));
    ASSERT_NE(text->getBkImage(), nullptr);
    draw(*text);
    EXPECT_TRUE(widget_testing::pictureAt(surface, *text->getBkImage()->getBitmap(), 10, 10));
    // Switching the picture off keeps the image object, which the check below still uses for its
    // bitmap.
    text->setBkImage(false);
    draw(*text);
    EXPECT_FALSE(widget_testing::pictureAt(surface, *text->getBkImage()->getBitmap(), 10, 10));
}

TEST_F(TextBoxTest, EveryBoxHasABackgroundPictureOfItsOwn)
{
    TextBox* first = box(0, 0, 50, 20, "");
    TextBox* second = box(0, 30, 50, 20, "");
    ASSERT_TRUE(first->setBkImage(IMAGE_ARROW_UP));
    ASSERT_TRUE(second->setBkImage(IMAGE_ARROW_UP));
    Image* a = first->getBkImage();
    Image* b = second->getBkImage();
    ASSERT_NE(a, b);
    // The pictures are controls of the screen, found by name. With a shared name the lookups below
    // could not return both.
    EXPECT_NE(a->name, b->name);
    EXPECT_EQ(screen.getControl(a->name), a);
    EXPECT_EQ(screen.getControl(b->name), b);
}

TEST_F(TextBoxTest, AMarqueePassScrollsTheTextByItsOwnWidthAndStartsAgain)
{
    const std::string words = "A title a little too long for its box";
    // The two blanks are the gap between the end of the text and its next appearance, and a pass
    // covers text and gap together.
    const int span = measuredWidth(words + "  ");
    TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 20, 50, measuredWidth(words) - 10, 20);
    text->useMarquee(true, 1000);
    text->setText(words);
    ASSERT_TRUE(text->isOverflowing());
    MarqueeAnimation* marquee = text->getMarquee();
    ASSERT_NE(marquee, nullptr);
    EXPECT_EQ(marquee->x0, 20);
    EXPECT_EQ(marquee->x1, 20 - span);
    // A pace of 1000 gives 10 ms a pixel, so a span of 200 lasts about 2000 ms. The float steps
    // are written out because the cast drops the fraction, and other rounding could change the
    // result by one.
    EXPECT_EQ(marquee->duration, static_cast<unsigned>(static_cast<float>(span) * 0.01f * 1000.0f));
    EXPECT_EQ(marquee->fps, 30u);

    EXPECT_GT(draw(*text), 0) << "the queued marquee starts at the first render";
    auto startInk = ink({0, 0, 240, 320});
    advance(marquee->duration / 2);
    EXPECT_GT(draw(*text), 0);
    EXPECT_EQ(text->getX(), 20) << "the control stays; only its text moves";
    auto halfway = snapshot();

    // Halving may lose a millisecond, so 40 more make sure the pass is over.
    advance(marquee->duration / 2 + 40);
    EXPECT_EQ(draw(*text), 1) << "the end of a pass asks for a render at once";
    EXPECT_FALSE(marquee->running);
    EXPECT_EQ(marquee->x0, 20) << "the next pass starts from the beginning";
    EXPECT_GT(draw(*text), 0);
    EXPECT_TRUE(marquee->running);
    // The new pass is timed from this render, so the overrun of the old one does not carry into
    // it.
    EXPECT_EQ(marquee->start, Utils::getTime());
    EXPECT_NE(halfway.pixels, surface.pixels);
    EXPECT_EQ(ink({0, 0, 240, 320})->left, startInk->left);
}

TEST_F(TextBoxTest, TheLastFrameOfAPassMatchesTheFirst)
{
    const std::string words = "Scrolling news: the match starts at eight";
    TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 30, 60, 120, 20);
    text->useMarquee(true, 500);
    text->setText(words);
    ASSERT_TRUE(text->isOverflowing());
    MarqueeAnimation* marquee = text->getMarquee();
    ASSERT_GT(draw(*text), 0);
    plat::Surface first = snapshot();
    // The animation's last point: the text moved left by one pass.
    text->setPosition(marquee->x1, marquee->y1, true);
    // render is called directly here, so the old frame is wiped and the clip set by hand. The clip
    // is the box's own rectangle, since the text's position now lies to the left of it.
    std::fill(surface.pixels.begin(), surface.pixels.end(), background);
    dc.selectClipRect(plat::Rect::ofSize(30, 60, 120, 20));
    text->render(&dc, 0);
    dc.clearClip();
    // The frames can match only if the text appears again one span further right, at x1 + span =
    // x0. Otherwise it would jump when the next pass begins.
    EXPECT_EQ(first.pixels, surface.pixels);
}

TEST_F(TextBoxTest, AWordWrappedMarqueeScrollsByTheHeightOfItsText)
{
    TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 0, 0, 100, 40);
    text->useMultipleLines(true);
    text->useMarquee(true, 160);
    text->setText("one two three four five six seven eight nine");
    ASSERT_TRUE(text->isOverflowing());
    const plat::Font* previous = dc.selectFont(FontManager::getDefaultFont()->getFont());
    plat::Rect area{0, 0, 100, 40};
    // The two line breaks are the vertical gap, as the two blanks are for a single line.
    // DT_WORDBREAK keeps the width of 100 and lets the height grow.
    dc.drawText("one two three four five six seven eight nine\n\n", area,
                plat::DT_NOPREFIX | plat::DT_CALCRECT | plat::DT_WORDBREAK);
    dc.selectFont(previous);
    MarqueeAnimation* marquee = text->getMarquee();
    EXPECT_EQ(marquee->y1, -area.height());
    EXPECT_EQ(marquee->x1, 0);
    // 0.0625 is 1/16, so with lines of 16 pixels the pace is the time for one line: a height of 96
    // lasts 96 / 16 * 160 = 960 ms.
    EXPECT_EQ(marquee->duration, static_cast<unsigned>(static_cast<float>(area.height()) * 0.0625f * 160.0f));
}

TEST_F(TextBoxTest, ATextThatFitsExactlyStaysStill)
{
    const std::string words = "Exactly";
    // The extra 6 pixels are exactly the margins of 4 and 2, which leaves the text its own width.
    // This is the limit case: one pixel less would overflow.
    TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 0, 0, measuredWidth(words) + 6, 20);
    text->setMargins(4, 2, 0, 0);
    text->useMarquee(true, 1000);
    text->setText(words);
    EXPECT_FALSE(text->isOverflowing());
    EXPECT_FALSE(text->resetMarquee());
    EXPECT_EQ(draw(*text), 0);
}

TEST_F(TextBoxTest, TurningTheMarqueeOffDrawsThePlainTextAtOnce)
{
    const std::string words = "A long programme title that will not fit";
    // A box without a marquee, in the same place and with the same text, supplies the picture to
    // expect at the end.
    TextBox* reference = box(0, 100, 120, 20, words);
    draw(*reference);
    plat::Surface still = snapshot();

    TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 0, 100, 120, 20);
    text->useMarquee(true, 300);
    text->setText(words);
    draw(*text);
    advance(700);
    draw(*text);
    // Shows that the marquee did change the picture; without this the final comparison could pass
    // on a box that had not moved.
    EXPECT_NE(still.pixels, surface.pixels);
    text->useMarquee(false, 0);
    EXPECT_FALSE(text->getMarquee()->running);
    EXPECT_EQ(draw(*text), 0);
    EXPECT_EQ(still.pixels, surface.pixels) << "plain text with its ellipsis";
}

TEST_F(TextBoxTest, AMarqueeThatCannotMoveDoesNotFailItsRenders)
{
    // With a pace of zero or less no pass has a length in time. The box then reports no overflow,
    // although the text is too wide, and draws it standing still.
    for (int pace : {0, -50}) {
        SCOPED_TRACE(pace);
        TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 0, 0, 60, 20);
        text->useMarquee(true, pace);
        text->setText("Far too long to fit in sixty pixels");
        EXPECT_FALSE(text->isOverflowing());
        // Several frames 100 ms apart show that the marquee does not start later either.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(draw(*text), 0);
            advance(100);
        }
        EXPECT_TRUE(ink({0, 0, 60, 20}));
    }
}

TEST_F(TextBoxTest, AnEnormousPaceGivesAPassOfADayAtMost)
{
    TextBox* text = make<TextBox>(CONTROL_TEXT_BOX, 0, 0, 60, 20);
    text->useMarquee(true, 2147483647);
    text->setText("Far too long to fit in sixty pixels");
    ASSERT_TRUE(text->isOverflowing());
    // A day is 24 * 60 * 60 * 1000 = 86400000 ms. Unlimited, a span of 300 pixels at this pace
    // would need about 6.4 billion ms, more than a 32-bit unsigned can hold.
    EXPECT_EQ(text->getMarquee()->duration, 86400000u);
    EXPECT_GT(draw(*text), 0);
}

TEST_F(TextBoxTest, WithoutAnyFontNothingIsDrawnOrMeasured)
{
    TextBox* text = box(0, 0, 100, 20, "Hello");
    text->useMarquee(true, 1000);
    // The box gets its text and marquee while a font still exists, and loses the font afterwards.
    // Measuring then gives -1, which can't be mistaken for the width of an empty text.
    FontManager::cleanup();
    EXPECT_EQ(draw(*text), 0);
    EXPECT_FALSE(ink({0, 0, 240, 320}));
    EXPECT_EQ(text->textWidth(&dc), -1);
    EXPECT_EQ(text->textHeight(&dc), -1);
    EXPECT_EQ(text->textWidth(nullptr), -1);
    EXPECT_FALSE(text->resetMarquee());
}

TEST_F(TextBoxTest, OwnFontsAreKeptAndTheDefaultFontIsOnlyBorrowed)
{
    Font* shared = FontManager::getDefaultFont();
    TextBox* text = box(0, 0, 200, 40, "Wide");
    int plainWidth = text->textWidth(&dc);
    ASSERT_TRUE(text->setFont("Verdana", 30, 1));
    int bigWidth = text->textWidth(&dc);
    EXPECT_GT(bigWidth, plainWidth);
    EXPECT_FALSE(text->setFont("Verdana", 100000, 0)) << "a font that cannot be made";
    EXPECT_EQ(text->textWidth(&dc), bigWidth) << "keeps the one it had";

    TextBox* borrower = box(0, 50, 200, 40, "Borrowed");
    draw(*borrower);
    // Freeing the borrower must leave the default font alive. The pointer comparison below can't
    // prove that by itself, so another box is drawn with the font as well.
    ASSERT_TRUE(screen.freeControl(borrower->name));
    TextBox* after = box(0, 50, 200, 40, "Still there");
    EXPECT_EQ(FontManager::getDefaultFont(), shared);
    draw(*after);
    EXPECT_TRUE(ink({0, 50, 200, 90}));
}

} // namespace
