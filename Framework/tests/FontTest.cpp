/*
 * Checks that fonts get the requested height, style and face name, who owns them, and which
 * requests are refused. The manager is static state: init with a window must succeed before it
 * hands out fonts, and cleanup ends that. Tests on the fixture run between those two calls, while
 * the others create Font objects directly or ask the manager when it isn't running.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "FontManager.h"

namespace {

// Fonts only need some window to be given; they measure without drawing into it.
const plat::HWND kWindow = reinterpret_cast<plat::HWND>(static_cast<uintptr_t>(0x1000));

struct FontManagerFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(FontManager::init(kWindow)); }
    // Without this the manager would stay alive for the tests that expect none.
    void TearDown() override { FontManager::cleanup(); }
};

TEST_F(FontManagerFixture, DefaultFontIsSharedAndOtherFontsAreNew) {
    // The default font stays with the manager, so it isn't deleted here. Fonts from getFont belong
    // to the caller, hence the unique_ptr below.
    Font* shared = FontManager::getDefaultFont();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(FontManager::getDefaultFont(), shared);
    EXPECT_EQ(shared->getLogFont().lfFaceName, "Verdana");
    EXPECT_EQ(shared->getHeight(), 16);
    std::unique_ptr<Font> a(FontManager::getFont("Verdana", 16, 0));
    std::unique_ptr<Font> b(FontManager::getFont("Verdana", 16, 0));
    ASSERT_TRUE(a && b);
    // Equal requests still give separate objects, so deleting one can't affect another holder.
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), shared);
}

// The line height is the requested height for every size and style the screens ask for.
TEST_F(FontManagerFixture, LineHeightIsTheRequestedHeight) {
    for (int height : {10, 12, 14, 15, 16, 18}) {
        for (int flags : {0, FONT_BOLD}) {
            std::unique_ptr<Font> font(FontManager::getFont("Verdana", height, flags));
            ASSERT_TRUE(font);
            EXPECT_EQ(font->getHeight(), height) << height << " " << flags;
            EXPECT_EQ(font->getFont()->metrics().height, height);
        }
    }
}

TEST_F(FontManagerFixture, FlagsChooseTheStyleAndOtherBitsAreIgnored) {
    struct Case { int flags; int weight; bool italic, underline; };
    // Bit 1 is bold, 2 italic and 4 underline, so 7 sets all three. 0x7FFFFFF8 sets every other
    // bit except the sign and must give the plain style.
    for (const Case& c : {Case{0, 400, false, false}, Case{1, 700, false, false}, Case{2, 400, true, false},
                          Case{4, 400, false, true}, Case{7, 700, true, true}, Case{8, 400, false, false},
                          Case{0x7FFFFFF8, 400, false, false}}) {
        std::unique_ptr<Font> font(FontManager::getFont("Verdana", 14, c.flags));
        ASSERT_TRUE(font);
        const LogFont& lf = font->getLogFont();
        EXPECT_EQ(lf.lfWeight, c.weight) << c.flags;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.flags;
        EXPECT_EQ(lf.lfUnderline, c.underline) << c.flags;
        EXPECT_EQ(lf.lfHeight, 14);
        EXPECT_EQ(lf.lfQuality, 4);
        // The style is checked twice, in the request that was stored and in the font that was made
        // from it.
        const plat::TextMetrics& m = font->getFont()->metrics();
        EXPECT_EQ(m.weight, c.weight);
        EXPECT_EQ(m.italic, c.italic);
        EXPECT_EQ(m.underlined, c.underline);
    }
}

TEST(FontTest, FaceNameIsCutToThirtyOneCharacters) {
    Font font;
    const std::string forty = "Verdana-abcdefghijklmnopqrstuvwxyz012345";
    ASSERT_EQ(forty.size(), 40u);
    ASSERT_TRUE(font.create(forty, 12, 0, kWindow));
    EXPECT_EQ(font.getLogFont().lfFaceName, forty.substr(0, 31));
    Font wide;
    // The cut counts characters and not bytes: 31 characters are the 30 letters and one two-byte
    // accented letter, 32 bytes in all. Cutting at 31 bytes would split that letter.
    const std::string accented = std::string(30, 'a') + "\xC3\xA9\xC3\xA9";  // 32 characters, 34 bytes
    ASSERT_TRUE(wide.create(accented, 12, 0, kWindow));
    EXPECT_EQ(wide.getLogFont().lfFaceName, std::string(30, 'a') + "\xC3\xA9");
}

TEST(FontTest, CreateFailsWithoutAWindowOrWhenMadeAlready) {
    Font noWindow;
    EXPECT_FALSE(noWindow.create("Verdana", 16, 0, nullptr));
    EXPECT_EQ(noWindow.getFont(), nullptr);
    Font made;
    ASSERT_TRUE(made.create("Verdana", 16, 0, kWindow));
    const plat::Font* before = made.getFont();
    // A second create must fail and leave the first font in place, with its pointer, height and
    // weight unchanged.
    EXPECT_FALSE(made.create("Verdana", 10, FONT_BOLD, kWindow));
    EXPECT_EQ(made.getFont(), before);
    EXPECT_EQ(made.getHeight(), 16);
    EXPECT_EQ(made.getLogFont().lfWeight, 400);
    Font tooTall;
    EXPECT_FALSE(tooTall.create("Verdana", 100000, 0, kWindow));
}

TEST(FontManagerTest, NothingWithoutAManagerOrAWindow) {
    // Starts from a known state, whatever ran before in this process.
    FontManager::cleanup();
    EXPECT_EQ(FontManager::getFont("Verdana", 16, 0), nullptr);
    EXPECT_EQ(FontManager::getDefaultFont(), nullptr);
    // A failed init leaves no manager behind, so both getters still return null afterwards.
    EXPECT_FALSE(FontManager::init(nullptr));
    EXPECT_EQ(FontManager::getDefaultFont(), nullptr);
    EXPECT_EQ(FontManager::getFont("Verdana", 16, 0), nullptr);
    FontManager::cleanup();
}

} // namespace
