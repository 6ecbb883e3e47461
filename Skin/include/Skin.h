#pragma once

#include <string>

#include "ImageMap.h"
#include "ImageType.h"
#include "ResourceModule.h"

// The Skin library: the pictures of the user interface as PNG resources (type "PNG") and the
// table that describes them, one ImageMap per ImageType. Both exist while the library is loaded.
class Skin {
public:
    Skin() = delete;

    // The library's module, where the pictures are found.
    static const ResourceModule* getInstance();
    // The first of IMAGE_TYPE_COUNT entries, in ImageType order.
    static const ImageMap* getMap();
    // A copy of the entry's name; empty outside 0 to 94.
    static std::string getName(ImageType type);
};
