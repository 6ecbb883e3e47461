#include "Image.h"

Image::Image(Bitmap* b, bool shared) { setBitmap(b, shared); }

Image::~Image() {
    if (!fSharedBitmap) delete bitmap;
}

int Image::render(plat::DeviceContext* hdc, unsigned long) {
    return bitmap ? bitmap->render(hdc, getX(), getY()) : -1;
}

void Image::setBitmap(Bitmap* b, bool shared) {
    if (!fSharedBitmap && bitmap != b) delete bitmap;
    bitmap = b;
    fSharedBitmap = shared;
    if (bitmap) setDimensions(bitmap->width, bitmap->height);
}
