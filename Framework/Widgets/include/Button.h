#pragma once

#include "ButtonPictures.h"
#include "Control.h"
#include "ImageType.h"

class Image;

// A picture that changes while the button has its screen's focus. What activating it does is
// its handler's business.
class Button : public Control {
public:
    Button();

    // The focused picture while focused (when there is one), else the normal picture; -1 without
    // a screen or a picture to draw.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Moves both pictures along with the button.
    void setPosition(int x, int y, bool animated) override;

    // The normal picture, made in the button's container and placed on it; the button takes its
    // size. False when it cannot be made.
    bool setImage(ImageType type);
    // The focused picture, placed on the button; the size is not changed.
    bool setFocusedImage(ImageType type);
    Image* getImage() const { return pictures.normal(); }
    Image* getFocusedImage() const { return pictures.focused(); }

private:
    ButtonPictures pictures{"Button"};
};
