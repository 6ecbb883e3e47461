#pragma once

#include <memory>
#include <string>

#include "plat/Font.h"
#include "plat/Types.h"

// The description a font is made from, field by field as the text controls know it.
struct LogFont {
    static constexpr int kFaceNameLength = 31;  // characters kept of the face name

    int lfHeight = 0;          // the height passed in, unconverted
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;          // 700 bold, 400 normal
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    int lfCharSet = 0;         // 1, the default character set
    int lfOutPrecision = 0;
    int lfClipPrecision = 0;
    int lfQuality = 0;         // 4, antialiased
    int lfPitchAndFamily = 0;
    std::string lfFaceName;    // UTF-8, at most kFaceNameLength characters
};

// Font flags: bit 0 bold, bit 1 italic, bit 2 underline; other bits are ignored.
inline constexpr int FONT_BOLD = 1;
inline constexpr int FONT_ITALIC = 2;
inline constexpr int FONT_UNDERLINE = 4;

// A font made from a face name, a height and style flags, with its measured line height.
class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False when the font was made already or the window is null; otherwise makes it and
    // reports whether that worked.
    bool create(const std::string& faceName, int height, int flags, plat::HWND window);

    const plat::Font* getFont() const { return hFont.get(); }
    // The cell height of the font, the line height the text controls use.
    int getHeight() const { return height; }
    const LogFont& getLogFont() const { return logFont; }

private:
    std::unique_ptr<plat::Font> hFont;
    LogFont logFont;
    plat::HWND hWnd = nullptr;
    int height = 0;
};
