#pragma once

#include "plat/Types.h"

#include <cstddef>

// The UI thread's message queue. Posted messages wait in one first-in first-out queue that any
// thread may post to; getMessage returns them in order, then a WM_QUIT once quit was asked, then
// WM_PAINT for windows marked for repainting, then WM_TIMER for due timers (earliest due first).

namespace plat {

// The most posted messages that may wait at once; a post beyond it fails.
inline constexpr size_t MESSAGE_QUEUE_LIMIT = 10000;

// Appends a message for a window and wakes the loop. Any thread. False for a missing window or a
// full queue; nothing is queued then.
[[nodiscard]] bool postMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// Asks the loop to end: getMessage returns false with WM_QUIT (wParam exitCode) once the messages
// posted before have been taken.
void postQuitMessage(int exitCode);
// Calls the window's procedure at once and returns its answer; 0 for a missing window. UI thread.
LRESULT sendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// Waits for the next message (blocking while nothing is ready; input from the presentation is
// taken meanwhile) and returns false when it is WM_QUIT. UI thread.
bool getMessage(Msg& msg);
// Takes the next ready message without waiting; false when none is ready. WM_QUIT is returned as a
// message here (and true).
bool peekMessage(Msg& msg);
// Posts WM_CHAR for a key-down that gives a character (digits, letters, space, Enter, Backspace,
// Escape; letters follow Shift, Ctrl with a letter gives its control code). True when it did.
bool translateMessage(const Msg& msg);
// Hands the message to its window's procedure, or to its timer procedure, and returns the answer.
// A WM_TIMER of a timer killed or set anew since it was generated is dropped.
LRESULT dispatchMessage(const Msg& msg);

// Dispatches (after translation) every message ready now, without waiting and without applying
// accelerators, until none is ready; returns how many. A WM_QUIT met here is put back for the next
// getMessage and stops the pump. UI thread.
size_t pumpUntilIdle();

// Whether the down state of a key, as of the last key message taken from the queue.
bool isKeyDown(unsigned virtualKey);

} // namespace plat
