#pragma once

#include "ImageType.h"

#include <string>
#include <utility>

class Control;
class Image;

// The normal and focused pictures of a button: made in the button's container (which owns them)
// under names built from the button's kind, and placed at the button.
class ButtonPictures {
public:
    // kind names the pictures: "<kind>Image" and "<kind>Focus".
    explicit ButtonPictures(std::string kind) : kind(std::move(kind)) {}

    // The normal picture at the button, which takes its size. False when it cannot be made.
    bool setNormal(ImageType type, Control& button);
    // The focused picture at the button; the size is not changed. False when it cannot be made.
    bool setFocused(ImageType type, Control& button);
    Image* normal() const { return image; }
    Image* focused() const { return focusedImage; }
    // The focused picture while focused (when there is one), else the normal picture (or null).
    Image* shown(bool isFocused) const { return focusedImage && isFocused ? focusedImage : image; }

private:
    static Image* place(ImageType type, const std::string& name, Control& button);

    std::string kind;
    Image* focusedImage = nullptr; // in the container, which owns it
    Image* image = nullptr;        // in the container, which owns it
};
