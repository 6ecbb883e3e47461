#pragma once

// Input as the phone's keys and stylus give it. The desktop backend feeds these same calls; tests
// call them directly. UI thread.
//
// Keys go first to an open message box, then to an open menu, then F1 and F2 press the left and
// right soft keys of the visible menu bar; any other key is posted as WM_KEYDOWN or WM_KEYUP to
// the focus window (or the foreground window). Stylus points are display coordinates; a touch
// on the soft-key strip over the display's bottom (while a menu bar shows) or on an open menu goes
// to the menu bar, not to the window under it.

namespace plat {

// A key went down or up (virtual-key code).
void injectKey(unsigned virtualKey, bool down);
// A key went down and up again.
void injectKeyPress(unsigned virtualKey);
// The stylus touched (down), moved while touching, or left (up). Down on a window posts
// WM_LBUTTONDOWN to the topmost visible window under the point, with client coordinates and
// MK_LBUTTON; moves and the lift go to that same window as WM_MOUSEMOVE and WM_LBUTTONUP.
void injectStylusDown(int x, int y);
void injectStylusMove(int x, int y);
void injectStylusUp(int x, int y);
// A touch and lift at one point.
void injectTap(int x, int y);

} // namespace plat
