#pragma once

#include "plat/Types.h"

#include <string>
#include <string_view>

// The soft-key menu bar: a window of two buttons made from a menu-bar resource of a module
// (Resources::addMenuBar). A plain button posts WM_COMMAND with its command to the bar's parent
// when its soft key is pressed; a drop-down button sends WM_INITMENUPOPUP to the parent and opens
// its pop-up menu, in which Up and Down move, Enter or the same soft key posts WM_COMMAND with the
// chosen item's command (grayed and separator items cannot be chosen), and Escape or the other
// soft key closes it. The visible bar shown last takes the soft keys; the frame shows it in the
// strip over the bottom of the display, where it sits over its parent's bottom rows. UI thread.

namespace plat {

inline constexpr unsigned SHCMBF_HIDESIPBUTTON = 0x0004;

// Makes the menu bar of a menu-bar resource as a visible child of parent. Null when the resource
// is missing or malformed, or its menu resource is missing.
HWND createMenuBar(HWND parent, HINSTANCE instance, int resourceId, unsigned flags);
// The pop-up menu of the drop-down button with this command; null for a plain button or no such
// button. The menu belongs to the bar.
HMENU menuBarSubMenu(HWND bar, unsigned buttonCommand);
// Sets the text of the button with this command; false when there is none.
bool setMenuBarButtonText(HWND bar, unsigned buttonCommand, std::string_view text);
// The text of the button with this command (empty when there is none).
std::string menuBarButtonText(HWND bar, unsigned buttonCommand);
// The bar whose pop-up menu is open, and which menu; both null when none is open.
HWND openMenuBar();
HMENU openMenu();

} // namespace plat
