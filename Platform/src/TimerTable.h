#pragma once

#include "plat/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

// The window timers of the UI thread, each due at a time of the selected clock.
class TimerTable {
public:
    static TimerTable& instance();

    // Sets or replaces a timer; the replaced setting can no longer deliver.
    void set(HWND window, uintptr_t id, int64_t intervalMs, TIMERPROC procedure, int64_t nowMs);
    bool kill(HWND window, uintptr_t id);
    void removeWindow(HWND window);
    void clear();

    // The WM_TIMER of the earliest timer due at nowMs (ties: the one set first), which is then due
    // again one interval later; nothing when none is due.
    std::optional<Msg> takeDue(int64_t nowMs);
    // When the next timer is due; nothing without timers.
    std::optional<int64_t> nextDue() const;
    // Whether the setting that generated a WM_TIMER is still the live one.
    bool isCurrent(HWND window, uintptr_t id, uint64_t serial) const;

private:
    struct Timer {
        HWND window;
        uintptr_t id;
        int64_t intervalMs;
        int64_t dueMs;
        TIMERPROC procedure;
        uint64_t serial; // rises with every setting: order of setting and identity
    };
    TimerTable() = default;
    const Timer* find(HWND window, uintptr_t id) const;

    std::vector<Timer> timers_;
    uint64_t serial_ = 0;
};

} // namespace plat
