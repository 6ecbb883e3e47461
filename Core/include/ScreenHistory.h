#pragma once

#include "ScreenType.h"

#include <deque>

// The screens shown, used as a stack: the newest at the back.
class ScreenHistory {
public:
    // Appends a screen; false only when storage runs out.
    [[nodiscard]] bool push(ScreenType type);
    void clear();
    // Removes and returns the newest entry; SCREEN_NONE when empty.
    ScreenType pop();
    // Drops the newest entry (the screen shown now) and then removes and returns the one below it;
    // SCREEN_NONE when there was none. The set-screen event that follows pushes it again.
    ScreenType back();

    const std::deque<ScreenType>& entries() const { return entries_; }

private:
    std::deque<ScreenType> entries_;
};
