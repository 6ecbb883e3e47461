#include "KernelFixture.h"

#include "plat/Input.h"
#include "plat/Presentation.h"
#include "plat/SimulatedDevice.h"
#include "plat/TaskBar.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace plat {

bool operator==(const WindowRect& a, const WindowRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const WindowRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

} // namespace plat

namespace {

using namespace plat;

// The shell's task bar over the recorder's main window, which was made with default geometry.
class TaskBar : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        DeviceProfile profile;
        profile.operatorShortName = "Pellix";
        SimulatedDevice::configure(profile);
        fill(main_, MAIN);
        bar_ = showTaskBar();
        ASSERT_NE(bar_, nullptr);
        pumpUntilIdle();
    }
    static void fill(HWND window, uint32_t colour)
    {
        Surface* s = windowSurface(window);
        std::fill(s->pixels.begin(), s->pixels.end(), colour);
    }
    static int pixelsOtherThan(const Surface& frame, int left, int top, int right, int bottom, uint32_t colour)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += frame.row(y)[x] != colour;
        return count;
    }
    static constexpr uint32_t MAIN = 0xFF20A040u;
    HWND bar_ = nullptr;
};

TEST_F(TaskBar, SitsOnTopAndDefaultWindowsGetTheRestOfTheDisplay)
{
    EXPECT_EQ(windowClassName(bar_), "HHTaskbar");
    EXPECT_EQ(findWindow("HHTaskbar", ""), bar_);
    EXPECT_EQ(windowRect(bar_), (WindowRect{0, 0, 240, TASK_BAR_HEIGHT}));
    EXPECT_TRUE(isWindowVisible(bar_));
    EXPECT_EQ(foregroundWindow(), main_); // showing it takes nothing from the program in front
    EXPECT_EQ(showTaskBar(), bar_);       // one task bar

    EXPECT_EQ(workArea(), (WindowRect{0, 26, 240, 320}));
    EXPECT_EQ(windowRect(main_), (WindowRect{0, 26, 240, 320})); // moved below it
    auto sizes = seenOf(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, makeLParam(240, 294));
    HWND later = createWindow(0, "Recorder", "Later", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr);
    EXPECT_EQ(windowRect(later), (WindowRect{0, 26, 240, 320}));
    HWND placed = createWindow(0, "Recorder", "Placed", 0, 10, 5, 100, 50, nullptr, nullptr);
    EXPECT_EQ(windowRect(placed), (WindowRect{10, 5, 110, 55})); // given geometry is kept

    showWindow(bar_, SW_HIDE);
    EXPECT_EQ(workArea(), (WindowRect{0, 0, 240, 320}));
}

TEST_F(TaskBar, FullScreenHidesAndShowsItWithoutMovingWindows)
{
    const struct {
        unsigned flags;
        bool barShown;
    } steps[] = {
        {SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON, false},
        {SHFS_HIDESIPBUTTON, false}, // the input-panel bits change nothing
        {SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON, true},
        {SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR, false},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(shFullScreen(main_, step.flags));
        EXPECT_EQ(isWindowVisible(bar_), step.barShown) << step.flags;
        EXPECT_EQ(windowRect(main_), (WindowRect{0, 26, 240, 320})) << "the caller moves its window";
    }
    EXPECT_EQ(workArea(), (WindowRect{0, 0, 240, 320}));
    EXPECT_FALSE(shFullScreen(nullptr, SHFS_SHOWTASKBAR));
    EXPECT_FALSE(isWindowVisible(bar_));
}

TEST_F(TaskBar, FollowsTheTurnedDisplayAndSoDoesTheWorkArea)
{
    struct Case {
        int angle;
        WindowRect bar;
        WindowRect main;
    };
    const Case cases[] = {
        {DMDO_90, {0, 0, 320, 26}, {0, 26, 320, 240}},
        {DMDO_270, {0, 0, 320, 26}, {0, 26, 320, 240}},
        {DMDO_0, {0, 0, 240, 26}, {0, 26, 240, 320}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Display::rotate(c.angle), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(windowRect(bar_), c.bar) << c.angle;
        EXPECT_EQ(windowRect(main_), c.main) << c.angle;
        Surface frame = composeFrame();
        EXPECT_EQ(frame.width, Display::width());
        EXPECT_EQ(frame.height, Display::height());
    }
}

TEST_F(TaskBar, IsDrawnAcrossTheTopOfTheFrameWithTheWindowBelow)
{
    fill(main_, MAIN); // resized when it moved below the bar
    Surface frame = composeFrame();
    ASSERT_EQ(frame.height, 320);
    const uint32_t barColour = frame.row(2)[120];
    EXPECT_NE(barColour, MAIN);
    EXPECT_GT(pixelsOtherThan(frame, 0, 0, 80, TASK_BAR_HEIGHT, barColour), 20);    // the operator
    EXPECT_GT(pixelsOtherThan(frame, 180, 0, 240, TASK_BAR_HEIGHT, barColour), 20); // the time
    EXPECT_EQ(frame.row(TASK_BAR_HEIGHT)[10], MAIN);
    EXPECT_EQ(frame.row(319)[10], MAIN); // down to the display's bottom: no menu bar here

    showWindow(bar_, SW_HIDE);
    EXPECT_EQ(composeFrame().row(2)[120], 0xFF000000u); // the main window stays below the hidden bar
}

TEST_F(TaskBar, TapsReachTheWindowInItsOwnCoordinates)
{
    injectTap(30, TASK_BAR_HEIGHT + 4);
    pumpUntilIdle();
    auto downs = seenOf(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, main_);
    EXPECT_EQ(downs[0].lParam, makeLParam(30, 4));
}

TEST_F(TaskBar, NeverBecomesTheForegroundWindow)
{
    ASSERT_TRUE(destroyWindow(main_));
    EXPECT_EQ(foregroundWindow(), nullptr);
    injectKeyPress('A'); // no window in front takes keys
    pumpUntilIdle();
    EXPECT_TRUE(seenOf(WM_KEYDOWN).empty());
    EXPECT_TRUE(isWindow(bar_));
}

// The clock's time is drawn when a frame is composed; the bar wakes the loop (which then shows
// the frame) each time the minute changes, and not in between.
TEST_F(TaskBar, TheClockWakesTheLoopWhenTheMinuteChanges)
{
    const Surface before = composeFrame(); // at 00 seconds past the minute
    auto moveTimeAndPeek = [this](int64_t ms) {
        useClock(nullptr); // moves the clock without dispatching
        clock_.advance(ms);
        useClock(&clock_);
        Msg msg;
        bool ready = peekMessage(msg);
        if (ready)
            dispatchMessage(msg);
        return ready ? msg : Msg{};
    };
    for (int minute = 1; minute <= 2; ++minute) {
        EXPECT_EQ(moveTimeAndPeek(59999).message, 0u) << minute;
        const Msg due = moveTimeAndPeek(1);
        EXPECT_EQ(due.hwnd, bar_) << minute;
        EXPECT_EQ(due.message, WM_TIMER) << minute;
    }
    const Surface after = composeFrame(); // two minutes on: another time in the bar
    const auto barRows = [](const Surface& f) {
        return std::vector<uint32_t>(f.pixels.begin(), f.pixels.begin() + f.width * TASK_BAR_HEIGHT);
    };
    EXPECT_NE(barRows(before), barRows(after));
}

} // namespace
