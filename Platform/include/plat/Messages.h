#pragma once

// Window message numbers and the parameter values that go with them. The numbers are the phone
// platform's, because application events and stored values depend on them.

namespace plat {

inline constexpr unsigned WM_NULL = 0x0000;
inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_MOVE = 0x0003;
inline constexpr unsigned WM_SIZE = 0x0005;          // lParam: new client width (low), height (high)
inline constexpr unsigned WM_ACTIVATE = 0x0006;      // low word of wParam: WA_INACTIVE or WA_ACTIVE
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;          // wParam: the exit code
inline constexpr unsigned WM_SETTINGCHANGE = 0x001A; // wParam SETTINGCHANGE_RESET after a display change
inline constexpr unsigned WM_KEYDOWN = 0x0100;       // wParam: virtual key; lParam: key data
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;          // wParam: character code; lParam: key data
inline constexpr unsigned WM_SYSKEYDOWN = 0x0104;
inline constexpr unsigned WM_SYSKEYUP = 0x0105;
inline constexpr unsigned WM_COMMAND = 0x0111;       // low word of wParam: command; high word 1 from an accelerator
inline constexpr unsigned WM_TIMER = 0x0113;         // wParam: timer id
inline constexpr unsigned WM_INITMENUPOPUP = 0x0117; // wParam: the menu; lParam: its index in the bar
inline constexpr unsigned WM_MENUCHAR = 0x0120;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;   // wParam: MK_ flags; lParam: client x (low), y (high)
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_USER = 0x0400;          // first number free for applications

inline constexpr unsigned WA_INACTIVE = 0;
inline constexpr unsigned WA_ACTIVE = 1;
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned SETTINGCHANGE_RESET = 0x3002;

// Key data of a key message: repeat count 1; a key-up also carries the previous-state and
// transition bits.
inline constexpr long KEYDATA_DOWN = 0x00000001;
inline constexpr long KEYDATA_UP = static_cast<long>(0xC0000001u);

} // namespace plat
