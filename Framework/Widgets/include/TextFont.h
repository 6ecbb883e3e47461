#pragma once

#include "plat/DeviceContext.h"

#include <memory>
#include <string>

class Font;

// The font of a text control: one it owns, set through set, or else the shared default font,
// which it only borrows.
class TextFont {
public:
    TextFont();
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    // A new font from the font manager replaces the owned one; false (nothing changed) when it
    // cannot be made.
    bool set(const std::string& face, int height, int flags);
    // The owned font, else the default font; null when there is neither.
    Font* get() const;
    bool isOwned() const { return owned != nullptr; }

    // Width of text in the font; -1 for a null context or without a font.
    int width(plat::DeviceContext* dc, const std::string& text) const;
    // Height of text laid out in area with the drawing flags, measured and not drawn; -1 for a
    // null context or without a font.
    int height(plat::DeviceContext* dc, const std::string& text, plat::Rect area, unsigned format) const;

private:
    std::unique_ptr<Font> owned;
};
