#pragma once

#include <cstdint>

namespace plat {

// Opaque handles. A handle is a name, not a pointer to memory: it stays safe to pass around after
// its object is gone (every operation on a stale handle fails), and values are never reused.
struct WindowTag;
using HWND = WindowTag*;      // a window
struct ModuleTag;
using HINSTANCE = ModuleTag*; // a program module and its resources
struct MenuTag;
using HMENU = MenuTag*;       // a pop-up menu
struct AcceleratorTag;
using HACCEL = AcceleratorTag*; // a loaded accelerator table

// Message parameters are pointer-sized so that a message can carry an address.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// A window procedure: handles one message sent or dispatched to its window.
using WNDPROC = LRESULT (*)(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);
// A timer procedure: called by dispatch for a due timer that was set with one (message is WM_TIMER,
// id the timer's id, time the tick count in milliseconds).
using TIMERPROC = void (*)(HWND window, unsigned message, uintptr_t id, uint32_t time);

// One message taken from the queue by getMessage.
struct Msg {
    HWND hwnd = nullptr;
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;            // tick count when it was posted or generated
    TIMERPROC timerProc = nullptr; // for WM_TIMER of a timer set with a procedure
    uint64_t timerSerial = 0;      // identifies the timer setting that generated a WM_TIMER
};

// A window's rectangle in display coordinates; right and bottom are exclusive.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline constexpr unsigned loWord(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFFu); }
inline constexpr unsigned hiWord(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFFu); }
// Two 16-bit halves in one parameter (low word first), as taps and commands carry them.
inline constexpr LPARAM makeLParam(unsigned lo, unsigned hi)
{
    return static_cast<LPARAM>((lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16));
}

} // namespace plat
