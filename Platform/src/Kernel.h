#pragma once

#include "plat/Surface.h"
#include "plat/Types.h"

// Links between the kernel's parts that are not part of the public interface.

namespace plat {

// Clean slates, called by resetWindowing.
void resetMenus();
void resetMenuBars();
void resetMessageBoxes();
void resetInput();
void resetKeyState();

// Message loop: the next ready message without running the presentation's input (false: none).
bool takeReadyMessage(Msg& msg);
// The wait between looking for work and finding none: until a wake-up or the next timer.
void waitForWork(uint64_t seenWakeCount, int64_t untilMs);

// Menu bars.
bool isMenuBar(HWND window);
// The bar that takes the soft keys now, or null.
HWND activeMenuBar();
// Soft key 0 (left) or 1 (right) pressed.
void pressSoftKey(int side);
// A key for the open menu; false when no menu is open.
bool openMenuKey(unsigned virtualKey);
// A stylus touch at frame coordinates on the open menu or the soft-key strip; false when it hit
// neither.
bool menuTap(int x, int y);
// Draws the active bar into the strip at the bottom of the frame and the open menu over it.
void drawMenus(Surface& frame, int stripTop);
// Positions every bar over the bottom strip of its parent's client area after a size change.
void placeMenuBars();

// The task bar.
bool isTaskBar(HWND window);
// Puts the task bar across the top of the display as it is now.
void placeTaskBar();
// Draws the visible task bar over the top of the frame.
void drawTaskBar(Surface& frame);

// Draws the shown wait cursor over the middle of the frame.
void drawCursor(Surface& frame);

// After a display or task-bar change: the task bar spans the display and windows that filled the
// work area fill it again.
void fitToDisplay();

} // namespace plat

namespace plat {

// Message boxes: the window of the innermost open box, or null.
HWND innermostMessageBox();

} // namespace plat
