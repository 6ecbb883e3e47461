/*
 * Changes the size and rotation of the emulated display and checks the metrics, the windows and
 * the messages that follow. Configure sets the panel, rotate turns it, and both act on the
 * fixture's main window, which covers the display. Size changes reach windows during the call,
 * while the settings change needs pumpUntilIdle before it is seen.
 */
#include "KernelFixture.h"

namespace {

using namespace plat;

struct SizeCase {
    int width;
    int height;
    bool supported;
};

class DisplaySizes : public KernelFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DisplaySizes, OnlyThePhonePanelsAreAccepted)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(Display::configure(c.width, c.height), c.supported);
    // A refused size leaves the display at the 240 by 320 it had before the call.
    const int w = c.supported ? c.width : 240;
    const int h = c.supported ? c.height : 320;
    EXPECT_EQ(systemMetrics(SM_CXSCREEN), w);
    EXPECT_EQ(systemMetrics(SM_CYSCREEN), h);
    // The window that covers the display follows it.
    const WindowRect r = windowRect(main_);
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
}

// The last row pairs a known width with a height that does not fit it, so width and height have to
// be judged together.
INSTANTIATE_TEST_SUITE_P(Table, DisplaySizes,
                         ::testing::Values(SizeCase{240, 320, true}, SizeCase{240, 240, true},
                                           SizeCase{320, 240, true}, SizeCase{320, 320, true},
                                           SizeCase{480, 800, false}, SizeCase{0, 0, false},
                                           SizeCase{240, 300, false}));

using DisplayRotation = KernelFixture;

TEST_F(DisplayRotation, TurningResizesCoveringWindowsThenPostsSettingsChanged)
{
    // Does not cover the display, so turning must leave its size alone, yet as a top-level window
    // it is still told of the settings change.
    HWND fixed = createWindow(0, "Recorder", "Fixed", WS_VISIBLE, 10, 10, 50, 50, nullptr, nullptr);
    pumpUntilIdle();
    // Drops the messages from creating the window, so the counts below belong to the rotation.
    seen.clear();
    ASSERT_EQ(Display::rotate(DMDO_270), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Display::rotation(), DMDO_270);
    EXPECT_EQ(systemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(systemMetrics(SM_CYSCREEN), 240);
    // WM_SIZE is sent at once; the settings change waits in the queue.
    ASSERT_EQ(seenOf(WM_SIZE).size(), 1u);
    // A quarter turn swaps the sides, 240 by 320 becoming 320 by 240. The single WM_SIZE also
    // shows that the fixed window got none.
    EXPECT_EQ(seenOf(WM_SIZE)[0].lParam, makeLParam(320, 240));
    EXPECT_TRUE(seenOf(WM_SETTINGCHANGE).empty());
    EXPECT_EQ(windowSurface(main_)->width, 320);
    EXPECT_EQ(windowSurface(fixed)->width, 50);
    pumpUntilIdle();
    auto changes = seenOf(WM_SETTINGCHANGE);
    ASSERT_EQ(changes.size(), 2u); // every top-level window
    for (const Seen& s : changes)
        EXPECT_EQ(s.wParam, SETTINGCHANGE_RESET);

    ASSERT_EQ(Display::rotate(DMDO_0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(systemMetrics(SM_CXSCREEN), 240);
}

TEST_F(DisplayRotation, UnsupportedAngleChangesNothing)
{
    // The third argument names the rotations this panel allows, here only DMDO_90. As seen is not
    // cleared afterwards, the checks at the end also require configure to send no messages when
    // the size stays the same.
    ASSERT_TRUE(Display::configure(240, 320, DMDO_90));
    EXPECT_EQ(Display::supportedRotations(), DMDO_90);
    EXPECT_EQ(Display::rotate(DMDO_270), DISP_CHANGE_BADMODE);
    EXPECT_EQ(Display::rotate(3), DISP_CHANGE_BADMODE);
    EXPECT_EQ(Display::rotation(), DMDO_0);
    pumpUntilIdle();
    EXPECT_TRUE(seenOf(WM_SETTINGCHANGE).empty());
    EXPECT_TRUE(seenOf(WM_SIZE).empty());
}

TEST_F(DisplayRotation, SquarePanelKeepsItsSize)
{
    ASSERT_TRUE(Display::configure(320, 320));
    // Configuring changed the height of the covering window, and those messages must not count
    // against the rotation.
    seen.clear();
    ASSERT_EQ(Display::rotate(DMDO_90), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(systemMetrics(SM_CXSCREEN), 320);
    // Swapping equal sides changes no size, so no WM_SIZE is due, but the settings change is still
    // posted to the one window.
    EXPECT_TRUE(seenOf(WM_SIZE).empty());
    pumpUntilIdle();
    EXPECT_EQ(seenOf(WM_SETTINGCHANGE).size(), 1u);
}

} // namespace
