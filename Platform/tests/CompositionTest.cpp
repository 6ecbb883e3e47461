/*
 * Checks how overlapping child windows are drawn into one frame and how stylus, key and activation
 * messages find their window. The fixture's main window gets three children, each filled with its
 * own colour, so a single pixel of composeFrame() tells which window is on top there. Input is
 * injected first, then pumpUntilIdle() delivers it, and seenOf() lists what the windows received.
 */
#include "KernelFixture.h"

#include "plat/Input.h"
#include "plat/Presentation.h"

namespace {

using namespace plat;

void fill(HWND window, uint32_t colour)
{
    // Writes straight into the window's surface, so no WM_PAINT handling is needed for the colours
    // to show.
    Surface* s = windowSurface(window);
    ASSERT_NE(s, nullptr);
    std::fill(s->pixels.begin(), s->pixels.end(), colour);
}

constexpr uint32_t MAIN = 0xFF101010u;
constexpr uint32_t VIDEO = 0xFF00FF00u;
constexpr uint32_t ZONE = 0xFFFF0000u;
constexpr uint32_t PANE = 0xFF0000FFu;

class Composition : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        fill(main_, MAIN);
        // The video covers rows 40 to 219, the zone rows 200 to 259, and the pane columns 20 to
        // 119 of rows 100 to 199.
        video_ = child(0, 40, 240, 180);
        zone_ = child(0, 200, 240, 60, WS_EX_TOPMOST);
        pane_ = child(20, 100, 100, 100); // made after the zone, still beneath it
        fill(video_, VIDEO);
        fill(zone_, ZONE);
        fill(pane_, PANE);
    }
    HWND video_ = nullptr;
    HWND zone_ = nullptr;
    HWND pane_ = nullptr;
};

TEST_F(Composition, ChildrenComposeOverTheMainSurfaceInZOrder)
{
    Surface frame = composeFrame();
    ASSERT_EQ(frame.width, 240);
    ASSERT_EQ(frame.height, 320); // the display's own size, with no menu bar to draw over its bottom
    EXPECT_EQ(frame.row(10)[10], MAIN);
    EXPECT_EQ(frame.row(50)[200], VIDEO);
    EXPECT_EQ(frame.row(150)[50], PANE);  // the later child over the earlier one
    // Row 199 is the last one of the pane.
    EXPECT_EQ(frame.row(199)[50], PANE);
    EXPECT_EQ(frame.row(205)[50], ZONE);  // the topmost one over both
    EXPECT_EQ(frame.row(300)[10], MAIN);
}

TEST_F(Composition, HiddenMovedAndRaisedChildren)
{
    showWindow(pane_, SW_HIDE);
    ASSERT_TRUE(moveWindow(video_, 100, 40, 240, 180, true)); // reaches past the main window: clipped
    ASSERT_TRUE(setWindowPos(video_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    Surface frame = composeFrame();
    // With the pane hidden and the video starting at column 100, only the main window is left at
    // column 50.
    EXPECT_EQ(frame.row(150)[50], MAIN);
    EXPECT_EQ(frame.row(205)[150], VIDEO); // now over the zone
    EXPECT_EQ(frame.row(205)[50], ZONE);
    EXPECT_EQ(windowRect(video_).left, 100);
}

TEST_F(Composition, StylusGoesToTheTopWindowUnderThePointInItsCoordinates)
{
    injectTap(30, 210);   // zone over pane and video
    injectTap(30, 150);   // pane
    injectTap(200, 10);   // main
    injectStylusDown(60, 120);
    injectStylusMove(70, 130);
    injectStylusUp(250, 10); // lifted outside: still the window that took the touch
    pumpUntilIdle();
    auto downs = seenOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].window, zone_);
    // The zone starts at (0, 200), so (30, 210) becomes (30, 10); the pane starts at (20, 100), so
    // (30, 150) becomes (10, 50) below.
    EXPECT_EQ(downs[0].lParam, makeLParam(30, 10));
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON);
    EXPECT_EQ(downs[1].window, pane_);
    EXPECT_EQ(downs[1].lParam, makeLParam(10, 50));
    EXPECT_EQ(downs[2].window, main_);
    EXPECT_EQ(downs[2].lParam, makeLParam(200, 10));
    auto moves = seenOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].window, pane_);
    // (70, 130) less the pane's origin.
    EXPECT_EQ(moves[0].lParam, makeLParam(50, 30));
    auto ups = seenOf(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 4u);
    EXPECT_EQ(ups[3].window, pane_);
}

TEST_F(Composition, KeysGoToTheFocusedChildOfTheForegroundWindow)
{
    setFocus(pane_);
    injectKeyPress('5');
    // Without a focused window, keys fall to the foreground window.
    setFocus(nullptr);
    injectKeyPress('6');
    pumpUntilIdle();
    auto downs = seenOf(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].window, pane_);
    EXPECT_EQ(downs[1].window, main_);
}

TEST_F(Composition, ForegroundFollowsActivationAndFindWindowSeesTopLevelsOnly)
{
    HWND other = createWindow(0, "Recorder", "Other program", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr);
    EXPECT_EQ(foregroundWindow(), other);
    EXPECT_EQ(findWindow("Recorder", "Main"), main_);
    // The children bear this title, but the search covers top-level windows only.
    EXPECT_EQ(findWindow("Recorder", "Child"), nullptr);
    EXPECT_EQ(findWindow("Nothing", ""), nullptr);
    EXPECT_TRUE(setForegroundWindow(pane_)); // a child brings its top-level window forward
    EXPECT_EQ(foregroundWindow(), main_);
    Surface frame = composeFrame();
    EXPECT_EQ(frame.row(10)[10], MAIN);
    std::vector<unsigned> mainActivations;
    for (const Seen& s : seenOf(WM_ACTIVATE))
        if (s.window == main_)
            mainActivations.push_back(loWord(s.wParam));
    // Creating the other window deactivated the main one, and setForegroundWindow on its child
    // activated it again.
    EXPECT_EQ(mainActivations, (std::vector<unsigned>{WA_INACTIVE, WA_ACTIVE}));
    // The main window has no owner, so the highest visible top-level window left takes over.
    destroyWindow(main_);
    EXPECT_EQ(foregroundWindow(), other);
}

} // namespace
