#include "MainWindow.h"
#include "ProgramFixture.h"

#include "App.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Resources.h"
#include "plat/Timer.h"

#include <functional>

#include <gtest/gtest.h>

using program_testing::entered;
using program_testing::liveProbes;
using program_testing::onEnter;
using program_testing::ProgramFixture;

namespace {

TEST(MainWindowTest, FirstScreenTable)
{
    struct Case {
        const char* ftr;
        const char* noDataWarning;
        ScreenType first;
    };
    const Case cases[] = {
        {"1", "1", SCREEN_DATA_WARNING}, // the first run always warns
        {"1", "0", SCREEN_DATA_WARNING},
        {"0", "1", SCREEN_SPLASH},
        {"", "1", SCREEN_SPLASH},
        {"0", "0", SCREEN_DATA_WARNING},
        {"0", "", SCREEN_DATA_WARNING},
        {"0", "yes", SCREEN_DATA_WARNING},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::firstScreen(c.ftr, c.noDataWarning), c.first) << c.ftr << "/" << c.noDataWarning;
}

TEST_F(ProgramFixture, TheFirstScreenFollowsTheSettings)
{
    storeSettings({{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}});
    onEnter[SCREEN_SPLASH] = [] { Events::postEvent(EVENT_EXIT, -1); };
    EXPECT_EQ(MainWindow::run(plat::Resources::module(), plat::SW_SHOW), 0);
    EXPECT_EQ(entered, std::vector<ScreenType>{SCREEN_SPLASH});
}

// Closing the window and the exit event end in one shut-down path; the first run ends only once
// the user got past the data-warning and splash screens.
TEST_F(ProgramFixture, CloseAndExitShutDownAndSettleTheFirstRun)
{
    struct Case {
        const char* what;
        const char* ftrBefore;
        bool viaClose;
        bool goToGuide;
        const char* ftrAfter;
    };
    const Case cases[] = {
        {"exit on the data warning", "1", false, false, "1"},
        {"close on the data warning", "1", true, false, "1"},
        {"exit from the guide", "1", false, true, "0"},
        {"close from the guide", "1", true, true, "0"},
        {"not the first run", "0", true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        storeSettings({{"FTR", c.ftrBefore}});
        auto leave = [&c] {
            if (c.viaClose)
                (void)plat::postMessage(MainWindow::window(), plat::WM_CLOSE, 0, 0);
            else
                Events::postEvent(EVENT_EXIT, -1);
        };
        if (c.goToGuide) {
            onEnter[SCREEN_DATA_WARNING] = [] { Events::postEvent(EVENT_SET_SCREEN, SCREEN_GUIDE, -1); };
            onEnter[SCREEN_GUIDE] = leave;
        } else {
            onEnter[SCREEN_DATA_WARNING] = leave;
        }
        EXPECT_EQ(MainWindow::run(plat::Resources::module(), plat::SW_SHOW), 0);
        EXPECT_EQ(MainWindow::app(), nullptr);
        EXPECT_EQ(liveProbes, 0); // the screens went with the App's shut-down
        ASSERT_FALSE(entered.empty());
        EXPECT_EQ(entered.front(), SCREEN_DATA_WARNING);
        EXPECT_EQ(storedSetting("FTR"), c.ftrAfter);
    }
}

// Start-up shows alerts whose modal loop dispatches the exits posted before them: the shut-down
// waits until start-up has returned, and then runs once.
TEST_F(ProgramFixture, AnExitDuringStartUpShutsDownAfterIt)
{
    plat::MessageBoxRecorder boxes;
    // Each box stays up a while, as for a person, so its modal loop dispatches what waits.
    boxes.answer(plat::IDOK, 50);
    boxes.answer(plat::IDOK, 50);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::LineInitialize);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::Connect);
    EXPECT_EQ(MainWindow::run(plat::Resources::module(), plat::SW_SHOW), 0);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::LineInitialize, false);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::Connect, false);
    EXPECT_EQ(MainWindow::app(), nullptr);
    EXPECT_EQ(liveProbes, 0);
    EXPECT_GE(boxes.records().size(), 2u);
}

