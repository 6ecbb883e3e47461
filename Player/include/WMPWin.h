#pragma once

#include "plat/Types.h"

class PlayerEngine;

// The window that hosts the media player, a child of the main window. A tap on it posts
// EVENT_TAP; its destruction releases whatever its engine still holds.
class WMPWin {
public:
    static constexpr const char* className = "WMPWin";

    // Registers the window class (once per run of the windowing).
    static void registerClass(plat::HINSTANCE instance);
    // A hidden host window over the rectangle of the parent; null on failure.
    static plat::HWND create(plat::HWND parent, int x, int y, int width, int height, PlayerEngine* engine);
    // Forgets the engine (it is going away).
    static void detach(plat::HWND window);

private:
    static plat::LRESULT procedure(plat::HWND window, unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
};
