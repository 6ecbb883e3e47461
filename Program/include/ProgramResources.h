#pragma once

#include "plat/Types.h"

// The program's resources: the application icon, the high-resolution flag, the accelerator
// table, the placeholder menu, the button labels and the four menu-bar templates of the soft keys.
namespace ProgramResources {

inline constexpr int applicationIcon = 101; // also the main window class's icon
// The flag that the program is drawn at the display's own resolution: one 16-bit word, 1.
inline constexpr const char* highResolutionType = "CEUX";
inline constexpr const char* highResolutionName = "HI_RES_AWARE";
inline constexpr int acceleratorTable = 2;
inline constexpr int placeholderMenu = 102;
inline constexpr int commandAbout = 503; // Ctrl+A and the placeholder menu's item
inline constexpr int commandQuit = 501;  // Ctrl+Q

// Registers every resource under the module; false when one cannot be stored.
[[nodiscard]] bool install(plat::HINSTANCE module);

} // namespace ProgramResources
