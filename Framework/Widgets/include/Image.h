#pragma once

#include "Bitmap.h"
#include "Control.h"

// The control that shows one Bitmap at its position, always at the bitmap's size. A shared
// bitmap belongs to the image manager's cache; an owned one is deleted with the image.
class Image : public Control {
public:
    Image() = default;
    // Joined with a bitmap, as setBitmap.
    Image(Bitmap* bitmap, bool shared);
    ~Image() override;

    // Draws the bitmap at the image's absolute position; -1 without one.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    // Joins a bitmap and takes its size; an owned bitmap it replaces is deleted. Null leaves the
    // image without a picture (it then draws nothing and reports -1).
    void setBitmap(Bitmap* bitmap, bool shared);
    Bitmap* getBitmap() const { return bitmap; }
    bool isSharedBitmap() const { return fSharedBitmap; }

private:
    Bitmap* bitmap = nullptr;
    bool fSharedBitmap = true;
};
