/*
 * Draws buttons, text buttons and check boxes and judges them by the pixels left on the surface.
 * WidgetTest supplies the screen, surface and device context: make puts a control into the screen,
 * setFocus chooses the focused one, and draw must run before pixels are read. CheckBoxTest builds
 * on it with a box that has both pictures, a label and a colour. Controls that lack a screen, a
 * normal picture or a font are expected to answer -1.
 */
#include "Button.h"
#include "CheckBox.h"
#include "Font.h"
#include "TextButton.h"
#include "WidgetTestSupport.h"

using widget_testing::colorAt;
using widget_testing::pictureAt;
using widget_testing::WidgetTest;

namespace {

// The image must have its bitmap loaded, as the result is dereferenced unchecked.
const Bitmap& pictureOf(const Image* image)
{
    return *image->getBitmap();
}

using ButtonTest = WidgetTest;

TEST_F(ButtonTest, AButtonDrawsItsFocusedPictureOnlyWhileFocused)
{
    struct Case {
        bool normal;
        bool focusedPicture;
        bool focused;
        int expected;      // render result
        bool showsFocused; // which picture lies on the button
    };
    // A focused button without a focused picture falls back to the normal one. The normal picture
    // is required: a focused picture does not make up for it, and the result is -1.
    const Case cases[] = {
        {true, true, false, 0, false},
        {true, true, true, 0, true},
        {true, false, true, 0, false},
        {true, false, false, 0, false},
        {false, true, false, -1, false},
        {false, false, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "normal " << c.normal << " focused picture " << c.focusedPicture
                                        << " focused " << c.focused);
        auto* button = make<Button>(CONTROL_BUTTON, 20, 30, 10, 10);
        ASSERT_NE(button, nullptr);
        if (c.normal) {
            ASSERT_TRUE(button->setImage(IMAGE_CHECK_BOX_UNCHECKED));
        }
        if (c.focusedPicture) {
            ASSERT_TRUE(button->setFocusedImage(IMAGE_CHECK_BOX_CHECKED));
        }
        // Null takes the focus away, so that no button from an earlier row keeps it.
        screen.setFocus(c.focused ? button : nullptr);
        draw(*button);
        EXPECT_EQ(button->render(&dc, 0), c.expected) << "its own result; renderControl never passes -1 on";
        if (c.normal) {
            EXPECT_EQ(pictureAt(surface, pictureOf(button->getImage()), 20, 30), !c.showsFocused);
        }
        if (c.focusedPicture) {
            EXPECT_EQ(pictureAt(surface, pictureOf(button->getFocusedImage()), 20, 30), c.showsFocused);
        }
    }
}

TEST_F(ButtonTest, AButtonTakesTheSizeOfItsPictureAndCarriesItAlong)
{
    auto* button = make<Button>(CONTROL_BUTTON, 20, 30, 5, 5);
    ASSERT_TRUE(button->setImage(IMAGE_ARROW_UP));
    // Set second on purpose for the size checks below: the normal picture decides the button's
    // size, and the focused one leaves it alone.
    ASSERT_TRUE(button->setFocusedImage(IMAGE_CHECK_BOX_CHECKED));
    EXPECT_EQ(button->getWidth(), button->getImage()->getWidth());
    EXPECT_EQ(button->getHeight(), button->getImage()->getHeight());
    button->setPosition(100, 200, false);
    EXPECT_EQ(draw(*button), 0);
    EXPECT_TRUE(pictureAt(surface, pictureOf(button->getImage()), 100, 200));
    // The focused picture moves along even though it is not the one being drawn.
    EXPECT_EQ(button->getFocusedImage()->getRelX(), 100);
}

TEST_F(ButtonTest, AButtonWithoutAScreenFails)
{
    Button loose;
    EXPECT_EQ(loose.render(&dc, 0), -1);
    EXPECT_FALSE(loose.setImage(IMAGE_ARROW_UP)) << "no container to hold the picture";
}

TEST_F(ButtonTest, ATextButtonFieldIsFramedByFocusAndColour)
{
    // Colours hold red in the lowest byte, so 0x00FF0000 is blue.
    const plat::Color white = 0x00FFFFFF, black = 0, lightGrey = 0x00C8C8C8, blue = 0x00FF0000;
    const plat::Color red = plat::rgb(200, 0, 0);
    struct Case {
        plat::Color field;
        bool focused;
        plat::Color frame;
    };
    // White and black fields have frame colours of their own. Another colour, such as the red
    // here, gets white with the focus and black without.
    const Case cases[] = {
        {white, true, lightGrey}, {white, false, black}, {black, true, white},
        {black, false, blue},     {red, true, white},    {red, false, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "field " << c.field << " focused " << c.focused);
        auto* button = make<TextButton>(CONTROL_TEXT_BUTTON, 40, 50, 80, 24);
        ASSERT_NE(button, nullptr);
        button->setBkColor(plat::redOf(c.field), plat::greenOf(c.field), plat::blueOf(c.field), true);
        screen.setFocus(c.focused ? button : nullptr);
        EXPECT_EQ(draw(*button), 0);
        // The frame is as wide as the margins (2), the field inside it.
        for (auto [x, y] : {std::pair{40, 50}, {41, 51}, {119, 73}, {118, 72}, {80, 50}})
            EXPECT_EQ(colorAt(surface, x, y), c.frame) << x << "," << y;
        // Two pixels in from each edge: the button covers 40 to 119 across and 50 to 73 down, so
        // the field runs from (42, 52) to (117, 71).
        for (auto [x, y] : {std::pair{42, 52}, {117, 71}})
            EXPECT_EQ(colorAt(surface, x, y), c.field) << x << "," << y;
        EXPECT_EQ(surface.row(74)[40], background);
    }
}

TEST_F(ButtonTest, ATextButtonShowsPicturesOnlyWhenItHasBoth)
{
    auto* single = make<TextButton>(CONTROL_TEXT_BUTTON, 10, 10, 80, 24);
    ASSERT_TRUE(single->setImage(IMAGE_ARROW_UP));
    single->setBkColor(0, 128, 0, true);
    // Setting the picture may have changed the button's size, so it is set back to make the field
    // cover the point checked below.
    single->setDimensions(80, 24);
    draw(*single);
    EXPECT_EQ(colorAt(surface, 20, 20), plat::rgb(0, 128, 0)) << "the field, not the lone picture";

    auto* pair = make<TextButton>(CONTROL_TEXT_BUTTON, 10, 100, 80, 24);
    EXPECT_TRUE(pair->setButtonImage(IMAGE_CHECK_BOX_UNCHECKED, IMAGE_CHECK_BOX_CHECKED));
    pair->setBkColor(0, 128, 0, true);
    // With the focus, a green field would have a white frame, which is why white is ruled out
    // below.
    screen.setFocus(pair);
    draw(*pair);
    EXPECT_NE(colorAt(surface, 12, 102), plat::rgb(0, 128, 0));
    EXPECT_NE(colorAt(surface, 12, 102), plat::rgb(255, 255, 255)) << "no frame around pictures";
}

TEST_F(ButtonTest, TextPositionSetsTheLabelFormat)
{
    TextButton button;
    const unsigned base = plat::DT_NOPREFIX | plat::DT_VCENTER;
    EXPECT_EQ(button.getTextFormat(), base | plat::DT_CENTER);
    struct Case {
        int position;
        unsigned format;
    };
    // Left adds no flag to the base. Values outside the three alignments, here 3 and -1, are
    // treated as right.
    const Case cases[] = {
        {TEXT_ALIGN_LEFT, base},
        {TEXT_ALIGN_RIGHT, base | plat::DT_RIGHT},
        {3, base | plat::DT_RIGHT},
        {-1, base | plat::DT_RIGHT},
        {TEXT_ALIGN_CENTER, base | plat::DT_CENTER},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(button.setTextPostion(static_cast<TextAlignType>(c.position)));
        EXPECT_EQ(button.getTextFormat(), c.format) << c.position;
    }
}

struct CheckBoxTest : WidgetTest {
    CheckBox* box = nullptr;

