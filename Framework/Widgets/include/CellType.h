#pragma once

// The kind of a guide cell, which chooses its picture and dividers.
enum CellType : int {
    CELL_NORMAL = 0,
    CELL_PREMIUM = 1,
    CELL_SELECTED = 2,          // selected, ordinary or audio-only
    CELL_SELECTED_PREMIUM = 3,
    CELL_AUDIO_ONLY = 4,
};

inline constexpr int CELL_TYPE_COUNT = 5;
