#include "Bitmap.h"

int Bitmap::render(plat::DeviceContext* hdc, int atX, int atY) {
    x = atX;
    y = atY;
    if (hdc == nullptr) return -1;
    if (fAlpha) return image && hdc->alphaBlit(atX, atY, *image) ? 0 : -1;
    if (!hDC || !hBitmap) return -1;
    const bool drawn = fColorKey ? hdc->transparentBlt(atX, atY, width, height, *hDC, 0, 0, colorKey)
                                 : hdc->bitBlt(atX, atY, width, height, *hDC, 0, 0);
    return drawn ? 0 : -1;
}
