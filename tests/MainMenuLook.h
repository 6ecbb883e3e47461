#pragma once

#include "plat/Surface.h"

#include <cstdint>

// Whether a 240x320 frame (task bar included) shows the main menu with its list: some row has
// the orange marker of the chosen item at its left and the item's pale highlight at its right.
namespace MainMenuLook {

inline bool shown(const plat::Surface& frame)
{
    if (frame.width != 240 || frame.height != 320)
        return false;
    auto channels = [&](int x, int y, int& r, int& g, int& b) {
        const uint32_t p = frame.row(y)[x];
        r = static_cast<int>((p >> 16) & 0xFF);
        g = static_cast<int>((p >> 8) & 0xFF);
        b = static_cast<int>(p & 0xFF);
    };
    for (int y = 60; y < frame.height - 40; ++y) {
        int r = 0, g = 0, b = 0;
        channels(2, y, r, g, b);
        const bool marker = r > 0xD0 && g > 0x50 && g < 0xA0 && b < 0x40;
        channels(230, y + 2, r, g, b);
        const bool highlight = r > 0xA0 && b > 0xE0;
        if (marker && highlight)
            return true;
    }
    return false;
}

} // namespace MainMenuLook
