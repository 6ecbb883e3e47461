#pragma once

#include "ImageType.h"

#include <string>

class Container;
class Image;

// The pictures a widget draws itself: skin images put into the widget's container under names
// that no other control of that container has, so that no two widgets ever share (or replace)
// one another's picture. The container owns them.
class WidgetImage {
public:
    // A new picture of the skin image, or null without a container or when it cannot be made.
    static Image* create(ImageType type, const std::string& base, Container* container);
    // A name made from base that the container does not hold yet.
    static std::string freeName(const std::string& base, const Container& container);
};
