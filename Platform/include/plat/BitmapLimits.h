#pragma once

namespace plat {

// The largest side of a bitmap or of a decoded picture, in pixels.
inline constexpr int kMaxBitmapSide = 4096;

} // namespace plat
