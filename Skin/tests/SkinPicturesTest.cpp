/*
 * Checks the skin's pictures against what the table says about them and against the layout numbers
 * of the screens. The tests go through two helpers that follow the same path as a drawing caller:
 * table entry, resource number, PNG bytes, decoded pixels. Some tests look at the pixels, for
 * alpha, key colour and uniform columns, while others compare sizes alone. The layout numbers are
 * written out here, so a changed screen layout needs both new art and new numbers in these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Skin.h"
#include "plat/Png.h"
#include "plat/Rect.h"

namespace {

// Decodes afresh on each call and returns a surface the caller owns.
plat::Surface picture(ImageType type) {
    const ImageMap& e = Skin::getMap()[type];
    const ResourceEntry* r = Skin::getInstance()->findResource(e.resourceId, "PNG");
    // A missing resource is not reported here; the default surface goes back and the caller's own
    // checks on size have to notice it.
    if (r == nullptr) return {};
    plat::PngDecoded d = plat::decodePng(ResourceModule::loadResource(r), ResourceModule::sizeofResource(r));
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a decoding
    // error the function still returns whatever picture the decoder left.
    EXPECT_TRUE(d.ok()) << e.name << ": " << d.error;
    return std::move(d.picture);
}

plat::Size size(ImageType type) {
    const plat::Surface s = picture(type);
    return {s.width, s.height};
}

TEST(SkinPicturesTest, EveryPictureDecodesAndOnlyAlphaPicturesAreTranslucent) {
    // Starts at 1 because entry 0, IMAGE_ICON, has resource number 0 and so no picture to decode.
    for (int i = 1; i < IMAGE_TYPE_COUNT; ++i) {
        const auto type = static_cast<ImageType>(i);
        const plat::Surface s = picture(type);
        // Has to stop the test: any_of over no pixels is false, so an empty picture would
        // otherwise pass the opaque check below.
        ASSERT_GT(s.width, 0) << i;
        const bool anyTranslucent = std::any_of(s.pixels.begin(), s.pixels.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
        // Alpha 0x80 counts as partial, while 0 and 0xFF do not. A picture that is merely cut out,
        // with pixels either fully clear or fully solid, does not satisfy an fAlpha entry.
        const bool anyPartial = std::any_of(s.pixels.begin(), s.pixels.end(), [](uint32_t p) {
            const uint32_t a = p >> 24;
            return a != 0 && a != 0xFF;
        });
        // The keyed icons fall under the opaque branch too: their transparency comes from the key
        // colour, so their pixels must all have alpha 0xFF.
        if (Skin::getMap()[i].fAlpha) EXPECT_TRUE(anyPartial) << Skin::getName(type) << " has no real alpha";
        else EXPECT_FALSE(anyTranslucent) << Skin::getName(type) << " is not opaque";
    }
}

// Keyed icons: what they do not cover is exactly the key colour, and no drawn pixel has it.
TEST(SkinPicturesTest, KeyedIconsUseTheExactKeyColour) {
    for (ImageType type : {IMAGE_ICON_FOLDER, IMAGE_ICON_CLIP, IMAGE_ICON_GENERIC, IMAGE_ICON_BACK}) {
        const plat::Surface s = picture(type);
        // Pixels hold alpha, red, green, blue from the high byte, the reverse colour order of a
        // COLORREF. Red FF, green 00 and blue FC therefore give 0xFFFF00FC.
        const uint32_t key = 0xFF000000u | 0xFF00FCu;  // the COLORREF 0x00FC00FF as a pixel
        // The first and last pixels, two opposite corners, must be background.
        EXPECT_EQ(s.row(0)[0], key) << Skin::getName(type);
        EXPECT_EQ(s.row(s.height - 1)[s.width - 1], key) << Skin::getName(type);
        const auto keyed = std::count(s.pixels.begin(), s.pixels.end(), key);
        EXPECT_GT(keyed, 0);
        // More than a quarter of the icon must be drawn: with 400 pixels, fewer than 300 may have
        // the key colour.
        EXPECT_LT(keyed, static_cast<long>(s.pixels.size()) * 3 / 4) << Skin::getName(type) << " is mostly empty";
        for (uint32_t p : s.pixels) {
            if (p == key) continue;
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Catches edges blended with the background. A pixel such as 0xFFFE02FA differs from
            // the key, so exact keying would leave it visible as a pink fringe.
            EXPECT_FALSE(r > 0xE0 && g < 0x30 && b > 0xE0) << Skin::getName(type) << " has a near-key pixel " << std::hex << p;
        }
    }
}

// The grid stretches a cell picture's first column, so each column of a slice must be the same;
// the audio-only cells take the interactive right picture's first column.
TEST(SkinPicturesTest, CellSlicesAreRowHighAndUniformAcross) {
    for (ImageType type : {IMAGE_GUIDE_SLICE, IMAGE_GUIDE_SLICE_PREMIUM, IMAGE_GUIDE_SLICE_HL, IMAGE_GUIDE_SLICE_PREMIUM_HL}) {
        const plat::Surface s = picture(type);
        EXPECT_EQ(s.height, 26) << Skin::getName(type);
        // Comparing with column 0 in the same row allows colours to change from top to bottom but
        // not from left to right.
        for (int y = 0; y < s.height; ++y)
            for (int x = 1; x < s.width; ++x) EXPECT_EQ(s.row(y)[x], s.row(y)[0]) << Skin::getName(type);
    }
    // This entry shares resource 187 with IMAGE_INTERACTIVE_RIGHT, so the check covers that
    // picture's height as well.
    EXPECT_EQ(size(IMAGE_INTERACTIVE_RIGHT_SPARE).height, 26);
    // Relies on the six divider types having consecutive values.
    for (int type = IMAGE_DIVIDER_DARK_BLUE; type <= IMAGE_DIVIDER_LIGHT_PURPLE; ++type) {
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // comma inside the braces.
        EXPECT_EQ(size(static_cast<ImageType>(type)), (plat::Size{1, 26})) << type;
    }
}

// Sizes the screens place the pictures at: full areas, bars, buttons, list rows.
TEST(SkinPicturesTest, PicturesHaveTheSizesTheirPlacesNeed) {
    struct Case { ImageType type; plat::Size size; };
    // Some sizes are left as sums to show the layout behind them: the portrait footer fills 268 -
    // 252 = 16 pixels, and the portrait focus button is 240 - 2 * 23 = 194 wide with 23 free on
    // both sides. The portrait interactive halves cover x 5 to 118 and 121 to 234; the landscape
    // ones end at 152 and 320.
    const Case cases[] = {
        {IMAGE_SPLASH_PORTRAIT, {240, 268}},       {IMAGE_SPLASH_SQUARE, {240, 188}},
        {IMAGE_SPLASH_LANDSCAPE, {320, 188}},      {IMAGE_SPLASH_SQUARE_320, {320, 250}},
        {IMAGE_MAIN_MENU_BACKGROUND_PORT, {240, 268}}, {IMAGE_MAIN_MENU_BACKGROUND_SQUARE, {240, 188}},
        {IMAGE_MAIN_MENU_BACKGROUND_LAND, {320, 188}}, {IMAGE_MAIN_MENU_BACKGROUND_SQ_320, {320, 250}},
        {IMAGE_MAIN_MENU_FOCUS_PORTRAIT, {240, 26}},   {IMAGE_MAIN_MENU_FOCUS_LANDSCAPE, {320, 26}},  // 18-pixel rows + 8
        {IMAGE_HELP_FOOTER_PORTRAIT, {240, 268 - 252}}, {IMAGE_HELP_FOOTER_LANDSCAPE, {320, 188 - 168}},
        {IMAGE_HELP_BUTTON_FOCUS_PORTRAIT, {240 - 2 * 23, 25}}, {IMAGE_HELP_BUTTON_FOCUS_LANDSCAPE, {320 - 2 * 29, 25}},
        {IMAGE_INTERACTIVE_LEFT, {114, 26}},      {IMAGE_INTERACTIVE_RIGHT_FOCUS, {114, 26}},  // at x 5 and 121
        {IMAGE_INTERACTIVE_LEFT_LAND, {152, 26}}, {IMAGE_INTERACTIVE_RIGHT_FOCUS_LAND, {152, 26}},  // at x 0 and 168
        {IMAGE_ACTIVITY_PORTRAIT, {240, 90}},     {IMAGE_ACTIVITY_AREA_NO_LOGO_PORTRAIT, {240, 90}},
        {IMAGE_ACTIVITY_LANDSCAPE, {320, 88}},    {IMAGE_ACTIVITY_AREA_NO_LOGO_LANDSCAPE, {320, 88}},
        {IMAGE_PROGRESS_BG, {320, 6}},            {IMAGE_PROGRESS_FG, {320, 6}},
        {IMAGE_CYLON_BG, {320, 10}},              {IMAGE_CHECK_BOX_CHECKED, {20, 20}},
    };
    for (const Case& c : cases) EXPECT_EQ(size(c.type), c.size) << Skin::getName(c.type);
    // Title bars end above the first text of their screens (y 33 at the earliest).
    for (ImageType t : {IMAGE_HELP_TITLE_BAR_PORTRAIT, IMAGE_HELP_TITLE_BAR_LANDSCAPE, IMAGE_PREMIUM_TITLE_BAR_PORTRAIT,
                        IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE, IMAGE_DATA_WARNING_TITLE_PORT, IMAGE_DATA_WARNING_TITLE_LAND,
                        IMAGE_SETTINGS_TITLE_BAR_PORTRAIT, IMAGE_SETTINGS_TITLE_BAR_LANDSCAPE}) {
        // A height of 33 still passes: drawn from y 0, such a bar ends on row 32, just above the
        // text.
        EXPECT_LE(size(t).height, 33) << Skin::getName(t);
    }
    // Check boxes fit their 25-pixel rows; the zone's channel logo well starts at (21, 3).
    EXPECT_LE(size(IMAGE_CHECK_BOX_UNCHECKED).height, 25);
    EXPECT_LE(size(IMAGE_ICON_GENERIC).width, 31);
}

// A guide view is covered exactly by its frame and its rows: top + rows + bottom make the view's
// height, the left frame reaches the grid, the right frame holds the up and down arrows.
TEST(SkinPicturesTest, GuideFramesFitTheirViews) {
    // One view's pictures and the layout they must fit. gridX is where the grid begins, rows the
    // number of 26-pixel rows, and arrowX the left edge of the right frame.
    struct View {
        const char* name;
        ImageType top, left, right, bottom, leftAlpha, rightAlpha, topAlpha, bottomAlpha;
        int width, height, gridX, rows, arrowX;
        bool mini;
    };
    // The mini views reuse the top pictures of the full views. In portrait, 6 rows take 156 of the
    // 268 pixels, leaving at most 112 for top and bottom together.
    const View views[] = {
        {"portrait", IMAGE_FRAME_TOP, IMAGE_FRAME_LEFT, IMAGE_FRAME_RIGHT, IMAGE_FRAME_BOTTOM, IMAGE_FRAME_LEFT_ALPHA,
         IMAGE_FRAME_RIGHT_ALPHA, IMAGE_FRAME_TOP_ALPHA, IMAGE_FRAME_BOTTOM_ALPHA, 240, 268, 57, 6, 229, false},
        {"landscape", IMAGE_FRAME_TOP_LAND, IMAGE_FRAME_LEFT_LAND, IMAGE_FRAME_RIGHT_LAND, IMAGE_FRAME_BOTTOM_LAND,
         IMAGE_FRAME_LEFT_ALPHA_LAND, IMAGE_FRAME_RIGHT_ALPHA_LAND, IMAGE_FRAME_TOP_ALPHA_LAND, IMAGE_FRAME_BOTTOM_ALPHA_LAND,
         320, 188, 59, 4, 309, false},
        {"320x320", IMAGE_FRAME_TOP_320, IMAGE_FRAME_LEFT_320, IMAGE_FRAME_RIGHT_320, IMAGE_FRAME_BOTTOM_320,
         IMAGE_FRAME_LEFT_ALPHA_320, IMAGE_FRAME_RIGHT_ALPHA_320, IMAGE_FRAME_TOP_ALPHA_320, IMAGE_FRAME_BOTTOM_ALPHA_320,
         320, 250, 59, 5, 309, false},
        {"mini portrait", IMAGE_FRAME_TOP, IMAGE_FRAME_LEFT_MINI, IMAGE_FRAME_RIGHT_MINI, IMAGE_FRAME_BOTTOM_MINI,
         IMAGE_FRAME_LEFT_MINI_ALPHA, IMAGE_FRAME_RIGHT_MINI_ALPHA, IMAGE_FRAME_TOP_ALPHA, IMAGE_FRAME_BOTTOM_MINI_ALPHA,
         240, 88, 57, 3, 229, true},
        {"mini landscape", IMAGE_FRAME_TOP_LAND, IMAGE_FRAME_LEFT_MINI_LAND, IMAGE_FRAME_RIGHT_MINI_LAND,
         IMAGE_FRAME_BOTTOM_MINI_LAND, IMAGE_FRAME_LEFT_MINI_ALPHA_LAND, IMAGE_FRAME_RIGHT_MINI_ALPHA_LAND,
         IMAGE_FRAME_TOP_ALPHA_LAND, IMAGE_FRAME_BOTTOM_MINI_ALPHA_LAND, 320, 88, 59, 3, 309, true},
    };
    for (const View& v : views) {
        // A mini view's height does not include the top picture, so left and bottom alone must
        // make 88. The top's width is still checked.
        const int top = v.mini ? 0 : size(v.top).height;
        const plat::Size left = size(v.left);
        const plat::Size right = size(v.right);
        const plat::Size bottom = size(v.bottom);
        EXPECT_EQ(size(v.top).width, v.width) << v.name;
        EXPECT_EQ(bottom.width, v.width) << v.name;
        // The frame may be taller than the rows; the sum below fixes the total exactly.
        EXPECT_GE(left.height, v.rows * 26) << v.name;
        EXPECT_EQ(top + left.height + bottom.height, v.height) << v.name;
        EXPECT_EQ(right.height, left.height) << v.name;
        EXPECT_EQ(left.width, v.gridX) << v.name;
        // With the arrows at 229 of 240, or 309 of 320, the right frame must be 11 wide.
        EXPECT_EQ(right.width, v.width - v.arrowX) << v.name;
        // Alpha versions are held to the dimension they share with the opaque frame: height at the
        // sides, width at top and bottom. Their other dimension is left free.
        EXPECT_EQ(size(v.leftAlpha).height, left.height) << v.name;
        EXPECT_EQ(size(v.rightAlpha).height, left.height) << v.name;
        EXPECT_EQ(size(v.topAlpha).width, v.width) << v.name;
        EXPECT_EQ(size(v.bottomAlpha).width, v.width) << v.name;
    }
}

} // namespace
