/*
 * Breaks a text into lines for one font and keeps the width of each, the sum of its glyph
 * advances. The constructor does all the splitting: it drops carriage returns, cuts at line feeds
 * and passes each paragraph on to be wrapped or kept whole.
 */
#include "TextLayout.h"

#include <algorithm>

namespace plat {

TextLayout::TextLayout(const Font& font, std::u32string_view text, int width, bool singleLine, bool wordBreak)
    : font_(font), width_(width) {
    std::u32string clean;
    clean.reserve(text.size());
    for (char32_t c : text) {
        // In single-line mode the feeds vanish without a space in their place: "a\nb" becomes
        // "ab".
        if (c == U'\r' || (singleLine && c == U'\n')) continue;
        clean.push_back(c);
    }
    // An empty text has no lines at all, whereas an empty paragraph inside a text has one:
    // "a\n\nb" gives three.
    if (clean.empty()) return;
    std::u32string_view rest = clean;
    while (true) {
        const size_t feed = singleLine ? std::u32string_view::npos : rest.find(U'\n');
        const std::u32string_view paragraph = rest.substr(0, feed);
        if (wordBreak && !singleLine) wrapParagraph(paragraph);
        else addParagraph(paragraph);
        if (feed == std::u32string_view::npos) break;
        rest.remove_prefix(feed + 1);
        if (rest.empty()) break;  // a closing line feed opens no empty line
    }
}

int TextLayout::measure(std::u32string_view text) const {
    int w = 0;
    for (char32_t c : text) w += font_.glyph(c).advance;
    return w;
}

void TextLayout::addParagraph(std::u32string_view paragraph) {
    lines_.push_back({std::u32string(paragraph), measure(paragraph)});
}

// Greedy filling: words are added while the line, up to the end of the word, fits. The spaces
// at a break belong to neither line; a paragraph's leading spaces stay on its first line.
void TextLayout::wrapParagraph(std::u32string_view paragraph) {
    size_t lineStart = 0;
    size_t lineEnd = 0;
    bool lineHasWord = false;
    size_t pos = 0;
    size_t wordStart;
    while ((wordStart = paragraph.find_first_not_of(U' ', pos)) != std::u32string_view::npos) {
        size_t wordEnd = paragraph.find(U' ', wordStart);
        if (wordEnd == std::u32string_view::npos) wordEnd = paragraph.size();
        // With advances of 10 and a width of 50, "ab cd ef" breaks before "ef": "ab cd" measures
        // 50 and fits, the whole 80. The first word of a line is taken unmeasured, so a word wider
        // than the line overflows and isn't split.
        if (lineHasWord && measure(paragraph.substr(lineStart, wordEnd - lineStart)) > width_) {
            addParagraph(paragraph.substr(lineStart, lineEnd - lineStart));
            lineStart = wordStart;
        }
        lineHasWord = true;
        lineEnd = wordEnd;
        pos = wordEnd;
    }
    // Adds the last line, without trailing spaces. A paragraph of spaces alone still yields an
    // empty line and so keeps its place.
    addParagraph(lineHasWord ? paragraph.substr(lineStart, lineEnd - lineStart) : std::u32string_view{});
}

int TextLayout::widest() const {
    int w = 0;
    for (const Line& line : lines_) w = std::max(w, line.width);
    return w;
}

void TextLayout::addEndEllipsis(const Font& font, Line& line, int width) {
    static const std::u32string kEllipsis = U"...";
    int ellipsis = 0;
    for (char32_t c : kEllipsis) ellipsis += font.glyph(c).advance;
    // With advances of 10 and a width of 50, "abcdef" loses four characters and becomes "ab...".
    // When not even the dots fit, the text empties and the dots stand alone, wider than width. The
    // dots are added to a fitting line too, so the caller decides when to call.
    while (!line.text.empty() && line.width + ellipsis > width) {
        line.width -= font.glyph(line.text.back()).advance;
        line.text.pop_back();
    }
    while (!line.text.empty() && line.text.back() == U' ') {
        line.width -= font.glyph(line.text.back()).advance;
        line.text.pop_back();
    }
    line.text += kEllipsis;
    line.width += ellipsis;
}

} // namespace plat
