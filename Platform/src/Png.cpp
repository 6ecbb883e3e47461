/*
 * Turns PNG bytes into a surface and back with libpng's simplified interface, and writes a surface
 * to a file. Both directions use the surface's own pixel layout, so no conversion pass is needed.
 * Failures come back as text in the result, and writing a file builds on the encoder and returns
 * an empty string on success.
 */
#include "plat/Png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace plat {

namespace {

// PNG_FORMAT_BGRA lays each pixel out as B, G, R, A bytes: a little-endian 0xAARRGGBB word,
// the surface's own pixel.
static_assert(PNG_FORMAT_BGRA == (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_BGR));

// libpng wants the structure zeroed and its version set before first use. The destructor frees
// what libpng holds on every way out, early returns included.
struct ImageGuard {
    png_image image;
    ImageGuard() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&image); }
};

std::string failure(const char* what, const png_image& image) {
    std::string text = what;
    if (image.message[0] != '\0') text += std::string(": ") + image.message;
    return text;
}

} // namespace

PngDecoded decodePng(const uint8_t* bytes, size_t length, int maxSide) {
    PngDecoded result;
    if (bytes == nullptr || length == 0) {
        result.error = "empty PNG data";
        return result;
    }
    ImageGuard guard;
    if (!png_image_begin_read_from_memory(&guard.image, bytes, length)) {
        result.error = failure("not a readable PNG", guard.image);
        return result;
    }
    const auto width = guard.image.width;
    const auto height = guard.image.height;
    // The caller can lower the limit but not lift it above kMaxBitmapSide; a negative one becomes
    // 0, which refuses every picture.
    const auto most = static_cast<png_uint_32>(std::clamp(maxSide, 0, kMaxBitmapSide));
    // Tested on the header alone, before memory for the pixels is taken.
    if (width == 0 || height == 0 || width > most || height > most) {
        result.error = "PNG of " + std::to_string(width) + "x" + std::to_string(height) +
                       " pixels is outside 1.." + std::to_string(most);
        return result;
    }
    // Set after the header is read, which fills in the file's own format, and before the pixels
    // are, so libpng converts to BGRA.
    guard.image.format = PNG_FORMAT_BGRA;
    Surface picture(static_cast<int>(width), static_cast<int>(height), 0);
    if (!png_image_finish_read(&guard.image, nullptr, picture.pixels.data(), 0, nullptr)) {
        result.error = failure("broken PNG data", guard.image);
        return result;
    }
    result.picture = std::move(picture);
    return result;
}

PngEncoded encodePng(const Surface& picture) {
    PngEncoded result;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        result.error = "no picture to encode";
        return result;
    }
    ImageGuard guard;
    guard.image.width = static_cast<png_uint_32>(picture.width);
    guard.image.height = static_cast<png_uint_32>(picture.height);
    guard.image.format = PNG_FORMAT_BGRA;
    // Frames are written as they change, many a second: speed over size (the files are about as
    // small, for seven times less work).
    guard.image.flags = PNG_IMAGE_FLAG_FAST;
    // Compressed once, into room for the largest stream the picture can make: asking for the
    // size first would compress it twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(guard.image);
    result.bytes.resize(size);
    // The size goes in as the room available and comes out as the bytes written, to which the
    // buffer is then cut. The stride of 0 means rows without gaps.
    if (!png_image_write_to_memory(&guard.image, result.bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr)) {
        result.bytes.clear();
        result.error = failure("cannot encode the PNG", guard.image);
        return result;
    }
    result.bytes.resize(size);
    result.bytes.shrink_to_fit();
    return result;
}

std::string writePngFile(const std::string& path, const Surface& picture) {
    PngEncoded encoded = encodePng(picture);
    if (!encoded.ok()) return encoded.error;
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.bytes.data()), static_cast<std::streamsize>(encoded.bytes.size()));
        // Also catches a file that could not be opened, since the stream has already failed by
        // then. The block closes the file before it is renamed.
        if (!out.flush()) return "cannot write " + temporary;
    }
    // Renaming a finished file into place keeps readers of the path from seeing a half-written
    // picture.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return "cannot replace " + path;
    }
    return {};
}

} // namespace plat