    void SetUp() override
    {
        // The base set-up has to come first, since make needs its screen.
        WidgetTest::SetUp();
        box = make<CheckBox>(CONTROL_CHECK_BOX, 20, 40, 150, 30);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->setImage(CHECKBOX_UNCHECKED, IMAGE_CHECK_BOX_UNCHECKED));
        ASSERT_TRUE(box->setImage(CHECKBOX_CHECKED, IMAGE_CHECK_BOX_CHECKED));
        box->setText("Play on start");
        box->setColor(255, 255, 0);
    }
};

TEST_F(CheckBoxTest, EachStateShowsItsPictureCentredAtTheLeftEdge)
{
    // Unchecked comes twice to show that the box also goes back from checked.
    for (CheckBoxState state : {CHECKBOX_UNCHECKED, CHECKBOX_CHECKED, CHECKBOX_UNCHECKED}) {
        SCOPED_TRACE(state);
        box->setState(state);
        EXPECT_EQ(draw(*box), 0);
        Image* shown = box->getImage(state);
        Image* other = box->getImage(state == CHECKBOX_CHECKED ? CHECKBOX_UNCHECKED : CHECKBOX_CHECKED);
        // Centred in the box's height of 30: a picture 20 high would start at 40 + 5 = 45.
        int top = 40 + (30 - shown->getHeight()) / 2;
        EXPECT_TRUE(pictureAt(surface, pictureOf(shown), 20, top));
        EXPECT_FALSE(pictureAt(surface, pictureOf(other), 20, top));
    }
}

