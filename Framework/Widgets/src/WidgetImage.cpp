#include "WidgetImage.h"

#include "Container.h"
#include "Control.h"
#include "Image.h"
#include "Utils.h"

std::string WidgetImage::freeName(const std::string& base, const Container& container)
{
    // uniqueName never repeats a name within a run, so this ends; the check keeps clear of names
    // that were given some other way.
    std::string name = Utils::uniqueName(base);
    while (container.getControl(name))
        name = Utils::uniqueName(base);
    return name;
}

Image* WidgetImage::create(ImageType type, const std::string& base, Container* container)
{
    if (!container)
        return nullptr;
    return Control::createImage(type, freeName(base, *container), container, nullptr);
}
