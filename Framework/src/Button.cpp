/*
 * Shows a button as one of two pictures and keeps both at the button's position, so a change of
 * focus swaps them in place.
 */
#include "Button.h"

#include "Image.h"
#include "WidgetFocus.h"
#include "WidgetImage.h"

Button::Button()
{
    type = CONTROL_BUTTON;
}

int Button::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!screen)
        return -1;
    // Without a focused picture, a button with the focus still shows its normal one.
    Image* shown = focusedImage && WidgetFocus::has(*this) ? focusedImage : image;
    return shown ? shown->renderControl(hdc, mask) : -1;
}

void Button::setPosition(int newX, int newY, bool)
{
    for (Image* picture : {focusedImage, image})
        if (picture)
            picture->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

bool Button::setImage(ImageType imageType)
{
    Image* made = WidgetImage::create(imageType, "ButtonImage", parent);
    if (!made)
        return false;
    image = made;
    image->setPosition(relX, relY, false);
    // The normal picture alone sets the button's size; a focused picture of another size leaves it
    // unchanged.
    setDimensions(image->getWidth(), image->getHeight());
    return true;
}

bool Button::setFocusedImage(ImageType imageType)
{
    Image* made = WidgetImage::create(imageType, "ButtonFocus", parent);
    if (!made)
        return false;
    focusedImage = made;
    focusedImage->setPosition(relX, relY, false);
    return true;
}
