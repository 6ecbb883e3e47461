/*
 * Keeps the timers in an unsorted list that is searched linearly, with window and id together as
 * the key. takeDue turns a due timer into a WM_TIMER carrying its serial, and isCurrent later
 * compares that serial, so a message from a killed or replaced setting can be told apart.
 */
#include "TimerTable.h"

#include "plat/Messages.h"

#include <algorithm>

namespace plat {

TimerTable& TimerTable::instance()
{
    static TimerTable table;
    return table;
}

const TimerTable::Timer* TimerTable::find(HWND window, uintptr_t id) const
{
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    return it == timers_.end() ? nullptr : &*it;
}

void TimerTable::set(HWND window, uintptr_t id, int64_t intervalMs, TIMERPROC procedure, int64_t nowMs)
{
    kill(window, id);
    // Set at 100 with an interval of 50, the timer is first due at 150. The fresh serial also puts
    // a replaced timer behind others due at the same time.
    timers_.push_back({window, id, intervalMs, nowMs + intervalMs, procedure, ++serial_});
}

bool TimerTable::kill(HWND window, uintptr_t id)
{
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers_.end())
        return false;
    timers_.erase(it);
    return true;
}

void TimerTable::removeWindow(HWND window)
{
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

void TimerTable::clear()
{
    timers_.clear();
}

std::optional<Msg> TimerTable::takeDue(int64_t nowMs)
{
    Timer* due = nullptr;
    for (Timer& t : timers_) {
        if (t.dueMs <= nowMs && (!due || t.dueMs < due->dueMs || (t.dueMs == due->dueMs && t.serial < due->serial)))
            due = &t;
    }
    if (!due)
        return std::nullopt;
    // Counted from now, not from the old due time, so missed intervals collapse: due at 30 with
    // interval 30 but taken at 100, it is next due at 130.
    due->dueMs = nowMs + due->intervalMs;
    Msg msg;
    msg.hwnd = due->window;
    msg.message = WM_TIMER;
    msg.wParam = due->id;
    msg.lParam = 0;
    msg.time = static_cast<uint32_t>(nowMs);
    msg.timerProc = due->procedure;
    msg.timerSerial = due->serial;
    return msg;
}

std::optional<int64_t> TimerTable::nextDue() const
{
    std::optional<int64_t> next;
    for (const Timer& t : timers_)
        if (!next || t.dueMs < *next)
            next = t.dueMs;
    return next;
}

bool TimerTable::isCurrent(HWND window, uintptr_t id, uint64_t serial) const
{
    const Timer* t = find(window, id);
    return t && t->serial == serial;
}

} // namespace plat
