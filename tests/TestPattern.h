#pragma once

#include "plat/Surface.h"
#include "plat/Window.h"

#include <algorithm>
#include <array>

// Whether the area of the frame shows the test service's picture, the colour bars of its test
// pattern: little black, and each of the six saturated bars (yellow, cyan, green, magenta, red,
// blue) over a part of the area, which no screen of the client draws.
inline bool testPattern(const plat::Surface& frame, plat::WindowRect area)
{
    // A bar's colour: each channel high (1), low (0).
    constexpr std::array<std::array<int, 3>, 6> bars{{{1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}}};
    std::array<size_t, bars.size()> inBar{};
    size_t lit = 0, all = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, frame.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, frame.width); ++x, ++all) {
            const uint32_t pixel = frame.row(y)[x] & 0xFFFFFFu;
            const int channels[3] = {int(pixel >> 16) & 0xFF, int(pixel >> 8) & 0xFF, int(pixel) & 0xFF};
            lit += pixel != 0;
            for (size_t b = 0; b < bars.size(); ++b) {
                bool matches = true;
                for (int c = 0; c < 3; ++c)
                    matches = matches && (bars[b][c] ? channels[c] >= 0xA0 : channels[c] <= 0x50);
                inBar[b] += matches;
            }
        }
    const bool everyBar = std::all_of(inBar.begin(), inBar.end(), [all](size_t n) { return n * 50 >= all; });
    return all > 0 && everyBar && static_cast<double>(lit) / static_cast<double>(all) > 0.6;
}
