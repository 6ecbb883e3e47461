#pragma once

#include "plat/Types.h"

#include <string>
#include <string_view>

// Pop-up menus: lists of items (text, flags, command id) shown by the menu bar. UI thread.

namespace plat {

inline constexpr unsigned MF_BYCOMMAND = 0x0000;
inline constexpr unsigned MF_STRING = 0x0000;
inline constexpr unsigned MF_GRAYED = 0x0001;
inline constexpr unsigned MF_DISABLED = 0x0002;
inline constexpr unsigned MF_CHECKED = 0x0008;
inline constexpr unsigned MF_POPUP = 0x0010;
inline constexpr unsigned MF_BYPOSITION = 0x0400;
inline constexpr unsigned MF_SEPARATOR = 0x0800;

// One item of a menu as stored.
struct MenuItem {
    std::string text;
    unsigned flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR
    uintptr_t id = 0;   // the command posted with WM_COMMAND when chosen
};

// A new empty menu, owned by the caller until it is destroyed or handed to a menu bar.
HMENU createPopupMenu();
bool destroyMenu(HMENU menu);
// Inserts an item before the item at `position` (MF_BYPOSITION; a position past the end appends)
// or before the item whose command is `position` (MF_BYCOMMAND). False for a missing menu or, by
// command, no such item.
bool insertMenu(HMENU menu, unsigned position, unsigned flags, uintptr_t id, std::string_view text);
// Removes the item at a position (MF_BYPOSITION) or with a command (MF_BYCOMMAND).
bool deleteMenu(HMENU menu, unsigned position, unsigned flags);
// Number of items; -1 for a missing menu.
int menuItemCount(HMENU menu);
// The item at a position; false when there is none.
[[nodiscard]] bool menuItemAt(HMENU menu, unsigned position, MenuItem& out);

} // namespace plat
