#pragma once

#include "plat/Types.h"

// Window timers. A timer repeats every interval until it is killed; setting one again with the
// same window and id replaces it (new interval and procedure, counted from now). Due timers are
// delivered as WM_TIMER after every posted message, earliest due first; a timer with a procedure
// has its procedure called by dispatch instead of the window's. A killed timer never delivers.

namespace plat {

// Intervals below this are raised to it.
inline constexpr unsigned TIMER_MINIMUM_MS = 10;

// Sets or replaces the timer `id` (non-zero) of a window; returns id, or 0 for a missing window or
// id 0.
uintptr_t setTimer(HWND window, uintptr_t id, unsigned milliseconds, TIMERPROC procedure);
// Kills the timer; false when the window has no timer with this id.
bool killTimer(HWND window, uintptr_t id);

} // namespace plat
