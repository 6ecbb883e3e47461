#pragma once

#include "ImageType.h"

#include <array>

class GuideView;

// What a layout gives a guide view right after making it: the grid, its parts' places, the
// frame pictures and the tap areas of the four arrows (x, y, width, height each).
struct GuideViewSettings {
    int columns = 0;
    int rows = 0;
    std::array<int, 4> grid{};        // gridX, gridY, gridWidth, rowHeight
    std::array<int, 2> header{};      // headerY, headerHeight
    std::array<int, 2> breadcrumb{};  // breadcrumbY, breadcrumbHeight
    int channelWidth = 0;
    std::array<int, 2> icon{};        // width, height
    std::array<int, 6> iconOffsets{}; // per row; -1 for a row the view does not have
    std::array<int, 3> description{}; // width, height, y offset
    std::array<ImageType, 8> frame{}; // left, left alpha, right, right alpha, top, top alpha, bottom, bottom alpha
    std::array<int, 4> leftArrow{};
    std::array<int, 4> rightArrow{};
    std::array<int, 4> upArrow{};
    std::array<int, 4> downArrow{};

    // Gives them to the view; false when one is refused.
    bool applyTo(GuideView& view) const;
};
