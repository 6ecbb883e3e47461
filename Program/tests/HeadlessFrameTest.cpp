#include "FrameWriter.h"
#include "Program.h"
#include "ProgramFixture.h"

#include "Callback.h"
#include "EventHandler.h"
#include "Softkey.h"
#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/Png.h"
#include "plat/Presentation.h"
#include "plat/TaskBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using program_testing::ProgramFixture;

namespace {

// Runs the soft keys' command like the screens' soft-key handler does.
class CommandHandler : public EventHandler {
public:
    bool registerEvents() override { return true; }
    bool handleEvent(Event* event) override
    {
        if (event->type != EVENT_COMMAND)
            return false;
        static_cast<Softkey*>(control)->handleItemSelected(static_cast<int>(event->getParam(0) & 0xFFFF));
        return true;
    }
};

class TitleLayout : public Layout {
public:
    TitleLayout() : Layout(240, 268) {}
    int render(plat::DeviceContext* dc, unsigned long) override
    {
        plat::Rect title{0, 100, 240, 130};
        dc->setTextColor(plat::rgb(255, 255, 255));
        dc->setBkMode(plat::BkMode::Transparent);
        dc->drawText("Soft keys", title, plat::DT_CENTER | plat::DT_SINGLELINE | plat::DT_VCENTER);
        return 0;
    }
};

void noop(void*) {}

// A screen with a plain left key that exits and a right key with a pop-up; once entered it opens
// the pop-up, moves in it, closes it and presses the left key, as a person would.
class SoftkeyScreen : public Screen {
public:
    SoftkeyScreen() : Screen("SoftkeyScreen") {}
    static Screen* make() { return new SoftkeyScreen(); }

    bool create() override
    {
        setBackgroundColor(16, 40, 96);
        softkey = static_cast<Softkey*>(
            Control::createControl(CONTROL_SOFTKEY, "softkey", 0, 0, 0, 0, this, new CommandHandler(), -1));
        if (!softkey)
            return false;
        softkey->resetMenu();
        (void)softkey->addMenuItem("Exit", 0x20001, 0, EVENT_EXIT, nullptr, nullptr);
        // A checked item, a relabelled one and a grayed one among plain ones.
        const std::pair<const char*, unsigned> items[] = {
            {"Full Screen", 0x10005}, {"Mute", 0x10001}, {"Shortcuts", 0x10001}, {"Settings", 0x3}, {"Help", 0x10001}};
        for (auto [item, flags] : items)
            (void)softkey->addMenuItem(item, flags, 1, 0, noop, nullptr);
        if (!softkey->showMenu("Exit", "Options"))
            return false;
        softkey->modifyMenuItem("Mute", "Unmute", 1);
        return true;
    }
    void screenSwitch(bool entering, long) override
    {
        if (!entering)
            return;
        struct Step {
            unsigned ms;
            void (*press)(void*);
        };
        for (Step step : {Step{100, [](void*) { plat::injectKeyPress(plat::VK_F2); }},
                          Step{200, [](void*) { plat::injectKeyPress(plat::VK_DOWN); }},
                          Step{300, [](void*) { plat::injectKeyPress(plat::VK_DOWN); }},
                          Step{500, [](void*) { plat::injectKeyPress(plat::VK_ESCAPE); }},
                          Step{600, [](void*) { plat::injectKeyPress(plat::VK_F1); }}})
            ASSERT_TRUE(Callback::addCallback(step.press, this, step.ms));
    }

private:
    Layout* createLayout(OrientationType o) override
    {
        return o == ORIENTATION_PORTRAIT ? new TitleLayout() : nullptr;
    }
};

plat::Surface readPng(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    plat::PngDecoded decoded = plat::decodePng(bytes);
    EXPECT_TRUE(decoded.ok()) << path << ": " << decoded.error;
    return decoded.picture;
}

TEST_F(ProgramFixture, HeadlessFramesOfASoftKeyScreenWithAnOpenPopup)
{
    ScreenManager::setConstructor(SCREEN_DATA_WARNING, SoftkeyScreen::make);
    std::filesystem::path frames = std::filesystem::path(ZORVETTA_BINARY_DIR) / "test-frames" / "softkeys";
    std::filesystem::remove_all(frames);

    int code = runZorvetta({"--headless", "--root", root.string(), "--frames", frames.string()});
    EXPECT_EQ(code, 0); // the left key's exit item ended the run

    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
        written.push_back(entry.path());
    std::sort(written.begin(), written.end());
    ASSERT_GE(written.size(), 3u);
    std::vector<plat::Surface> pictures;
    for (const auto& path : written)
        pictures.push_back(readPng(path));
    ASSERT_EQ(pictures.front().width, 240);
    ASSERT_EQ(pictures.front().height, 320); // the display, nothing under it
    auto pixel = [](const plat::Surface& frame, int x, int y) { return frame.row(y)[x] & 0xFFFFFFu; };
    const int strip = 320 - plat::MENU_BAR_HEIGHT;

    // The screen's background once rendered, from just under the task bar down to the display's
    // bottom, with the two keys in the strip over its last rows.
    auto rendered = std::find_if(pictures.begin(), pictures.end(),
                                 [&](const plat::Surface& f) { return pixel(f, 10, 50) == 0x102860u; });
    ASSERT_NE(rendered, pictures.end());
    EXPECT_EQ(pixel(*rendered, 120, 5), pixel(*rendered, 120, 20)); // the task bar's dark strip
    EXPECT_NE(pixel(*rendered, 120, 5), 0x102860u);
    EXPECT_EQ(pixel(*rendered, 10, plat::TASK_BAR_HEIGHT), 0x102860u);
    EXPECT_EQ(pixel(*rendered, 120, strip - 1), 0x102860u);
    EXPECT_EQ(pixel(*rendered, 5, strip + 5), 0x404040u);   // the left key, not pressed
    EXPECT_EQ(pixel(*rendered, 235, strip + 5), 0x404040u); // the right key, not pressed

    // A frame with the right key's pop-up open above the strip (its black edge where the screen
    // was): five rows of 20 pixels on the light menu, the key pressed in blue.
    auto isOpen = [&](const plat::Surface& f) { return pixel(f, 100, strip - 90) == 0u; };
    auto open = std::find_if(rendered, pictures.end(), isOpen);
    ASSERT_NE(open, pictures.end());
    EXPECT_EQ(pixel(*open, 235, strip + 5), 0x3060C0u);
    EXPECT_EQ(pixel(*open, 235, strip - 10), 0xF0F0F0u);
    EXPECT_EQ(pixel(*open, 10, strip - 98), pixel(*rendered, 10, strip - 98)); // the left side untouched
    // The highlight moves down the rows with the arrow key.
    std::vector<int> highlighted;
    for (auto f = open; f != pictures.end(); ++f)
        for (int row = 0; row < 5; ++row)
            if (pixel(*f, 102, strip - 100 + row * 20 + 10) == 0x3060C0u)
                highlighted.push_back(row);
    EXPECT_EQ(highlighted, (std::vector<int>{0, 1, 2}));
    // Closed again before the left key ended the run.
    EXPECT_FALSE(isOpen(pictures.back()));

    const std::filesystem::path* popup = &written[static_cast<size_t>(open - pictures.begin()) + 1];
    std::filesystem::copy_file(*popup, frames.parent_path() / "softkeys-popup.png",
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace
