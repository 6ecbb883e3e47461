#include "KernelFixture.h"

#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/Menu.h"
#include "plat/MenuBar.h"
#include "plat/MessageBox.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/Png.h"
#include "plat/Presentation.h"
#include "plat/Resources.h"
#include "plat/Timer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace plat;

std::string framePath(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(ZORVETTA_BINARY_DIR) / "frames";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

// Pixels in a rectangle of the frame that are not the given colour: text and marks drawn there.
int pixelsOtherThan(const Surface& frame, int left, int top, int right, int bottom, uint32_t colour)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += frame.row(y)[x] != colour;
    return n;
}

using FramePicture = KernelFixture;

// The box is drawn over the frame with its caption, text and buttons; the frame on request is a
// PNG that reads back as the same picture.
TEST_F(FramePicture, MessageBoxDrawnOverTheFrameAndWrittenAsPng)
{
    static Surface frame;
    static std::string error = "not written";
    MessageBoxRecorder recorder;
    recorder.answer(IDOK, 100);
    ASSERT_EQ(setTimer(main_, 1, 50, [](HWND w, unsigned, uintptr_t id, uint32_t) {
                  killTimer(w, id);
                  frame = composeFrame();
                  error = writeFrame(framePath("message-box"));
              }),
              1u);
    messageBox(main_,
               "(Error 0) There was a problem connecting to the network. Please make sure your phone is turned "
               "on and restart the application.",
               "Error", MB_OK | MB_ICONERROR | MB_TOPMOST);
    ASSERT_EQ(error, "");
    // Caption bar of the box, its text below, and the white main window around it.
    const int midY = frame.height / 2;
    EXPECT_EQ(frame.row(5)[5], 0xFFFFFFFFu);
    int captionRow = -1;
    for (int y = 0; y < midY; ++y)
        if (frame.row(y)[120] == 0xFF204080u) {
            captionRow = y;
            break;
        }
    ASSERT_GE(captionRow, 0);
    EXPECT_GT(pixelsOtherThan(frame, 20, captionRow, 120, captionRow + 22, 0xFF204080u), 20); // "Error"
    EXPECT_GT(pixelsOtherThan(frame, 40, captionRow + 30, 220, captionRow + 80, 0xFFF4F4F4u), 200); // the text

    std::ifstream in(framePath("message-box"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    PngDecoded back = decodePng(bytes);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.picture.width, frame.width);
    EXPECT_EQ(back.picture.height, frame.height);
    EXPECT_EQ(back.picture.pixels, frame.pixels);
}

TEST_F(FramePicture, SoftKeyLabelsAndOpenMenuAreDrawn)
{
    const HINSTANCE module = Resources::module();
    ASSERT_TRUE(Resources::addString(module, 3, "Button"));
    ASSERT_TRUE(Resources::addString(module, 4, "Menu"));
    ASSERT_TRUE(Resources::addMenu(module, 102, {{"Left", {{"About", 0, 503}}}, {"Right", {{"About", 0, 503}}}}));
    ASSERT_TRUE(Resources::addMenuBar(module, 301, {102, 2, 0xFFFE, 507, 4, 0x10, 3, 0, 0xFFFF, 0xFFFE, 500, 4, 0x18, 4, 0, 0}));
    HWND bar = createMenuBar(main_, module, 301, 0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(insertMenu(menuBarSubMenu(bar, 500), 1, MF_BYPOSITION | MF_CHECKED, 531, "Mute"));
    const int strip = Display::height() - MENU_BAR_HEIGHT; // over the main window's bottom rows
    Surface closed = composeFrame();
    EXPECT_GT(pixelsOtherThan(closed, 0, strip + 2, 120, strip + 24, 0xFF404040u), 30);  // "Button"
    EXPECT_GT(pixelsOtherThan(closed, 120, strip + 2, 240, strip + 24, 0xFF404040u), 30); // "Menu"
    injectKeyPress(VK_F2);
    Surface opened = composeFrame();
    ASSERT_EQ(writeFrame(framePath("menu-open")), "");
    // Two rows above the strip at the right: the first chosen (blue), the second with its text.
    EXPECT_EQ(opened.row(strip - 35)[235], 0xFF3060C0u);
    EXPECT_GT(pixelsOtherThan(opened, 106, strip - 20, 230, strip - 1, 0xFFF0F0F0u), 30);
    EXPECT_EQ(closed.row(strip - 35)[235], 0xFFFFFFFFu);
}

} // namespace
