#pragma once

// Virtual-key codes of the phone's keys. Digits and letters are their upper-case character codes
// ('0' to '9', 'A' to 'Z').

namespace plat {

inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;  // the centre action key
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_CONTROL = 0x11;
inline constexpr unsigned VK_MENU = 0x12;    // Alt
inline constexpr unsigned VK_ESCAPE = 0x1B;  // the back key
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_SELECT = 0x29;
inline constexpr unsigned VK_F1 = 0x70;      // left soft key
inline constexpr unsigned VK_F2 = 0x71;      // right soft key

} // namespace plat
