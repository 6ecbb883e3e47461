#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/Font.h"

namespace plat {

// Breaks a text into the lines drawText puts down: one line, lines at line feeds, or lines
// word-wrapped to a width at spaces and line feeds. A word wider than the width keeps a line
// of its own. Carriage returns are dropped.
class TextLayout {
public:
    // A line is a view into the layout's own copy of the text; one cut by addEndEllipsis is
    // followed by kEllipsis, and its width counts it.
    struct Line {
        std::u32string_view text;
        int width = 0;
        bool ellipsis = false;
    };

    static constexpr std::u32string_view kEllipsis = U"...";

    TextLayout(const Font& font, std::u32string text, int width, bool singleLine, bool wordBreak);
    // The lines view the layout's text, so it stays where it was made.
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    std::vector<Line>& lines() { return lines_; }
    const std::vector<Line>& lines() const { return lines_; }
    int widest() const;

    // Cuts a line so that it and a trailing "..." fit in width (only "..." when nothing fits). A
    // line that already ends with "..." stays as it is.
    static void addEndEllipsis(const Font& font, Line& line, int width);

private:
    void addParagraph(std::u32string_view paragraph);
    void wrapParagraph(std::u32string_view paragraph);
    static int measure(const Font& font, std::u32string_view text);

    const Font& font_;
    int width_;
    std::u32string text_;
    std::vector<Line> lines_;
};

} // namespace plat
