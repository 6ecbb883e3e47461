#pragma once

#include "plat/Resources.h"

#include <vector>

// The application icon's artwork: a television with a play mark, drawn at 16, 22, 32 and 44 pixels
// square, 8 bits a pixel over one small palette.
namespace ProgramIcon {

std::vector<plat::Resources::IconImage> images();

} // namespace ProgramIcon
