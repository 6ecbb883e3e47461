// The program's resources as the soft keys, the shell and the window class read them back.
#include "ProgramFixture.h"

#include "MainWindow.h"
#include "ProgramResources.h"
#include "Utils.h"

#include "plat/Png.h"
#include "plat/Resources.h"
#include "plat/Window.h"

#include <algorithm>
#include <set>

using namespace program_testing;

namespace {

// The lookups below need the same module handle that the program registers its resources under, so
// it is fetched in one place.
plat::HINSTANCE module() { return plat::Resources::module(); }

// The icon's images side by side, four times their size on grey, for people to look at.
void writeIconSheet(const std::vector<plat::Resources::IconImage>& icon)
{
    constexpr int scale = 4, gap = 8;
    int width = gap;
    for (const auto& image : icon)
        width += image.size * scale + gap;
    // The height fits pictures of up to 44 pixels, the largest size the icon test expects: 44 * 4
    // + 2 * 8 = 192 rows. For sizes 16, 22, 32 and 44 the loop above gives a width of 496.
    plat::Surface sheet(width, 44 * scale + 2 * gap, 0xFF808080u);
    int left = gap;
    for (const auto& image : icon) {
        const plat::Surface picture = plat::Resources::picture(image);
        // Dividing by the scale repeats each source pixel as a 4 by 4 block. Fully clear pixels
        // are skipped, so the grey shows through them.
        for (int y = 0; y < image.size * scale; ++y)
            for (int x = 0; x < image.size * scale; ++x)
                if (const uint32_t pixel = picture.row(y / scale)[x / scale]; pixel >> 24 != 0)
                    sheet.row(gap + y)[left + x] = pixel;
        left += image.size * scale + gap;
    }
    EXPECT_EQ(plat::writePngFile(std::string(ZORVETTA_BINARY_DIR) + "/program-icon.png", sheet), "");
}

} // namespace

TEST_F(ProgramFixture, TheMainWindowClassShowsTheApplicationIcon)
{
    storeSettings({{"FTR", "1"}});
    const std::vector<plat::Resources::IconImage>* classIcon = nullptr;
    // The class icon is read from inside the run, while the main window exists, and the exit
    // posted here ends that run. If the screen is never entered, classIcon stays null and the
    // comparison below fails.
    onEnter[SCREEN_DATA_WARNING] = [&] {
        classIcon = plat::windowClassIcon(Utils::mainWnd);
        Events::postEvent(EVENT_EXIT, -1);
    };
    EXPECT_EQ(MainWindow::run(module(), plat::SW_SHOW), 0);
    const std::vector<plat::Resources::IconImage>* icon = plat::Resources::icon(module(), 101);
    ASSERT_NE(icon, nullptr);
    // Compares addresses, not contents: the window class must refer to the registered icon itself,
    // and an equal copy would not pass.
    EXPECT_EQ(classIcon, icon);

    std::vector<int> sizes;
    for (const auto& image : *icon) {
        SCOPED_TRACE(image.size);
        sizes.push_back(image.size);
        // One palette index per pixel, so size 16 needs 256 of them. A wrong count ends the test
        // before the picture is built from it.
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.size * image.size));
        EXPECT_LE(image.palette.size(), 256u) << "8 bits a pixel";
        // Artwork, not a blank square: clear corners around opaque colours.
        const plat::Surface picture = plat::Resources::picture(image);
        // The alpha is the top byte of a pixel, so the shift leaves 0 for a fully clear one.
        EXPECT_EQ(picture.pixels.front() >> 24, 0u);
        // A set counts distinct colours, so a square filled with a single colour yields 1 and
        // fails. Partly clear pixels are not counted.
        std::set<uint32_t> opaque;
        for (uint32_t pixel : picture.pixels)
            if (pixel >> 24 == 0xFF)
                opaque.insert(pixel);
        EXPECT_GE(opaque.size(), 3u);
    }
    // Vector equality also pins the number of images and their order, smallest first.
    EXPECT_EQ(sizes, (std::vector<int>{16, 22, 32, 44}));
    writeIconSheet(*icon);
}

