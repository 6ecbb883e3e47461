#pragma once

#include "plat/Types.h"

#include <vector>

// Accelerator tables: key combinations that become WM_COMMAND messages before the key reaches the
// window. UI thread.

namespace plat {

inline constexpr unsigned FVIRTKEY = 0x01;
inline constexpr unsigned FNOINVERT = 0x02;
inline constexpr unsigned FSHIFT = 0x04;
inline constexpr unsigned FCONTROL = 0x08;
inline constexpr unsigned FALT = 0x10;

// One entry: with FVIRTKEY the key is a virtual-key code and the modifier flags must match exactly;
// without it the key is a character matched against WM_CHAR.
struct Accelerator {
    unsigned flags = 0;
    unsigned key = 0;
    unsigned command = 0;
};

// The accelerator resource of a module (Resources::addAccelerators); null when missing.
HACCEL loadAccelerators(HINSTANCE instance, int resourceId);
// When msg is a key-down (or character) that matches an entry, sends WM_COMMAND to window with the
// command in the low word and 1 in the high word of wParam, and returns true.
bool translateAccelerator(HWND window, HACCEL table, const Msg& msg);

} // namespace plat
