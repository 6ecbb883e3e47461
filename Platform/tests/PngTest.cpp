/*
 * Checks the PNG encoder, decoder and file writer against each other, mostly by encoding a small
 * surface and decoding the result. Failures are reported as values: encode and decode results
 * carry ok() and an error text, while the file writer returns a message that is empty on success.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "plat/Png.h"

namespace {

// Width and height differ, so swapped sides would be noticed. Alpha runs from 0x00 to 0xFF, and
// 0x00FF00FC keeps colour under zero alpha, which premultiplying would lose.
plat::Surface sample() {
    plat::Surface s(5, 3);
    const uint32_t pixels[] = {0xFF000000u, 0xFFFFFFFFu, 0x00FF00FCu, 0x80123456u, 0x01FEDCBAu,
                               0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x7F7F7F7Fu, 0x00000000u,
                               0xC0A0B0C0u, 0x40302010u, 0xFF0F0F0Fu, 0xFEFDFCFBu, 0x10203040u};
    s.pixels.assign(std::begin(pixels), std::end(pixels));
    return s;
}

TEST(PngTest, EncodeThenDecodeKeepsEveryPixelAndItsAlpha) {
    const plat::Surface original = sample();
    const plat::PngEncoded encoded = plat::encodePng(original);
    ASSERT_TRUE(encoded.ok()) << encoded.error;
    // A PNG signature alone takes 8 bytes, so a real picture must be longer.
    ASSERT_GT(encoded.bytes.size(), 8u);
    EXPECT_EQ(encoded.bytes[1], 'P');
    const plat::PngDecoded decoded = plat::decodePng(encoded.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.picture.width, 5);
    EXPECT_EQ(decoded.picture.height, 3);
    EXPECT_EQ(decoded.picture.pixels, original.pixels);
}

TEST(PngTest, BrokenInputIsRefusedWithAReason) {
    const std::vector<uint8_t> good = plat::encodePng(sample()).bytes;
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> corrupted = good;
    // XOR with a non-zero value is certain to change the byte, while the length and the signature
    // stay intact.
    corrupted[corrupted.size() / 2 + 4] ^= 0x5A;
    const std::vector<uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2, 3, 4, 5, 6, 7};
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    for (const Case& c : {Case{"empty", {}}, Case{"garbage", garbage}, Case{"truncated", truncated},
                          Case{"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
                          Case{"corrupted", corrupted}}) {
        const plat::PngDecoded decoded = plat::decodePng(c.bytes);
        EXPECT_FALSE(decoded.ok()) << c.name;
        // A failed decode must leave the picture empty, with no partly decoded rows for a caller
        // to use by mistake.
        EXPECT_EQ(decoded.picture.width, 0) << c.name;
        EXPECT_TRUE(decoded.picture.pixels.empty()) << c.name;
    }
    EXPECT_FALSE(plat::decodePng(nullptr, 100).ok());
}

// The cap is the caller's (a channel icon's is far below a bitmap's) and never above kMaxBitmapSide.
TEST(PngTest, PicturesLargerThanTheCapAreRefusedBeforeDecoding) {
    for (int cap : {plat::kMaxBitmapSide, 128}) {
        // Each side is checked by itself: with a cap of 128, both 129x1 and 1x129 are refused
        // although they hold few pixels. The error must state the allowed range, here "1..128".
        for (auto [w, h] : {std::pair{cap + 1, 1}, std::pair{1, cap + 1}}) {
            const plat::PngEncoded encoded = plat::encodePng(plat::Surface(w, h));
            ASSERT_TRUE(encoded.ok());
            const plat::PngDecoded decoded = plat::decodePng(encoded.bytes, cap);
            EXPECT_FALSE(decoded.ok()) << w << "x" << h;
            EXPECT_NE(decoded.error.find("1.." + std::to_string(cap)), std::string::npos) << decoded.error;
        }
        // The cap is inclusive, so a side exactly equal to it decodes.
        EXPECT_TRUE(plat::decodePng(plat::encodePng(plat::Surface(cap, 1)).bytes, cap).ok()) << cap;
    }
    // Asking for twice kMaxBitmapSide does not raise the limit, and one pixel over it is still
    // refused.
    const auto past = plat::encodePng(plat::Surface(plat::kMaxBitmapSide + 1, 1)).bytes;
    EXPECT_FALSE(plat::decodePng(past, plat::kMaxBitmapSide * 2).ok()) << "no cap above the bitmap's";
}

TEST(PngTest, EncodingNothingFails) {
    EXPECT_FALSE(plat::encodePng(plat::Surface()).ok());
    // A 2x2 surface needs four pixels. With three left, the encoder must refuse it, not read past
    // the end.
    plat::Surface inconsistent(2, 2);
    inconsistent.pixels.pop_back();
    EXPECT_FALSE(plat::encodePng(inconsistent).ok());
}

TEST(PngTest, WritesAFileThatReadsBack) {
    const auto dir = std::filesystem::temp_directory_path() / ("png-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();
    ASSERT_EQ(plat::writePngFile(path, sample()), "");
    std::ifstream in(path, std::ios::binary);
    // Braces matter here: with parentheses the line could be parsed as a function declaration.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(plat::decodePng(bytes).picture.pixels, sample().pixels);
    // No ".part" file may remain beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // The writer does not create missing folders; it returns a message instead.
    EXPECT_NE(plat::writePngFile((dir / "missing" / "x.png").string(), sample()), "");
    std::filesystem::remove_all(dir);
}

} // namespace
