#include "TextLayout.h"

#include <algorithm>

namespace plat {

TextLayout::TextLayout(const Font& font, std::u32string text, int width, bool singleLine, bool wordBreak)
    : font_(font), width_(width), text_(std::move(text)) {
    std::erase_if(text_, [singleLine](char32_t c) { return c == U'\r' || (singleLine && c == U'\n'); });
    if (text_.empty()) return;
    std::u32string_view rest = text_;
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

int TextLayout::measure(const Font& font, std::u32string_view text) {
    int w = 0;
    for (char32_t c : text) w += font.glyph(c).advance;
    return w;
}

void TextLayout::addParagraph(std::u32string_view paragraph) {
    lines_.push_back({paragraph, measure(font_, paragraph)});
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
        if (lineHasWord && measure(font_, paragraph.substr(lineStart, wordEnd - lineStart)) > width_) {
            addParagraph(paragraph.substr(lineStart, lineEnd - lineStart));
            lineStart = wordStart;
        }
        lineHasWord = true;
        lineEnd = wordEnd;
        pos = wordEnd;
    }
    addParagraph(lineHasWord ? paragraph.substr(lineStart, lineEnd - lineStart) : std::u32string_view{});
}

int TextLayout::widest() const {
    int w = 0;
    for (const Line& line : lines_) w = std::max(w, line.width);
    return w;
}

void TextLayout::addEndEllipsis(const Font& font, Line& line, int width) {
    if (line.ellipsis) return;
    const int ellipsis = measure(font, kEllipsis);
    while (!line.text.empty() && line.width + ellipsis > width) {
        line.width -= font.glyph(line.text.back()).advance;
        line.text.remove_suffix(1);
    }
    while (!line.text.empty() && line.text.back() == U' ') {
        line.width -= font.glyph(line.text.back()).advance;
        line.text.remove_suffix(1);
    }
    line.ellipsis = true;
    line.width += ellipsis;
}

} // namespace plat
