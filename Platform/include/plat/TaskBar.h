#pragma once

#include "plat/Types.h"

// The shell's task bar: a top-level window of class "HHTaskbar" across the top of the display,
// TASK_BAR_HEIGHT high, drawn by the frame in the phone's style (the operator's name on the left,
// the local time on the right, shown anew whenever the minute changes). While it is visible, top-level windows of default geometry get
// the work area below it. It follows the display when it turns. UI thread.

namespace plat {

inline constexpr int TASK_BAR_HEIGHT = 26;
inline constexpr const char* TASK_BAR_CLASS = "HHTaskbar";

// Bits of shFullScreen. There is no input panel here: its button bits are accepted and change nothing.
inline constexpr unsigned SHFS_SHOWTASKBAR = 0x0001;
inline constexpr unsigned SHFS_HIDETASKBAR = 0x0002;
inline constexpr unsigned SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr unsigned SHFS_HIDESIPBUTTON = 0x0008;

// Makes the task bar (once) and shows it without taking the foreground; windows that filled the
// work area move below it. Its title is the simulated device's operator name.
HWND showTaskBar();

// The shell's full-screen switch for a window: hides or shows the task bar (an existing one; hiding
// wins when both bits are given). Windows are not moved: the caller sizes its own. False for a
// window that does not exist.
bool shFullScreen(HWND window, unsigned flags);

// The part of the display that top-level windows of default geometry fill: below a visible task
// bar, else the whole display (display coordinates).
WindowRect workArea();

} // namespace plat
