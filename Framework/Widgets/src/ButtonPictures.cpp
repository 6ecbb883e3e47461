#include "ButtonPictures.h"

#include "Control.h"
#include "Image.h"
#include "WidgetImage.h"

Image* ButtonPictures::place(ImageType type, const std::string& name, Control& button)
{
    Image* made = WidgetImage::create(type, name, button.parent);
    if (made)
        made->setPosition(button.getRelX(), button.getRelY(), false);
    return made;
}

bool ButtonPictures::setNormal(ImageType type, Control& button)
{
    Image* made = place(type, kind + "Image", button);
    if (!made)
        return false;
    image = made;
    button.setDimensions(image->getWidth(), image->getHeight());
    return true;
}

bool ButtonPictures::setFocused(ImageType type, Control& button)
{
    Image* made = place(type, kind + "Focus", button);
    if (!made)
        return false;
    focusedImage = made;
    return true;
}
