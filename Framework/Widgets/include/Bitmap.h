#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ImageType.h"
#include "plat/DeviceContext.h"
#include "plat/Surface.h"

// One decoded picture and how to draw it: an opaque memory bitmap in its own memory context
// (drawn by a copy, or without its key colour), or a picture with its alpha channel (skin images
// marked alpha and channel icons). Made and owned by the ImageManager or by an Image.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Draws at (x, y) and remembers where: 0 when drawn, -1 when there is nothing to draw with.
    int render(plat::DeviceContext* hdc, int x, int y);

    // Members are destroyed in reverse order: the context, then its bitmap, then the picture.
    std::unique_ptr<plat::Surface> image;         // the picture with alpha; null for opaque bitmaps
    std::unique_ptr<plat::Surface> hBitmap;       // the memory bitmap selected into hDC
    std::unique_ptr<plat::DeviceContext> hDC;     // memory context of hBitmap
    int format = 0;                               // 1 for PNG pictures and icons
    ImageType imageType = IMAGE_ICON;
    int resourceId = 0;
    bool fAlpha = false;                          // draw through image
    bool fColorKey = false;
    uint32_t colorKey = 0;                        // COLORREF, 0x00BBGGRR
    int x = 0;                                    // where it was drawn last
    int y = 0;
    int width = 0;
    int height = 0;
    std::string name;                             // the skin name, or "icon" and the icon's id
};
