#pragma once

#include <algorithm>
#include <cstdint>

#include "plat/Rect.h"
#include "plat/Surface.h"

// The smallest rectangle holding every pixel that differs from background (empty when none).
inline plat::Rect inkBounds(const plat::Surface& s, uint32_t background) {
    plat::Rect r{s.width, s.height, 0, 0};
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.row(y)[x] == background) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    }
    return r.isEmpty() ? plat::Rect{} : r;
}
