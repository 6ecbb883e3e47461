/*
 * Sets and kills window timers through the shared TimerTable, adding the checks, the shortest
 * interval and the clock.
 */
#include "plat/Timer.h"

#include "MessageQueue.h"
#include "TimerTable.h"
#include "plat/Clock.h"
#include "plat/Window.h"

#include <algorithm>

namespace plat {

uintptr_t setTimer(HWND window, uintptr_t id, unsigned milliseconds, TIMERPROC procedure)
{
    if (id == 0 || !isWindow(window))
        return 0;
    // Shorter intervals, 0 included, are raised to TIMER_MINIMUM_MS.
    int64_t interval = std::max(milliseconds, TIMER_MINIMUM_MS);
    TimerTable::instance().set(window, id, interval, procedure, clock().milliseconds());
    MessageQueue::instance().wake(); // a waiting loop recomputes its timeout
    return id;
}

// False when the window has no such timer.
bool killTimer(HWND window, uintptr_t id)
{
    return TimerTable::instance().kill(window, id);
}

} // namespace plat
