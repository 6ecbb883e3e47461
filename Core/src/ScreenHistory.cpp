/*
 * Keeps the stack of shown screens on a deque and answers SCREEN_NONE when nothing is left.
 */
#include "ScreenHistory.h"

#include <new>

bool ScreenHistory::push(ScreenType type)
{
    try {
        entries_.push_back(type);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void ScreenHistory::clear()
{
    entries_.clear();
}

ScreenType ScreenHistory::pop()
{
    if (entries_.empty())
        return SCREEN_NONE;
    ScreenType newest = entries_.back();
    entries_.pop_back();
    return newest;
}

ScreenType ScreenHistory::back()
{
    // A single entry is still removed, so the history ends empty.
    if (pop() == SCREEN_NONE || entries_.empty())
        return SCREEN_NONE;
    return pop();
}
