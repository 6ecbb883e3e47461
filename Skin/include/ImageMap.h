#pragma once

#include <cstdint>
#include <string>

#include "ImageType.h"

// One skin image's entry in the Skin library's table.
struct ImageMap {
    int format = 0;                   // 0 a bitmap resource, 1 a PNG resource
    ImageType imageType = IMAGE_ICON; // the entry's own number
    int resourceId = 0;               // resource number inside the Skin library; 0 none
    std::string name;
    bool fAlpha = false;              // draw with the picture's alpha channel
    bool fColorKey = false;           // draw with colorKey as the transparent colour
    uint32_t colorKey = 0;            // COLORREF, 0x00BBGGRR

    ImageMap() = default;
    ImageMap(int format, ImageType imageType, int resourceId, std::string name, bool fAlpha, bool fColorKey,
             uint32_t colorKey)
        : format(format), imageType(imageType), resourceId(resourceId), name(std::move(name)), fAlpha(fAlpha),
          fColorKey(fColorKey), colorKey(colorKey) {}
};
