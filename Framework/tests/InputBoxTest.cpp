/*
 * Drives a single-line text input by keystrokes and by rendering, and checks its text, cursor,
 * visible window and pixels. The fixture places a fresh 120 by 22 box at (10, 20) for each test;
 * the tests edit it, draw it into the shared surface and read state or pixels back. The number of
 * characters that fit is known after a first render, so the test of the sliding window draws
 * before it types.
 */
#include "Font.h"
#include "InputBox.h"
#include "WidgetTestSupport.h"

#include <memory>

using widget_testing::colorAt;
using widget_testing::WidgetTest;

namespace {

struct InputBoxTest : WidgetTest {
    InputBox* input = nullptr;

    void SetUp() override
    {
        WidgetTest::SetUp();
        input = make<InputBox>(CONTROL_INPUT_BOX, 10, 20, 120, 22);
        ASSERT_NE(input, nullptr);
        // The blink phase is static and outlives a box, so it is set here: the first render in
        // focus then shows the cursor, whatever ran before.
        InputBox::fBlink = true;
    }
    // Expected counts are derived from this measured width, so they do not depend on the font in
    // use.
    int digit() { return input->textWidth(&dc, "2"); }
    // Keys: a character inserts itself, '<' left, '>' right, '#' delete.
    void type(const std::string& keys)
    {
        for (char key : keys) {
            switch (key) {
            case '<': input->left(); break;
            case '>': input->right(); break;
            case '#': input->del(); break;
            default: input->add(key);
            }
        }
    }
};

TEST_F(InputBoxTest, EditingHappensAtTheCursor)
{
    struct Case {
        const char* keys;
        int maxLength;
        const char* text;
        int cursor;
    };
    // In "abc<<X" the cursor goes from 3 to 1, so X lands behind the a and the cursor ends at 2.
    // '#' removes the character before the cursor: "abc<#" loses the b, and at position 0 it does
    // nothing. With a limit of 3 the d of "abcd" is refused.
    const Case cases[] = {
        {"abc", 50, "abc", 3},   {"abc<<X", 50, "aXbc", 2}, {"abc<#", 50, "ac", 1},
        {"abc<<<#", 50, "abc", 0}, {"abcd", 3, "abc", 3},    {"ab<<<<>>>>>c", 50, "abc", 3},
        {"#", 50, "", 0},        {"abc###x", 50, "x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // setText puts the cursor at the end of the new text, so an empty text also brings it back
        // to 0 for the next case.
        input->setText("");
        input->setMaxTextInputLength(c.maxLength);
        type(c.keys);
        EXPECT_EQ(input->getText(), c.text);
        EXPECT_EQ(input->getCursorPosition(), c.cursor);
        EXPECT_EQ(input->GetTextLength(), static_cast<int>(std::string(c.text).size()));
        EXPECT_EQ(input->isRightEnd(), c.cursor == input->GetTextLength());
        EXPECT_EQ(input->isLeftEnd(), c.cursor == 0);
    }
}

TEST_F(InputBoxTest, TheBoxShowsAsManyCharactersAsDigitsFit)
{
    ASSERT_GT(digit(), 0);
    EXPECT_EQ(input->getMaxVisible(), 127) << "until the first render";
    draw(*input);
    // Five pixels come off the width and one character off the count: with digits 8 wide, 115 / 8
    // gives 14, less 1 is 13.
    EXPECT_EQ(input->getMaxVisible(), (120 - 5) / digit() - 1);

    auto* narrow = make<InputBox>(CONTROL_INPUT_BOX, 0, 0, 4, 22);
    draw(*narrow);
    EXPECT_EQ(narrow->getMaxVisible(), 127) << "no room: the count is kept";
}

TEST_F(InputBoxTest, TheVisibleWindowSlidesOverALongText)
{
    draw(*input);
    const int shown = input->getMaxVisible();
    ASSERT_GT(shown, 3);
    std::string digits;
    // Three characters more than fit: the cursor ends at shown + 3, so the window has to begin at
    // 3.
    for (int i = 0; i < shown + 3; ++i)
        digits += static_cast<char>('0' + i % 10);
    type(digits);
    EXPECT_EQ(input->getFirstVisible(), 3) << "the cursor stays in the window";
    draw(*input);
    plat::Surface atEnd = surface;
    // This takes the cursor from shown + 3 to 3, still the first character in the window, so
    // nothing slides until the next step.
    for (int i = 0; i < shown; ++i)
        input->left();
    EXPECT_EQ(input->getFirstVisible(), 3);
    input->left();
    EXPECT_EQ(input->getFirstVisible(), 2) << "the cursor left the window";
    // From 2, the third of these steps finds the cursor at 0 already and changes nothing.
    input->left();
    input->left();
    input->left();
    EXPECT_EQ(input->getFirstVisible(), 0);
    EXPECT_EQ(input->getCursorPosition(), 0);
    draw(*input);
    EXPECT_NE(atEnd.pixels, surface.pixels) << "another part of the text is shown";
    for (int i = 0; i < shown + 10; ++i)
        input->right();
    EXPECT_EQ(input->getCursorPosition(), shown + 3);
    EXPECT_EQ(input->getFirstVisible(), 3) << "never beyond the text's end";

    // The cursor stands at the end, so the text loses its last characters until exactly as many
    // remain as fit.
    while (input->GetTextLength() > shown)
        input->del();
    EXPECT_EQ(input->getFirstVisible(), 0) << "below the box's width the window goes back to the start";
}

TEST_F(InputBoxTest, TheCursorStaysWithinTheText)
{
    input->setText("hello");
    EXPECT_EQ(input->getCursorPosition(), 5);
    struct Case {
        int asked;
        int cursor;
    };
    // Behind the last of five letters is position 5, still valid; values outside go to the nearer
    // end, as 6 to 5 and -1 to 0.
    const Case cases[] = {{2, 2}, {0, 0}, {5, 5}, {6, 5}, {-1, 0}, {1000, 5}};
    for (const Case& c : cases) {
        input->setCursorPosition(c.asked);
        EXPECT_EQ(input->getCursorPosition(), c.cursor) << c.asked;
    }
    input->setCursorPosition(99);
    input->add('!');
    EXPECT_EQ(input->getText(), "hello!");
}

TEST_F(InputBoxTest, AFocusedBoxBlinksItsCursorEveryOtherRender)
{
    input->setText("42");
    EXPECT_EQ(draw(*input), 0) << "no blinking without the focus";
    plat::Surface unfocused = surface;
    screen.setFocus(input);
    // Rendering itself flips the phase; no time has to pass between these draws.
    EXPECT_EQ(draw(*input), 500);
    plat::Surface withCursor = surface;
    EXPECT_EQ(draw(*input), 500);
    EXPECT_EQ(unfocused.pixels, surface.pixels) << "the cursor is off";
    EXPECT_EQ(draw(*input), 500);
    EXPECT_EQ(withCursor.pixels, surface.pixels) << "and on again";
    EXPECT_NE(withCursor.pixels, unfocused.pixels);
}

TEST_F(InputBoxTest, ABlackFrameAroundAWhiteOrColouredInside)
{
    // The box covers x 10 to 129 and y 20 to 41, so the probes are two opposite corners and the
    // pixels one step inside them.
    draw(*input);
    EXPECT_EQ(colorAt(surface, 10, 20), 0u);
    EXPECT_EQ(colorAt(surface, 129, 41), 0u);
    EXPECT_EQ(colorAt(surface, 11, 21), 0x00FFFFFFu);
    EXPECT_EQ(colorAt(surface, 128, 40), 0x00FFFFFFu);
    input->setBkColor(0, 0, 200, true);
    draw(*input);
    EXPECT_EQ(colorAt(surface, 10, 20), 0u);
    EXPECT_EQ(colorAt(surface, 11, 21), plat::rgb(0, 0, 200));
}

TEST_F(InputBoxTest, FontHeightsOutsideTheBoxBecomeSixteen)
{
    // Measures with a font made directly at the given height. The previous font is selected again
    // before the return, because the local one is deleted there and must not stay selected in dc.
    auto widthAt = [&](int height) {
        std::unique_ptr<Font> font(FontManager::getFont("Verdana", height, 0));
        const plat::Font* previous = dc.selectFont(font->getFont());
        int width = dc.textExtent("W2W2").width;
        dc.selectFont(previous);
        return width;
    };
    struct Case {
        int asked;
        int height;
    };
    // The box is 22 high, so 22 is still taken and 23 is not. For 9 and -5 setFont also succeeds
    // and falls back.
    const Case cases[] = {{12, 12}, {22, 22}, {23, 16}, {9, 16}, {-5, 16}};
    for (const Case& c : cases) {
        ASSERT_TRUE(input->setFont("Verdana", c.asked, 0)) << c.asked;
        EXPECT_EQ(input->textWidth(&dc, "W2W2"), widthAt(c.height)) << c.asked;
    }
}

TEST_F(InputBoxTest, WithoutAFontItDrawsAndMeasuresNothing)
{
    // The fonts go after the box was made, so it has to notice at the time of use that none is
    // left.
    FontManager::cleanup();
    EXPECT_EQ(input->render(&dc, 0), -1);
    EXPECT_EQ(input->textWidth(&dc, "2"), -1);
    EXPECT_EQ(input->textHeight(&dc), -1);
    EXPECT_EQ(input->render(nullptr, 0), -1);
}

} // namespace
