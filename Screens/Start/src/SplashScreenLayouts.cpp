/*
 * Supplies the table for the splash screen, a full picture and a progress bar in four display
 * sizes, built on the first call and shared by reference afterwards.
 */
#include "SplashScreenLayouts.h"

namespace {

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "SplashScreen";
    // The progress bar lies along the bottom edge of these areas: 258 + 10 = 268 in the first size
    // and 240 + 10 = 250 in the last. A changed height here needs the bar's top moved with it.
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 250});
    t.rows = {
        {.key = "picture",
         .image = true,
         .at = bySize<LayoutPlace>({"Splash P", 0, 0, 0, 0, IMAGE_SPLASH_PORTRAIT},
                                   {"Splash S", 0, 0, 0, 0, IMAGE_SPLASH_SQUARE},
                                   {"Splash L", 0, 0, 0, 0, IMAGE_SPLASH_LANDSCAPE},
                                   {"Splash S320", 0, 0, 0, 0, IMAGE_SPLASH_SQUARE_320})},
        {.key = "progress",
         .type = CONTROL_CYLON_PROGRESS_BAR,
         .at = bySize<LayoutPlace>({"progressPortrait", 0, 258, 240, 10}, {"progressSquare", 0, 178, 240, 10},
                                   {"progressLandscape", 0, 178, 320, 10}, {"progressSquare320", 0, 240, 320, 10})},
    };
    t.draws = {{"picture"}, {.key = "progress", .positioned = true}};
    return t;
}

} // namespace

const LayoutTable& splashScreenLayoutTable()
{
    static const LayoutTable t = makeTable();
    return t;
}
