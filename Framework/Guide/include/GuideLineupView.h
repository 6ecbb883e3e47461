#pragma once

// The remembered grid position of one line-up, shared by every grid that shows it.
struct GuideLineupView {
    int selectedRow = 0; // counted from the top visible row
    int topIndex = 0;    // index of the entry in the top row
};
