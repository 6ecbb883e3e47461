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
    struct Line {
        std::u32string text;
        int width = 0;
    };

    TextLayout(const Font& font, std::u32string_view text, int width, bool singleLine, bool wordBreak);

    const std::vector<Line>& lines() const { return lines_; }
    int widest() const;

    // Cuts a line so that it and a trailing "..." fit in width (only "..." when nothing fits).
    static void addEndEllipsis(const Font& font, Line& line, int width);

private:
    void addParagraph(std::u32string_view paragraph);
    void wrapParagraph(std::u32string_view paragraph);
    int measure(std::u32string_view text) const;

    const Font& font_;
    int width_;
    std::vector<Line> lines_;
};

} // namespace plat
