/*
 * Drives a break timer on a virtual clock and checks when its prompt appears, when it leaves for
 * screen 0, and how activity, answers and stops move both times. The window procedure runs due
 * callbacks, which lead back into the timer's check, and logs render and screen events with their
 * millisecond, so a test can compare the whole course with exact times. The warning and shutdown
 * periods, W and S in the tests, are settings shared by the process: SetUp makes them 60000 and
 * 90000, and TearDown puts them to 0.
 */
#include "StreamingBreakTimer.h"

#include "Callback.h"
#include "Events.h"
#include "ScreenType.h"
#include "Utils.h"

#include "plat/Clock.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A main window on the virtual clock that runs due timed callbacks and writes down, with the
// time, each render request and screen switch the timer posts.
struct StreamingBreakTimerTest : ::testing::Test {
    // Static because the window procedure is a plain function without a fixture object. SetUp
    // points the clock at the current fixture's and empties the log for each test.
    static inline std::vector<std::string> log;
    static inline plat::VirtualClock* time = nullptr;

    static plat::LRESULT procedure(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp)
    {
        const std::string at = std::to_string(time->milliseconds()) + " ";
        if (m == EVENT_CALLBACK && wp) {
            Callback::runDue(wp);
            return 0;
        }
        if (m == EVENT_RENDER) {
            log.push_back(at + "render");
            Events::setRendering(false); // as the application's render ends
        }
        // The event's first parameter is the screen number, so a leave at 90000 reads "90000
        // screen 0".
        if (m == EVENT_SET_SCREEN)
            log.push_back(at + "screen " + std::to_string(wp));
        return plat::defWindowProc(w, m, wp, lp);
    }
    // The timer is handed its own address as callback data, which this casts back to reach the
    // check.
    static void onCheck(void* data) { static_cast<StreamingBreakTimer*>(data)->check(); }