// An exit dispatched by an alert's modal loop while a screen is at work waits until the screen's
// work is done; the one shut-down then runs.
TEST_F(ProgramFixture, AnExitDuringANestedLoopWaitsForTheWorkUnderWay)
{
    plat::MessageBoxRecorder boxes;
    boxes.answer(plat::IDOK, 50);
    onEnter[SCREEN_DATA_WARNING] = [] {
        Events::postEvent(EVENT_EXIT, -1);
        Utils::KeloAlert("Leaving", "Test", "INFO");
    };
    EXPECT_EQ(MainWindow::run(plat::Resources::module(), plat::SW_SHOW), 0);
    EXPECT_EQ(entered, std::vector<ScreenType>{SCREEN_DATA_WARNING});
    EXPECT_EQ(MainWindow::app(), nullptr);
    EXPECT_EQ(liveProbes, 0);
    ASSERT_EQ(boxes.records().size(), 1u);
}

// The close a signal posts (as the program's signal watcher does), while boxes are up that nobody
// answers: every box ends with its escape answer, one shown after the close too, and the one
// shut-down runs. Timers stand in for the signal's moment and for a box that opens over another.
namespace closing {

constexpr uintptr_t kCloseTimer = 71;
constexpr uintptr_t kInnerBoxTimer = 72;
constexpr uintptr_t kWatchdogTimer = 73;
bool heldOpen = false;

// Long after the close: a box still up held the shut-down; it is closed, so that the test ends.
void watchdog(plat::HWND, unsigned, uintptr_t, uint32_t)
{
    if (plat::HWND box = plat::findWindow("MessageBox", "Test")) {
        heldOpen = true;
        (void)plat::postMessage(box, plat::WM_CLOSE, 0, 0);
    }
}

void postClose(plat::HWND window, unsigned, uintptr_t id, uint32_t)
{
    plat::killTimer(window, id);
    (void)plat::postMessage(MainWindow::window(), plat::WM_CLOSE, 0, 0);
}
void showInnerBox(plat::HWND window, unsigned, uintptr_t id, uint32_t)
{
    plat::killTimer(window, id);
    (void)plat::messageBox(MainWindow::window(), "Inner", "Test", plat::MB_YESNO);
}
void closeSoon(unsigned ms)
{
    plat::setTimer(MainWindow::window(), kCloseTimer, ms, postClose);
    plat::setTimer(MainWindow::window(), kWatchdogTimer, 5000, watchdog);
}

struct Case {
    const char* name;
    std::function<void()> show; // on entering the first screen
    std::vector<std::pair<std::string, int>> answered; // each box's text and answer, in order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case cases[] = {
    {"an alert", [] { closeSoon(100); Utils::KeloAlert("Alert", "Test", "ERROR"); }, {{"Alert", plat::IDOK}}},
    {"a question",
     [] {
         closeSoon(100);
         (void)plat::messageBox(MainWindow::window(), "Question", "Test", plat::MB_YESNO);
     },
     {{"Question", plat::IDNO}}},
    {"a box over a box",
     [] {
         plat::setTimer(MainWindow::window(), kInnerBoxTimer, 50, showInnerBox);
         closeSoon(100);
         Utils::KeloAlert("Outer", "Test", "INFO");
     },
     {{"Inner", plat::IDNO}, {"Outer", plat::IDOK}}},
    {"a box after the close",
     [] {
         closeSoon(100);
         Utils::KeloAlert("First", "Test", "INFO");
         Utils::KeloAlert("Second", "Test", "INFO");
     },
     {{"First", plat::IDOK}, {"Second", plat::IDOK}}},
};

struct OpenBoxes : ProgramFixture, ::testing::WithParamInterface<Case> {};

TEST_P(OpenBoxes, ACloseEndsTheBoxesAndShutsDown)
{
    plat::MessageBoxRecorder boxes;
    for (size_t i = 0; i < GetParam().answered.size(); ++i)
        boxes.leaveOpen();
    heldOpen = false;
    onEnter[SCREEN_DATA_WARNING] = GetParam().show;
    EXPECT_EQ(MainWindow::run(plat::Resources::module(), plat::SW_SHOW), 0);
    EXPECT_EQ(entered, std::vector<ScreenType>{SCREEN_DATA_WARNING});
    EXPECT_EQ(MainWindow::app(), nullptr);
    EXPECT_EQ(liveProbes, 0);
    std::vector<std::pair<std::string, int>> answered;
    for (const auto& record : boxes.records())
        answered.emplace_back(record.text, record.answer);
    EXPECT_FALSE(heldOpen) << "a box held the shut-down";
    EXPECT_EQ(answered, GetParam().answered);
    EXPECT_FALSE(plat::isMessageBoxUp());
}

INSTANTIATE_TEST_SUITE_P(Boxes, OpenBoxes, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace closing

} // namespace