TEST_F(CheckBoxTest, TheFocusRectangleIsTwoPixelsWiderThanTheLabel)
{
    // The label starts after the box's left edge, a gap of 4 and the picture.
    const int labelLeft = 20 + 4 + box->getImage(CHECKBOX_UNCHECKED)->getWidth();
    const int labelHeight = box->textHeight(&dc);
    const int top = 40 + (30 - labelHeight) / 2;
    const plat::Color yellow = plat::rgb(255, 255, 0);

    draw(*box);
    EXPECT_EQ(surface.row(top)[labelLeft - 2], background) << "no rectangle without the focus";

    screen.setFocus(box);
    EXPECT_EQ(draw(*box), 0);
    EXPECT_EQ(colorAt(surface, labelLeft - 2, top), yellow);
    EXPECT_EQ(colorAt(surface, labelLeft - 2, top + labelHeight / 2), yellow);
    EXPECT_EQ(surface.row(top)[labelLeft - 3], background);
    // The rectangle is wider than the label only at the sides; its top line lies on the label's
    // first row.
    EXPECT_EQ(surface.row(top - 1)[labelLeft - 2], background);
    // This edge does not depend on the picture's width: 20 + 4 + 150 + 2 = 176, which is 6 beyond
    // 20 + 150.
    const int right = 20 + 4 + 150 + 2;
    EXPECT_EQ(colorAt(surface, right, top + 1), yellow);
    EXPECT_EQ(colorAt(surface, right, top + labelHeight), yellow);
    EXPECT_EQ(colorAt(surface, labelLeft + 10, top + labelHeight), yellow);
}

TEST_F(CheckBoxTest, OnlyTheTwoStatesHavePictures)
{
    Image* unchecked = box->getImage(CHECKBOX_UNCHECKED);
    // States outside the two are refused, and the pictures already set stay as they were.
    EXPECT_FALSE(box->setImage(static_cast<CheckBoxState>(2), IMAGE_ARROW_UP));
    EXPECT_FALSE(box->setImage(static_cast<CheckBoxState>(-1), IMAGE_ARROW_UP));
    EXPECT_EQ(box->getImage(CHECKBOX_UNCHECKED), unchecked);
    // Both pictures sit in the same container, so they need different names to be told apart
    // there.
    EXPECT_NE(box->getImage(CHECKBOX_UNCHECKED)->name, box->getImage(CHECKBOX_CHECKED)->name);
}

TEST_F(CheckBoxTest, FailsWithoutScreenOrFont)
{
    CheckBox loose;
    EXPECT_EQ(loose.render(&dc, 0), -1);
    // The box does have a screen, so only the missing font can account for the two failures below.
    FontManager::cleanup();
    EXPECT_EQ(box->render(&dc, 0), -1);
    EXPECT_EQ(box->textHeight(&dc), -1);
}

} // namespace
