/*
 * Keeps a widget's own font and falls back on the font manager's default until one is set.
 * Measuring selects the font through a TextPen, so the context gets its former one back; without a
 * context or font the result is -1.
 */
#include "TextFont.h"

#include "Font.h"
#include "FontManager.h"
#include "TextPen.h"

TextFont::TextFont() = default;
TextFont::~TextFont() = default;

bool TextFont::set(const std::string& face, int height, int flags)
{
    Font* made = FontManager::getFont(face, height, flags);
    // A failed lookup leaves the present font in use.
    if (!made)
        return false;
    owned.reset(made);
    return true;
}

Font* TextFont::get() const
{
    return owned ? owned.get() : FontManager::getDefaultFont();
}

int TextFont::width(plat::DeviceContext* dc, const std::string& text) const
{
    Font* current = get();
    if (!dc || !current)
        return -1;
    // The colour does not change a measurement; the pen only lends the font.
    TextPen pen(*dc, *current, 0);
    return dc->textExtent(text).width;
}

int TextFont::height(plat::DeviceContext* dc, const std::string& text, plat::Rect area, unsigned format) const
{
    Font* current = get();
    if (!dc || !current)
        return -1;
    TextPen pen(*dc, *current, 0);
    dc->drawText(text, area, format | plat::DT_CALCRECT);
    return area.height();
}
