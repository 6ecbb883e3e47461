#pragma once

#include "plat/Surface.h"
#include "plat/Window.h"

#include <algorithm>
#include <set>

// Whether the area of the frame shows the test service's picture: the colour bars of its test
// pattern, many colours and little black.
inline bool testPattern(const plat::Surface& frame, plat::WindowRect area)
{
    std::set<uint32_t> colours;
    size_t lit = 0, all = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, frame.width); ++x, ++all) {
            const uint32_t pixel = frame.row(y)[x] & 0xFFFFFFu;
            colours.insert(pixel & 0xF0F0F0u);
            lit += pixel != 0;
        }
    return colours.size() >= 6 && all > 0 && static_cast<double>(lit) / static_cast<double>(all) > 0.6;
}
