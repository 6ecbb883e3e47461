#include "GuideScreenLayouts.h"

#include "GuideView.h"
#include "GuideViewHandler.h"

namespace {

const GuideViewSettings portrait{
    .columns = 2, .rows = 6, .grid = {57, 101, 172, 26}, .header = {98, 8}, .breadcrumb = {82, 15},
    .channelWidth = 18, .icon = {33, 21}, .iconOffsets = {26, 23, 20, 20, 23, 26}, .description = {240, 48, 28},
    .frame = {IMAGE_FRAME_LEFT, IMAGE_FRAME_LEFT_ALPHA, IMAGE_FRAME_RIGHT, IMAGE_FRAME_RIGHT_ALPHA, IMAGE_FRAME_TOP,
              IMAGE_FRAME_TOP_ALPHA, IMAGE_FRAME_BOTTOM, IMAGE_FRAME_BOTTOM_ALPHA},
    .leftArrow = {0, 258, 120, 10}, .rightArrow = {120, 258, 120, 10}, .upArrow = {229, 105, 11, 74},
    .downArrow = {229, 179, 11, 74}};

const GuideViewSettings landscape{
    .columns = 3, .rows = 4, .grid = {59, 72, 252, 26}, .header = {67, 8}, .breadcrumb = {52, 15},
    .channelWidth = 18, .icon = {33, 21}, .iconOffsets = {22, 19, 22, 25, -1, -1}, .description = {320, 28, 17},
    .frame = {IMAGE_FRAME_LEFT_LAND, IMAGE_FRAME_LEFT_ALPHA_LAND, IMAGE_FRAME_RIGHT_LAND, IMAGE_FRAME_RIGHT_ALPHA_LAND,
              IMAGE_FRAME_TOP_LAND, IMAGE_FRAME_TOP_ALPHA_LAND, IMAGE_FRAME_BOTTOM_LAND, IMAGE_FRAME_BOTTOM_ALPHA_LAND},
    .leftArrow = {0, 177, 160, 11}, .rightArrow = {160, 177, 160, 11}, .upArrow = {309, 71, 11, 49},
    .downArrow = {309, 121, 11, 49}};

// The 320x240 guide in 240 pixels of width: the same rows and heights, the grid narrowed by the
// 80 pixels to two columns (as the portrait grid), the arrows' areas moved and halved to match.
const GuideViewSettings square{
    .columns = 2, .rows = 4, .grid = {59, 72, 172, 26}, .header = {67, 8}, .breadcrumb = {52, 15},
    .channelWidth = 18, .icon = {33, 21}, .iconOffsets = {22, 19, 22, 25, -1, -1}, .description = {240, 28, 17},
    .frame = landscape.frame, .leftArrow = {0, 177, 120, 11}, .rightArrow = {120, 177, 120, 11},
    .upArrow = {229, 71, 11, 49}, .downArrow = {229, 121, 11, 49}};

const GuideViewSettings square320{
    .columns = 3, .rows = 5, .grid = {59, 106, 252, 26}, .header = {99, 8}, .breadcrumb = {85, 15},
    .channelWidth = 18, .icon = {33, 21}, .iconOffsets = {25, 22, 19, 22, 25, -1}, .description = {320, 50, 25},
    .frame = {IMAGE_FRAME_LEFT_320, IMAGE_FRAME_LEFT_ALPHA_320, IMAGE_FRAME_RIGHT_320, IMAGE_FRAME_RIGHT_ALPHA_320,
              IMAGE_FRAME_TOP_320, IMAGE_FRAME_TOP_ALPHA_320, IMAGE_FRAME_BOTTOM_320, IMAGE_FRAME_BOTTOM_ALPHA_320},
    .leftArrow = {0, 239, 160, 11}, .rightArrow = {160, 239, 160, 11}, .upArrow = {309, 105, 11, 65},
    .downArrow = {309, 171, 11, 60}};

EventHandler* viewHandler(Screen&)
{
    return new GuideViewHandler();
}

// A setting the view refuses leaves the view as it is; the layout is made all the same.
bool applySettings(Control& control, LayoutEngine& layout)
{
    if (const GuideViewSettings* settings = guideScreenViewSettings(layout.getSize()))
        (void)settings->applyTo(static_cast<GuideView&>(control));
    return true;
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "GuideScreen";
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 268});
    // The 320x320 view is shorter than its area; the strip below it is black like the frame's
    // surroundings, not the white a screen without a colour fills.
    t.background = LayoutRgb{0, 0, 0};
    t.rows = {
        {.key = "view",
         .type = CONTROL_GUIDE_VIEW,
         .at = bySize<LayoutPlace>({"guideViewPortrait", 0, 0, 240, 268}, {"guideViewSquare", 0, 0, 240, 188},
                                   {"guideViewLandscape", 0, 0, 320, 188}, {"guideViewSquare320", 0, 0, 320, 250}),
         .handler = viewHandler,
         .setup = applySettings},
    };
    t.draws = {{"view"}};
    return t;
}

} // namespace

const LayoutTable& guideScreenLayoutTable()
{
    static const LayoutTable t = makeTable();
    return t;
}

const GuideViewSettings* guideScreenViewSettings(OrientationType size)
{
    switch (size) {
    case ORIENTATION_PORTRAIT:
        return &portrait;
    case ORIENTATION_SQUARE:
        return &square;
    case ORIENTATION_LANDSCAPE:
        return &landscape;
    case ORIENTATION_SQUARE_320:
        return &square320;
    default:
        return nullptr;
    }
}
