#include "Button.h"

#include "Image.h"
#include "WidgetFocus.h"

Button::Button()
{
    type = CONTROL_BUTTON;
}

int Button::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!screen)
        return -1;
    Image* shown = pictures.shown(WidgetFocus::has(*this));
    return shown ? shown->renderControl(hdc, mask) : -1;
}

void Button::setPosition(int newX, int newY, bool)
{
    for (Image* picture : {pictures.focused(), pictures.normal()})
        if (picture)
            picture->setPosition(newX, newY, false);
    Control::setPosition(newX, newY, false);
}

bool Button::setImage(ImageType imageType)
{
    return pictures.setNormal(imageType, *this);
}

bool Button::setFocusedImage(ImageType imageType)
{
    return pictures.setFocused(imageType, *this);
}
