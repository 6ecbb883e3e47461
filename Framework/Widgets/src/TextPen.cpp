/*
 * Selects a font and colour for its own lifetime and puts the former ones back at the end.
 */
#include "TextPen.h"

#include "Font.h"

TextPen::TextPen(plat::DeviceContext& dc, const Font& font, plat::Color color)
    : dc(dc), previousFont(dc.selectFont(font.getFont())), previousColor(dc.setTextColor(color))
{
}

TextPen::~TextPen()
{
    dc.setTextColor(previousColor);
    dc.selectFont(previousFont);
}
