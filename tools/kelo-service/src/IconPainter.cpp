/*
 * Paints small icons into an RGB pixel buffer, encodes them as PNG in memory through libpng, and
 * turns bytes into base64 text. paintIcon fills the pixels before it touches libpng, whose output
 * reaches a string through the append callback. A libpng failure gives an empty string.
 */
#include "IconPainter.h"

#include <png.h>

#include <vector>

namespace kelosvc {

namespace {

constexpr int kWidth = 36;
constexpr int kHeight = 24;

// libpng calls this several times for one picture; the pointer it hands back is the string given
// to png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Needed although there is nothing to flush: without a flush function libpng would use its
// default, which takes the io pointer for a FILE.
void noFlush(png_structp) {}

} // namespace

std::string paintIcon(int id, uint32_t rgb) {
    const uint8_t r = (rgb >> 16) & 0xff;
    const uint8_t g = (rgb >> 8) & 0xff;
    const uint8_t b = rgb & 0xff;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth * kHeight * 3));
    // The bar's top row is 4, 7, 10, 13 or 16, and it is three rows high, so it stays inside the
    // frame. Id 7 gives 4 + 2 * 3 = 10, rows 10 to 12. Ids that differ by a multiple of 5 share a
    // position.
    const int bar = 4 + (id % 5) * 3;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool frame = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
            const bool light = !frame && y >= bar && y < bar + 3;
            uint8_t* p = &pixels[static_cast<size_t>((y * kWidth + x) * 3)];
            // The frame halves a component, 200 to 100. The bar moves it two thirds of the way to
            // white: 0 becomes 170, and 255 stays 255.
            p[0] = frame ? r / 2 : light ? static_cast<uint8_t>(255 - (255 - r) / 3) : r;
            p[1] = frame ? g / 2 : light ? static_cast<uint8_t>(255 - (255 - g) / 3) : g;
            p[2] = frame ? b / 2 : light ? static_cast<uint8_t>(255 - (255 - b) / 3) : b;
        }
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero. The null
    // check comes first because the jump buffer belongs to a valid png.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, noFlush);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
        png_write_row(png, &pixels[static_cast<size_t>(y * kWidth * 3)]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep bytes above 127 from being sign-extended into the neighbouring bits.
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                           (static_cast<uint8_t>(bytes[i + 1]) << 8) | static_cast<uint8_t>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes are left over. "M" becomes "TQ==" and "Ma" becomes "TWE=", so the length
    // stays a multiple of four.
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) |
                           (two ? static_cast<uint8_t>(bytes[i + 1]) << 8 : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += two ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace kelosvc
