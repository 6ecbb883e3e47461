#pragma once

#include "plat/Surface.h"

namespace plat {

// Plain fills for what the kernel draws itself (the soft-key strip, menus, message boxes).
void fillRect(Surface& surface, int x, int y, int width, int height, uint32_t colour);
// A one-pixel outline inside the rectangle.
void frameRect(Surface& surface, int x, int y, int width, int height, uint32_t colour);
// Copies source into target with its top-left corner at (x, y), only inside the clip rectangle.
void blit(Surface& target, const Surface& source, int x, int y, int clipLeft, int clipTop, int clipRight,
          int clipBottom);

} // namespace plat