    void SetUp() override
    {
        plat::resetWindowing();
        plat::useClock(&clock);
        time = &clock;
        // Taken once the virtual clock is in use; the old value is kept because the start time
        // outlives the fixture.
        savedStart = Utils::appStartTime;
        Utils::appStartTime = static_cast<long>(plat::tickCount());
        plat::WindowClass wc;
        wc.name = "BreakTimer";
        wc.procedure = procedure;
        ASSERT_TRUE(plat::registerClass(wc));
        window = plat::createWindow(0, "BreakTimer", "", plat::WS_VISIBLE, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT,
                                    plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        Events::setWindow(window);
        ASSERT_TRUE(Callback::initCallbacks(window));
        log.clear();
        Utils::setBreakTimerWarning(60000);
        Utils::setBreakTimerShutdown(90000);
    }
    void TearDown() override
    {
        // Callbacks go first and the queue is emptied while the window is still set, so nothing
        // pending reaches a later test.
        Callback::cleanupCallbacks();
        plat::pumpUntilIdle();
        Events::setWindow(nullptr);
        Events::setRendering(false);
        plat::resetWindowing();
        // The clock is a member of this fixture and dies with it, so the platform must let go of
        // it here.
        plat::useClock(nullptr);
        Utils::appStartTime = savedStart;
        Utils::setBreakTimerWarning(0);
        Utils::setBreakTimerShutdown(0);
    }
    // Moves the clock on to an absolute time of the test, handling what falls due on the way.
    void runTo(int64_t ms)
    {
        // From 60000, a call with 90000 advances by 30000. The tests pass rising times, since an
        // earlier one would make the step negative.
        clock.advance(ms - clock.milliseconds());
        plat::pumpUntilIdle();
    }

    plat::VirtualClock clock;
    plat::HWND window = nullptr;
    long savedStart = 0;
    StreamingBreakTimer timer{onCheck, &timer};
};

using Log = std::vector<std::string>;

TEST_F(StreamingBreakTimerTest, WithoutActivityThePromptComesAfterWAndTheGuideAfterS)
{
    // Each limit is tested from both sides where it matters: no prompt at 59999, prompt at 60000,
    // then the leave S - W = 30000 later.
    timer.arm();
    runTo(59999);
    EXPECT_FALSE(timer.isPromptShown());
    runTo(60000);
    EXPECT_TRUE(timer.isPromptShown());
    runTo(90000);
    EXPECT_FALSE(timer.isPromptShown());
    EXPECT_EQ(log, (Log{"60000 render", "90000 screen 0"}));
    runTo(400000);
    EXPECT_EQ(log.size(), 2u) << "nothing after leaving";
}

TEST_F(StreamingBreakTimerTest, TheFirstActivityIsTheCheckpointLaterOnesPostponeThePrompt)
{
    timer.arm();
    runTo(10000);
    timer.reset(false);
    runTo(60000);
    EXPECT_TRUE(timer.isPromptShown()) << "a single press does not postpone the first prompt";

    // Ends the first half with its prompt still up, so that the second starts from a fresh timer
    // and an empty log.
    timer.clear();
    log.clear();
    timer.arm(); // at 60000
    runTo(70000);
    timer.reset(false);
    runTo(80000);
    timer.reset(false);
    // The check due at 60000 + W finds the press at 80000 only 40000 old, so the prompt waits
    // another 20000, until 140000. The leave follows 30000 after that, at 170000.
    runTo(120000);
    EXPECT_FALSE(timer.isPromptShown()) << "the check at 120000 found the press at 80000";
    runTo(139999);
    EXPECT_FALSE(timer.isPromptShown());
    runTo(140000);
    EXPECT_TRUE(timer.isPromptShown()) << "W after the last press";
    runTo(170000);
    EXPECT_EQ(log, (Log{"140000 render", "170000 screen 0"}));
}

TEST_F(StreamingBreakTimerTest, AnAnswerHidesThePromptAndReArmsFromThePress)
{
    timer.arm();
    runTo(60000);
    ASSERT_TRUE(timer.isPromptShown());
    runTo(65000);
    // Hiding the prompt asks for a render too, hence the entry at 65000. At 90000 the answer is
    // 25000 old, less than W, so the prompt returns at 65000 + 60000 = 125000.
    timer.reset(true);
    EXPECT_FALSE(timer.isPromptShown());
    runTo(90000); // the check S - W after the prompt finds the answer
    runTo(124999);
    EXPECT_FALSE(timer.isPromptShown());
    runTo(125000);
    EXPECT_TRUE(timer.isPromptShown()) << "W after the answer";
    runTo(155000);
    EXPECT_EQ(log, (Log{"60000 render", "65000 render", "125000 render", "155000 screen 0"}));
}

TEST_F(StreamingBreakTimerTest, StoppingCancelsTheCheckUntilArmedAgain)
{
    timer.arm();
    runTo(60000);
    timer.stop();
    EXPECT_FALSE(timer.isPromptShown());
    // Far beyond 90000, where the leave would have come without the stop.
    runTo(500000);
    EXPECT_EQ(log, (Log{"60000 render"})) << "no leave after a stop";
    timer.arm();
    runTo(560000);
    EXPECT_TRUE(timer.isPromptShown());
}

TEST_F(StreamingBreakTimerTest, PeriodsMissingOrInconsistent)
{
    // A warning below 0 counts as 0. A shutdown above the effective warning is kept, as 30000 is
    // above 0; otherwise it becomes the warning plus 60000, so 0 and 0 give 60000.
    const struct {
        long warning, shutdown;
        long effectiveWarning, effectiveShutdown;
    } cases[] = {
        {0, 0, 0, 60000},          // nothing configured: no timer at all
        {-5, 30000, 0, 30000},
        {60000, 60000, 60000, 120000}, // S not above W: S = W + 60 s
        {60000, 10000, 60000, 120000},
        {60000, 90000, 60000, 90000},
    };
    for (const auto& c : cases) {
        Utils::setBreakTimerWarning(c.warning);
        Utils::setBreakTimerShutdown(c.shutdown);
        EXPECT_EQ(StreamingBreakTimer::warningPeriod(), c.effectiveWarning) << c.warning << " " << c.shutdown;
        EXPECT_EQ(StreamingBreakTimer::shutdownPeriod(), c.effectiveShutdown) << c.warning << " " << c.shutdown;
    }

    Utils::setBreakTimerWarning(0);
    Utils::setBreakTimerShutdown(0);
    // The effective shutdown is 60000 here, yet with a warning of 0 nothing at all happens up to
    // 1000000.
    timer.arm();
    runTo(1000000);
    EXPECT_TRUE(log.empty()) << "no prompt and no leave without periods";
    EXPECT_FALSE(timer.isPromptShown());

    // Equal periods stretch S to 120000: armed at 1000000, the prompt comes at 1060000 and the
    // leave at 1120000.
    Utils::setBreakTimerWarning(60000);
    Utils::setBreakTimerShutdown(60000);
    timer.arm(); // at 1000000
    runTo(1060000);
    EXPECT_TRUE(timer.isPromptShown());
    runTo(1119999);
    EXPECT_TRUE(timer.isPromptShown()) << "the prompt stays for the 60 s added";
    runTo(1120000);
    EXPECT_EQ(log, (Log{"1060000 render", "1120000 screen 0"}));
}

TEST_F(StreamingBreakTimerTest, ALateCheckShowsThePromptAndLeavesSAfterTheLastActivity)
{
    // A prompt answered early, then a check finding the answer older than W (S - W above W).
    Utils::setBreakTimerWarning(20000);
    Utils::setBreakTimerShutdown(90000);
    // Here S - W is 70000, so the check after the prompt at 20000 falls at 90000. The answer at
    // 21000 is then 69000 old, beyond W, and the prompt shows at once. The leave is counted from
    // the answer, 21000 + 90000 = 111000, which gives this prompt 21000 on show instead of 70000.
    timer.arm();
    runTo(20000);
    ASSERT_TRUE(timer.isPromptShown());
    runTo(21000);
    timer.reset(true); // answered at 21000
    runTo(90000); // the check at 90000 finds the answer 69 s back
    EXPECT_TRUE(timer.isPromptShown()) << "the timer is not left silent";
    runTo(110999);
    EXPECT_TRUE(timer.isPromptShown());
    runTo(111000); // S after the answer
    EXPECT_FALSE(timer.isPromptShown());
    EXPECT_EQ(log, (Log{"20000 render", "21000 render", "90000 render", "111000 screen 0"}));
}

} // namespace