TEST(ProgramResources, EveryResourceHoldsItsContents)
{
    // The resources must be installed before the lookups below can find them.
    ASSERT_TRUE(ProgramResources::install(module()));

    const std::vector<uint8_t>* flag = plat::Resources::custom(module(), "CEUX", "HI_RES_AWARE");
    ASSERT_NE(flag, nullptr);
    // The low byte comes first: {1, 0} is 0x0001, while {0, 1} would be 256.
    EXPECT_EQ(*flag, (std::vector<uint8_t>{1, 0})) << "one 16-bit word, 1";
    EXPECT_EQ(plat::Resources::custom(module(), "CEUX", "OTHER"), nullptr);

    const std::vector<plat::Accelerator>* keys = plat::Resources::accelerators(module(), 2);
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->size(), 2u);
    const unsigned ctrl = 0x01 | 0x02 | 0x08; // virtual key, no menu inversion, Ctrl
    // Adding 0u turns the character into an unsigned int, so the tuples compare numbers of the
    // same signedness.
    EXPECT_EQ(std::make_tuple((*keys)[0].flags, (*keys)[0].key, (*keys)[0].command), std::make_tuple(ctrl, 'A'+0u, 503u));
    EXPECT_EQ(std::make_tuple((*keys)[1].flags, (*keys)[1].key, (*keys)[1].command), std::make_tuple(ctrl, 'Q'+0u, 501u));

    const auto* menu = plat::Resources::menu(module(), 102);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->size(), 2u);
    const char* popups[] = {"Left", "Right"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*menu)[i].text, popups[i]);
        ASSERT_EQ((*menu)[i].items.size(), 1u);
        EXPECT_EQ((*menu)[i].items[0].text, "About");
        EXPECT_EQ((*menu)[i].items[0].id, 503u);
    }
    EXPECT_EQ(plat::Resources::string(module(), 3), "Button");
    EXPECT_EQ(plat::Resources::string(module(), 4), "Menu");

    // Menu 102, two buttons, then per button: no image, command, enabled, style, label, 0, pop-up.
    const uint16_t none = 0xFFFE, plain = 0xFFFF;
    // Each bar is 2 leading words plus 7 per button, 16 in all. The four bars cover every pairing:
    // 300 has two pop-up buttons, 301 a plain left one, 302 a plain right one, 303 two plain ones.
    const struct {
        int id;
        std::vector<uint16_t> words;
    } bars[] = {
        {300, {102, 2, none, 509, 4, 0x18, 4, 0, 0, none, 500, 4, 0x18, 4, 0, 1}},
        {301, {102, 2, none, 507, 4, 0x10, 3, 0, plain, none, 500, 4, 0x18, 4, 0, 0}},
        {302, {102, 2, none, 509, 4, 0x18, 4, 0, 0, none, 508, 4, 0x10, 3, 0, plain}},
        {303, {102, 2, none, 507, 4, 0x10, 3, 0, plain, none, 508, 4, 0x10, 3, 0, plain}},
    };
    for (const auto& bar : bars) {
        const std::vector<uint16_t>* words = plat::Resources::menuBar(module(), bar.id);
        ASSERT_NE(words, nullptr) << bar.id;
        EXPECT_EQ(*words, bar.words) << bar.id;
    }
}

TEST(ProgramResources, AnIconIsRefusedWhenItsPixelsDoNotFitItsSizeOrPalette)
{
    using Image = plat::Resources::IconImage;
    // The address of a static object serves as a handle that differs from the program's module,
    // which keeps these icons apart from the installed ones.
    static char other;
    const auto instance = reinterpret_cast<plat::HINSTANCE>(&other);
    EXPECT_TRUE(plat::Resources::addIcon(instance, 1, {Image{2, {0u, 1u}, {0, 1, 1, 0}}}));
    // Size 2 needs 2 * 2 = 4 pixels, and only 3 are given.
    EXPECT_FALSE(plat::Resources::addIcon(instance, 2, {Image{2, {0u, 1u}, {0, 1, 1}}}));
    // Index 2 lies outside a palette of two entries, whose valid indices are 0 and 1.
    EXPECT_FALSE(plat::Resources::addIcon(instance, 3, {Image{2, {0u, 1u}, {0, 1, 2, 0}}}));
    EXPECT_FALSE(plat::Resources::addIcon(nullptr, 4, {}));
    // A refused icon leaves nothing behind under its number.
    EXPECT_EQ(plat::Resources::icon(instance, 2), nullptr);
    EXPECT_EQ(plat::Resources::picture((*plat::Resources::icon(instance, 1))[0]).pixels,
              (std::vector<uint32_t>{0u, 1u, 1u, 0u}));
}
