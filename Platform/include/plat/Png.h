#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plat/BitmapLimits.h"
#include "plat/Surface.h"

namespace plat {

// A decoded picture, or why there is none. Pictures come from outside (the skin library, the
// service's channel icons): any PNG depth and colour type is accepted and widened to 32-bit
// straight alpha; a broken stream, or a side over maxSide as the header gives it, is refused
// before any pixel is decoded.
struct PngDecoded {
    Surface picture;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};
[[nodiscard]] PngDecoded decodePng(const uint8_t* bytes, size_t length, int maxSide = kMaxBitmapSide);
[[nodiscard]] inline PngDecoded decodePng(const std::vector<uint8_t>& bytes, int maxSide = kMaxBitmapSide) {
    return decodePng(bytes.data(), bytes.size(), maxSide);
}

// The PNG bytes (8-bit RGBA) of a surface, or why there are none.
struct PngEncoded {
    std::vector<uint8_t> bytes;
    std::string error;
    bool ok() const { return error.empty(); }
};
[[nodiscard]] PngEncoded encodePng(const Surface& picture);

// Encodes and writes a surface to a file (replacing it); the error text, empty on success.
[[nodiscard]] std::string writePngFile(const std::string& path, const Surface& picture);

} // namespace plat
