/*
 * Fills, outlines and copies pixels, cutting each rectangle to the target so that callers may pass
 * positions partly outside it. Right and bottom edges are exclusive throughout.
 */
#include "Paint.h"

#include <algorithm>

namespace plat {

void fillRect(Surface& surface, int x, int y, int width, int height, uint32_t colour)
{
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, surface.width);
    int bottom = std::min(y + height, surface.height);
    // With x -10 and width 4, left is 0 and right is -6; the max turns that into an empty fill.
    for (int row = top; row < bottom; ++row)
        std::fill(surface.row(row) + left, surface.row(row) + std::max(left, right), colour);
}

void frameRect(Surface& surface, int x, int y, int width, int height, uint32_t colour)
{
    fillRect(surface, x, y, width, 1, colour);
    fillRect(surface, x, y + height - 1, width, 1, colour);
    fillRect(surface, x, y, 1, height, colour);
    fillRect(surface, x + width - 1, y, 1, height, colour);
}

void blit(Surface& target, const Surface& source, int x, int y, int clipLeft, int clipTop, int clipRight,
          int clipBottom)
{
    int left = std::max({x, clipLeft, 0});
    int top = std::max({y, clipTop, 0});
    int right = std::min({x + source.width, clipRight, target.width});
    int bottom = std::min({y + source.height, clipBottom, target.height});
    if (left >= right)
        return;
    for (int row = top; row < bottom; ++row) {
        // Skips the source columns that were cut off: x -3 with left 0 starts at column 3.
        const uint32_t* from = source.row(row - y) + (left - x);
        std::copy(from, from + (right - left), target.row(row) + left);
    }
}

} // namespace plat
