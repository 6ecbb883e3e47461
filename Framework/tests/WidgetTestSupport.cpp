/*
 * Gives widget tests a surface to draw on and ways to read the result back from its pixels. SetUp
 * hooks the fixture's clock and device context into global state, draw renders one control, and
 * the helpers then inspect the surface. TearDown unhooks them before the fixture is destroyed.
 */
#include "WidgetTestSupport.h"

#include <algorithm>

namespace widget_testing {

plat::HWND fontWindow()
{
    static int anchor;
    return reinterpret_cast<plat::HWND>(&anchor);
}

std::optional<plat::Rect> boundsWhere(const plat::Surface& surface, const plat::Rect& area,
                                      const std::function<bool(int x, int y)>& marked)
{
    std::optional<plat::Rect> bounds;
    // Cutting to the surface first means marked is only asked about real pixels, so inkBounds can
    // index rows unchecked.
    plat::Rect inside = area.intersect({0, 0, surface.width, surface.height});
    for (int y = inside.top; y < inside.bottom; ++y)
        for (int x = inside.left; x < inside.right; ++x) {
            if (!marked(x, y))
                continue;
            if (!bounds)
                bounds = plat::Rect{x, y, x + 1, y + 1};
            bounds->left = std::min(bounds->left, x);
            bounds->top = std::min(bounds->top, y);
            // Right and bottom are exclusive: pixels (5, 7) and (3, 9) give {3, 7, 6, 10}.
            bounds->right = std::max(bounds->right, x + 1);
            bounds->bottom = std::max(bounds->bottom, y + 1);
        }
    return bounds;
}

std::optional<plat::Rect> inkBounds(const plat::Surface& surface, const plat::Rect& area, uint32_t background)
{
    return boundsWhere(surface, area, [&](int x, int y) { return surface.row(y)[x] != background; });
}

bool pictureAt(const plat::Surface& surface, const Bitmap& picture, int x, int y)
{
    const plat::Surface* pixels = picture.hBitmap.get();
    if (!pixels)
        return false;
    for (int row = 0; row < pixels->height; ++row)
        for (int column = 0; column < pixels->width; ++column) {
            // A picture that sticks out over the edge fails instead of being compared in part.
            if (!surface.contains(x + column, y + row))
                return false;
            // Alpha is forced to opaque on both sides, so 0x00123456 matches 0xFF123456.
            if ((surface.row(y + row)[x + column] | 0xFF000000u) != (pixels->row(row)[column] | 0xFF000000u))
                return false;
        }
    return true;
}

plat::Color colorAt(const plat::Surface& surface, int x, int y)
{
    return plat::colorOf(surface.row(y)[x]);
}

void WidgetTest::SetUp()
{
    plat::useClock(&clock);
    savedStartTime = Utils::appStartTime;
    // Read after useClock, so the start time is in virtual time.
    Utils::appStartTime = static_cast<long>(plat::clock().milliseconds());
    // A failed assertion leaves SetUp here and skips the test body, but TearDown still runs.
    ASSERT_TRUE(FontManager::init(fontWindow()));
    ASSERT_TRUE(ImageManager::init());
    ImageManager::setDC(&dc);
    dc.setBkMode(plat::BkMode::Transparent);
    Utils::setDrawDC(&dc);
    Utils::setMainDC(&dc);
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
}

void WidgetTest::TearDown()
{
    Utils::setDrawDC(nullptr);
    Utils::setMainDC(nullptr);
    FontManager::cleanup();
    ImageManager::cleanup();
    Utils::appStartTime = savedStartTime;
    plat::useClock(nullptr);
}

int WidgetTest::draw(Control& control, unsigned long mask)
{
    // Wiping earlier drawing leaves only this render's ink to measure.
    std::fill(surface.pixels.begin(), surface.pixels.end(), background);
    return control.renderControl(&dc, mask);
}

} // namespace widget_testing
