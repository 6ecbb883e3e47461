#include "Font.h"

namespace {

// The first n characters (code points) of a UTF-8 text.
std::string firstCharacters(const std::string& text, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == n) return text.substr(0, i);
    }
    return text;
}

} // namespace

bool Font::create(const std::string& faceName, int fontHeight, int flags, plat::HWND window) {
    if (hFont || window == nullptr) return false;
    logFont = LogFont{};
    logFont.lfHeight = fontHeight;
    logFont.lfWeight = (flags & FONT_BOLD) ? 700 : 400;
    logFont.lfItalic = (flags & FONT_ITALIC) != 0;
    logFont.lfUnderline = (flags & FONT_UNDERLINE) != 0;
    logFont.lfCharSet = 1;
    logFont.lfQuality = 4;
    logFont.lfFaceName = firstCharacters(faceName, LogFont::kFaceNameLength);
    hFont = plat::Font::create({logFont.lfFaceName, logFont.lfHeight, logFont.lfWeight, logFont.lfItalic, logFont.lfUnderline});
    if (!hFont) return false;
    hWnd = window;
    height = hFont->metrics().height;
    return true;
}
