#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

// What a font is made from. A positive height is the cell height in pixels (ascent plus descent,
// the line height text is laid out with); a negative one is the character height (em size)
// without internal leading; 0 asks for the default of 16. Weights of 600 and more draw bold.
struct FontDescription {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

struct TextMetrics {
    int height = 0;           // ascent + descent: the line height
    int ascent = 0;           // baseline to the top of the cell
    int descent = 0;          // baseline to the bottom of the cell
    int internalLeading = 0;  // cell height minus the em size
    int externalLeading = 0;  // extra space between lines the font suggests
    int aveCharWidth = 0;     // advance of 'x'
    int maxCharWidth = 0;     // widest advance of the font
    int weight = 400;
    bool italic = false;
    bool underlined = false;
};

// A face at one pixel size, drawn with FreeType from the DejaVu fonts; every face name maps to a
// DejaVu face (Verdana and unknown names to DejaVu Sans). Glyphs are rendered once and kept.
class Font {
public:
    // A new font, or null when no font file can be opened or the height is out of range.
    [[nodiscard]] static std::unique_ptr<Font> create(const FontDescription& description);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontDescription& description() const { return description_; }
    const TextMetrics& metrics() const { return metrics_; }
    // The file of the DejaVu face the description was mapped to.
    const std::string& fileName() const { return fileName_; }

    // Where an underline goes: pixels below the baseline, and how thick it is.
    int underlineOffset() const { return underlineOffset_; }
    int underlineThickness() const { return underlineThickness_; }

    // Width in pixels of a UTF-8 text laid out in one line (advances, no kerning).
    int textWidth(std::string_view utf8) const;

    // One rendered glyph: coverage 0..255, width by height (and four bytes of 0 after them),
    // drawn at pen x + left and baseline - top; the pen then moves on by advance.
    struct Glyph {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        int advance = 0;
        std::unique_ptr<uint8_t[]> coverage;
    };
    const Glyph& glyph(char32_t codePoint) const;

    // A text's glyphs laid out in one line as one coverage picture, so that it is drawn in one
    // pass, placed and padded as a Glyph is; advance is the whole text's. Null when the inked
    // pixels of two glyphs meet: those are drawn one after another. Made once and kept, up to a
    // bound past which the kept strips are dropped.
    std::shared_ptr<const Glyph> strip(std::u32string_view text) const;

    struct Impl;

private:
    Font(FontDescription description, std::string fileName, std::unique_ptr<Impl> impl);

    FontDescription description_;
    std::string fileName_;
    TextMetrics metrics_;
    int underlineOffset_ = 1;
    int underlineThickness_ = 1;
    std::unique_ptr<Impl> impl_;
};

// The font a context draws with when none is selected: DejaVu Sans, 16 pixels high; null only
// when no font file can be read.
const Font* defaultFont();

// The code points of a UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

} // namespace plat
