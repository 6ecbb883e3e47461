#pragma once

#include "plat/DeviceContext.h"

class Font;

// Selects a font and a text colour into a device context for as long as it lives, then puts back
// what was selected before, so that no context keeps a font a control may delete.
class TextPen {
public:
    TextPen(plat::DeviceContext& dc, const Font& font, plat::Color color);
    ~TextPen();
    TextPen(const TextPen&) = delete;
    TextPen& operator=(const TextPen&) = delete;

private:
    plat::DeviceContext& dc;
    const plat::Font* previousFont;
    plat::Color previousColor;
};
