// What the screens leave below their layouts at 320x320, where most layouts are shorter than the
// drawing area.
#include "ScreenFixture.h"

#include "plat/Brush.h"

#include <algorithm>

namespace {

// The frame's rows from the layout's bottom to the drawing area's (or to the menu bar over its
// foot) are black across the width.
void expectBlackBelow(int layoutHeight, const plat::Size& area)
{
    const plat::Surface frame = plat::composeFrame();
    const int bottom = std::min(area.height, frame.height - plat::MENU_BAR_HEIGHT);
    ASSERT_GT(bottom, layoutHeight);
    int other = 0;
    for (int y = layoutHeight; y < bottom; ++y)
        for (int x = 0; x < area.width; ++x)
            other += (frame.row(y)[x] & 0xFFFFFFu) != 0;
    EXPECT_EQ(other, 0) << "pixels not black below row " << layoutHeight;
}

} // namespace

// A picture left in the drawing area by an earlier screen does not show below the next one.
TEST_F(ScreenFixture, TheAreaBelowALayoutIsClearedAtEveryRender)
{
    start(320, 320);
    const plat::Size area = app->getLayoutArea(ORIENTATION_SQUARE_320);
    ASSERT_GT(area.height, 250);
    for (ScreenType type : {SCREEN_SETTINGS, SCREEN_HELP, SCREEN_DATA_WARNING, SCREEN_MAIN_MENU}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(app->getDrawDC()->fillRect({0, 0, area.width, area.height},
                                               &plat::Brush::stock(plat::Brush::Stock::White)));
        show(type);
        settle(100);
        expectBlackBelow(250, area);
    }
}

// The guide's 320x320 view is 250 rows high in an area of 268: the strip under it is black.
TEST_F(ScreenFixture, TheGuideIsBlackBelowItsView)
{
    start(320, 320);
    show(SCREEN_GUIDE);
    settle(100);
    expectBlackBelow(250, app->getLayoutArea(ORIENTATION_SQUARE_320));
}
