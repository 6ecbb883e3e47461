#pragma once

#include <string>
#include <vector>

#include "plat/Surface.h"

// One drawn skin picture with the resource number it is carried under.
struct Artwork {
    int resourceId;
    std::string name;
    plat::Surface picture;
};

// Every skin picture, in resource-number order.
std::vector<Artwork> drawSkin();

// The exact pixel of the colour key that the keyed pictures use for "nothing here".
inline constexpr uint32_t kKeyPixel = 0xFFFF00FCu;
