#pragma once

#include "plat/Resources.h"
#include "plat/Surface.h"
#include "plat/Types.h"

#include <climits>
#include <string>
#include <string_view>
#include <vector>

// Windows: classes with a procedure, top-level and child windows with a title, a replaceable
// procedure and a client surface, visibility, position, z-order, focus and the foreground window.
// Every operation here runs on the UI thread, except findWindow and isWindow, which any thread may call.

namespace plat {

inline constexpr unsigned CS_VREDRAW = 0x0001;
inline constexpr unsigned CS_HREDRAW = 0x0002;

inline constexpr unsigned WS_BORDER = 0x00800000;
inline constexpr unsigned WS_VISIBLE = 0x10000000;
inline constexpr unsigned WS_CHILD = 0x40000000;
inline constexpr unsigned WS_EX_TOPMOST = 0x00000008;

inline constexpr int CW_USEDEFAULT = INT_MIN; // position or size: the whole display

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;

// setWindowPos: where the window goes in the z-order, and which of its changes to skip.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t{-1});
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t{-2});
inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;
inline constexpr unsigned SWP_NOZORDER = 0x0004;
inline constexpr unsigned SWP_SHOWWINDOW = 0x0040;
inline constexpr unsigned SWP_HIDEWINDOW = 0x0080;

// What a window class gives each of its windows.
struct WindowClass {
    std::string name;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    unsigned style = 0;
    uint32_t background = 0xFFFFFFFFu; // client fill at creation, 0xAARRGGBB
    int icon = 0;                      // icon resource of the class's instance; 0 for none
};

// Registers a class; false for an empty name, no procedure or a name already registered.
[[nodiscard]] bool registerClass(const WindowClass& windowClass);

// Creates a window of a registered class and sends it WM_CREATE. A top-level window with
// CW_USEDEFAULT covers the display; a child (WS_CHILD with a parent) sits at (x, y) of its parent's
// client area. A top-level window created visible becomes the foreground window. Null on failure
// (unknown class, a child without a valid parent, a negative size).
HWND createWindow(unsigned exStyle, std::string_view className, std::string_view title, unsigned style,
                  int x, int y, int width, int height, HWND parent, HINSTANCE instance);

// Sends WM_DESTROY to the window and then to its children, and forgets them all; their queued
// messages and timers are dropped. False for a window that does not exist.
bool destroyWindow(HWND window);

// Whether the handle names a live window (any thread).
bool isWindow(HWND window);

// The window procedure, and its replacement: returns the previous procedure, null on failure.
WNDPROC windowProc(HWND window);
WNDPROC setWindowProc(HWND window, WNDPROC procedure);
// Calls a procedure with a message, as a replaced procedure hands messages on to the one before it.
LRESULT callWindowProc(WNDPROC procedure, HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// The default handling: WM_CLOSE destroys the window, WM_PAINT validates it, all else answers 0.
LRESULT defWindowProc(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// Shows or hides the window (SW_ constants); returns whether it was visible before.
bool showWindow(HWND window, int command);
// Whether the window and all its parents are visible.
bool isWindowVisible(HWND window);
// Moves and resizes (child: parent client coordinates); a size change resizes the client surface
// and sends WM_SIZE. With repaint the window is invalidated.
bool moveWindow(HWND window, int x, int y, int width, int height, bool repaint);
// Moves, resizes, restacks (HWND_TOP, HWND_TOPMOST, HWND_NOTOPMOST) and shows or hides in one call.
bool setWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, unsigned flags);

// The window rectangle in display coordinates; all zeros for a missing window.
WindowRect windowRect(HWND window);
std::string windowText(HWND window);
bool setWindowText(HWND window, std::string_view text);
std::string windowClassName(HWND window);
// The icon of the window's class: its resource in the class's instance. Null when the class has
// no icon or the instance no such resource.
const std::vector<Resources::IconImage>* windowClassIcon(HWND window);
HWND parentWindow(HWND window);
// The first child in z-order (the one on top), or null.
HWND firstChild(HWND window);

// A visible or hidden top-level window with this class and title (an empty text matches any), or
// null. Any thread.
HWND findWindow(std::string_view className, std::string_view title);

// Makes a top-level window (or the top-level owner of a child) the foreground window; the one that
// loses it receives WM_ACTIVATE with WA_INACTIVE, the new one WM_ACTIVATE with WA_ACTIVE.
bool setForegroundWindow(HWND window);
HWND foregroundWindow();
// Gives the keyboard focus to a window (keys are delivered to it); returns the previous focus.
HWND setFocus(HWND window);
HWND focusWindow();

// The client pixels of a window, drawn by the drawing layer and composed into the frame; null for a
// missing window. The pointer stays valid until the window is resized or destroyed.
Surface* windowSurface(HWND window);
// Marks the window for repainting: a WM_PAINT follows once no posted message waits.
bool invalidateWindow(HWND window);
// Clears the repaint mark (what painting does).
bool validateWindow(HWND window);
// Sends WM_PAINT at once when the window is marked for repainting.
bool updateWindow(HWND window);

// Forgets every window (without sending WM_DESTROY), class, timer, queued message, menu and
// message box: a clean slate between tests.
void resetWindowing();

} // namespace plat
