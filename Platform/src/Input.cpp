/*
 * Turns injected keys and stylus touches into posted window messages. Both follow a fixed order of
 * takers: an open message box first, then menus and soft keys, then ordinary windows. A stylus
 * down picks its window by hit test and stores it in capture; moves and the up go to that window
 * wherever the point lies, and the up clears it.
 */
#include "plat/Input.h"

#include "Kernel.h"
#include "WindowTable.h"
#include "plat/Display.h"
#include "plat/Keys.h"
#include "plat/MenuBar.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Window.h"

namespace plat {

namespace {

HWND capture = nullptr; // the window that took the stylus down

bool contains(const WindowRect& r, int x, int y)
{
    // Right and bottom lie outside: left 10 and right 20 hold x from 10 to 19, so adjoining
    // windows share no point.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The deepest visible window at a display point below `window`, or null.
HWND hitBelow(HWND window, int x, int y)
{
    // A window that fails here takes its whole subtree with it, even a child that reaches beyond
    // its parent.
    if (!isWindowVisible(window) || isMenuBar(window) || !contains(windowRect(window), x, y))
        return nullptr;
    std::vector<HWND> children = WindowTable::instance().children(window);
    // Later children are tried first, so they win where siblings overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (HWND hit = hitBelow(*it, x, y))
            return hit;
    return window;
}

HWND hitTest(int x, int y)
{
    // While a message box is up only the box takes the stylus.
    if (HWND box = innermostMessageBox())
        return hitBelow(box, x, y);
    std::vector<HWND> tops = WindowTable::instance().topLevels();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (HWND hit = hitBelow(*it, x, y))
            return hit;
    return nullptr;
}

void postStylus(HWND window, unsigned message, WPARAM flags, int x, int y)
{
    // A window at 100,50 touched at 130,60 gets 30,10. A captured drag can leave the window to the
    // left or the top, which makes the differences negative.
    const WindowRect r = windowRect(window);
    (void)postMessage(window, message, flags,
                      makeLParam(static_cast<unsigned>(x - r.left), static_cast<unsigned>(y - r.top)));
}

// The window that keys go to: the focus when it belongs to the foreground window, else the
// foreground window.
HWND keyTarget()
{
    HWND fg = foregroundWindow();
    HWND focus = focusWindow();
    if (focus && WindowTable::instance().topLevelOf(focus) == fg)
        return focus;
    return fg;
}

} // namespace

void resetInput()
{
    capture = nullptr;
}

void injectKey(unsigned virtualKey, bool down)
{
    const unsigned message = down ? WM_KEYDOWN : WM_KEYUP;
    const LPARAM data = down ? KEYDATA_DOWN : KEYDATA_UP;
    if (HWND box = innermostMessageBox()) {
        (void)postMessage(box, message, virtualKey, data);
        return;
    }
    // An open menu takes key ups too, though only a down acts on it.
    if (openMenu()) {
        if (down)
            openMenuKey(virtualKey);
        return;
    }
    if ((virtualKey == VK_F1 || virtualKey == VK_F2) && activeMenuBar()) {
        if (down)
            pressSoftKey(virtualKey == VK_F1 ? 0 : 1);
        return;
    }
    if (HWND target = keyTarget())
        (void)postMessage(target, message, virtualKey, data);
}

void injectKeyPress(unsigned virtualKey)
{
    injectKey(virtualKey, true);
    injectKey(virtualKey, false);
}

void injectStylusDown(int x, int y)
{
    // Cleared first, so that when a menu takes the touch the moves and the up after it reach no
    // window.
    capture = nullptr;
    if (!innermostMessageBox() && menuTap(x, y))
        return;
    if (y >= Display::height())
        return;
    capture = hitTest(x, y);
    if (capture)
        postStylus(capture, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

void injectStylusMove(int x, int y)
{
    // The captured window may have been destroyed since the down.
    if (isWindow(capture))
        postStylus(capture, WM_MOUSEMOVE, MK_LBUTTON, x, y);
}

void injectStylusUp(int x, int y)
{
    if (isWindow(capture))
        postStylus(capture, WM_LBUTTONUP, 0, x, y);
    capture = nullptr;
}

void injectTap(int x, int y)
{
    injectStylusDown(x, y);
    injectStylusUp(x, y);
}

} // namespace plat
