/*
 * Owns the font that was set, or else lends the manager's default font.
 */
#include "TextFont.h"

#include "Font.h"
#include "FontManager.h"

TextFont::TextFont() = default;
TextFont::~TextFont() = default;

bool TextFont::set(const std::string& face, int height, int flags)
{
    Font* made = FontManager::getFont(face, height, flags);
    if (!made)
        return false;
    // A failed request returned earlier, keeping the previous font.
    owned.reset(made);
    return true;
}

Font* TextFont::get() const
{
    return owned ? owned.get() : FontManager::getDefaultFont();
}
