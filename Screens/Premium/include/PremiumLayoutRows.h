#pragma once

#include "LayoutTable.h"

// The rows the four premium screens share: the title bar, the footer, the text in the upper
// part with its scroll area, and the cylon progress bar, each with the places the screens give
// them. Each screen names them: names are given in size order (240x320, 240x240, 320x240,
// 320x320); a null name leaves the row out at that size. 240x240 places are the 320x240 ones
// fitted into the 240 x 188 area.
class PremiumLayoutRows {
public:
    using Names = std::array<const char*, 4>;

    // Every premium layout's area: 240 x 268, 240 x 188 (none without square), 320 x 188 and 320 x 248.
    static std::array<plat::Size, layoutSizes> areas(bool square = true);

    static LayoutRow titleBar(const Names& names);
    static LayoutRow footer(const Names& names);
    // "Verdana" 15 regular, centred, white on black, several lines, grown to its text.
    static LayoutRow text(const char* key, const Names& names, const char* initialText);
    // Scrolls the row named scrolls over the same rectangle, by 5 pixels.
    static LayoutRow scroller(const char* key, const Names& names, const char* scrolls);
    static LayoutRow progressBar(const Names& names);
    // A button label: "Verdana" 14 bold, centred, white.
    static LayoutStyle labelStyle(const char* text);

    // Places in size order from the four given (the reserved size left empty).
    static std::array<LayoutPlace, layoutSizes> places(const LayoutPlace& portrait, const LayoutPlace& square,
                                                       const LayoutPlace& landscape, const LayoutPlace& square320);
};
