/*
 * Runs timers against a virtual clock and checks what fires, when and in what order. The table
 * tests play a script of steps; advancing the selected clock also dispatches what falls due, and
 * the two callbacks append a tag with the current time to a shared list, which is compared at the
 * end. The remaining tests use the fixture's own message record to cover refused, killed, replaced
 * and orphaned timers.
 */
#include "KernelFixture.h"

#include "plat/Timer.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace plat;

// One step of a timer script. A timer set with `postOnFire` posts WM_USER with that tag each
// time it is handled, which shows where posted messages fall relative to other due timers.
struct Step {
    // Set and SetWithProc use both fields, Kill only the id and Advance only ms. Post sends the id
    // as the message's wParam, which becomes its tag.
    enum Kind { Set, SetWithProc, Kill, Post, Advance } kind;
    uintptr_t id = 0;
    int ms = 0;
};

struct TimerCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected; // "T<id>@<ms>" window timer, "F<id>@<ms>" timer procedure, "P<tag>@<ms>" post
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

// Global because the callbacks are plain functions without access to the test object; each case
// must clear it first.
std::vector<std::string> events;

class Timers : public KernelFixture, public ::testing::WithParamInterface<TimerCase> {
public:
    static LRESULT proc(HWND w, unsigned m, WPARAM wp, LPARAM lp)
    {
        const std::string at = "@" + std::to_string(time->milliseconds());
        if (m == WM_TIMER) {
            events.push_back("T" + std::to_string(wp) + at);
            if (wp == 1)
                (void)postMessage(w, WM_USER, 1, 0); // timer 1 posts on every firing
        } else if (m == WM_USER) {
            events.push_back("P" + std::to_string(wp) + at);
        }
        return defWindowProc(w, m, wp, lp);
    }
    static void timerProc(HWND, unsigned message, uintptr_t id, uint32_t)
    {
        EXPECT_EQ(message, WM_TIMER);
        events.push_back("F" + std::to_string(id) + "@" + std::to_string(time->milliseconds()));
    }
};

TEST_P(Timers, DeliverInDueOrderAfterPostedMessages)
{
    events.clear();
    setWindowProc(main_, &Timers::proc);
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
        case Step::Set: ASSERT_EQ(setTimer(main_, s.id, s.ms, nullptr), s.id); break;
        case Step::SetWithProc: ASSERT_EQ(setTimer(main_, s.id, s.ms, &Timers::timerProc), s.id); break;
        case Step::Kill: EXPECT_TRUE(killTimer(main_, s.id)); break;
        case Step::Post: ASSERT_TRUE(postMessage(main_, WM_USER, s.id, 0)); break;
        case Step::Advance: clock_.advance(s.ms); break;
        }
    }
    EXPECT_EQ(events, GetParam().expected);
}

// Setting a timer again restarts its period: set for 100 at 0 and for 300 at 50, it fires at 350
// and 650. In a tie the timer set earlier goes first, so T3 precedes T2 at 300. An interval of 0
// is raised to 10, giving two firings within 25 ms.
const TimerCase timerCases[] = {
    {"RepeatsUntilKilled",
     {{Step::Set, 2, 100}, {Step::Advance, 0, 350}, {Step::Kill, 2}, {Step::Advance, 0, 500}},
     {"T2@100", "T2@200", "T2@300"}},
    {"SettingAgainReplacesAndRestarts",
     {{Step::Set, 2, 100}, {Step::Advance, 0, 50}, {Step::Set, 2, 300}, {Step::Advance, 0, 700}},
     {"T2@350", "T2@650"}},
    {"EarliestDueFirstTiesInOrderOfSetting",
     {{Step::Set, 3, 300}, {Step::Set, 2, 100}, {Step::Advance, 0, 300}},
     {"T2@100", "T2@200", "T3@300", "T2@300"}},
    {"PostedMessageBeatsAnotherDueTimer",
     {{Step::Set, 1, 100}, {Step::Set, 2, 100}, {Step::Advance, 0, 100}},
     {"T1@100", "P1@100", "T2@100"}},
    {"PostedBeforeDueComesFirst",
     {{Step::Set, 2, 10}, {Step::Post, 7}, {Step::Post, 8}, {Step::Advance, 0, 10}},
     {"P7@0", "P8@0", "T2@10"}},
    {"ProcedureCalledInsteadOfWindow",
     {{Step::SetWithProc, 4, 50}, {Step::Advance, 0, 120}},
     {"F4@50", "F4@100"}},
    {"ShortIntervalRaisedToMinimum",
     {{Step::Set, 2, 0}, {Step::Advance, 0, 25}},
     {"T2@10", "T2@20"}},
    {"KilledBeforeDueNeverFires",
     {{Step::Set, 2, 100}, {Step::Advance, 0, 99}, {Step::Kill, 2}, {Step::Advance, 0, 1000}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Timers, ::testing::ValuesIn(timerCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TimerEdges = KernelFixture;

// A WM_TIMER already taken from the queue is not handed on once its timer was killed or set anew.
TEST_F(TimerEdges, KilledOrReplacedAfterTakingIsDropped)
{
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "killed");
        seen.clear();
        ASSERT_EQ(setTimer(main_, 5, 20, nullptr), 5u);
        VirtualClock later;
        later.advance(clock_.milliseconds() + 20); // not selected: only moves its time
        // Selecting a clock that is already 20 ms ahead makes the timer due without dispatching
        // it, so the test can hold the message itself.
        useClock(&later);
        Msg msg;
        ASSERT_TRUE(peekMessage(msg));
        ASSERT_EQ(msg.message, WM_TIMER);
        // The new timer has the same window and id, so those two alone cannot show that the held
        // message is stale.
        if (replace)
            ASSERT_EQ(setTimer(main_, 5, 500, nullptr), 5u);
        else
            ASSERT_TRUE(killTimer(main_, 5));
        dispatchMessage(msg);
        // Put back before the local clock goes out of scope.
        useClock(&clock_);
        // Clears the replacement timer; after the kill pass there is nothing left to remove, so
        // the result is ignored.
        killTimer(main_, 5);
        EXPECT_TRUE(seenOf(WM_TIMER).empty());
    }
}

TEST_F(TimerEdges, RefusedWithoutWindowOrId)
{
    EXPECT_EQ(setTimer(nullptr, 1, 100, nullptr), 0u);
    // An id of 0 is refused, as a returned 0 means failure.
    EXPECT_EQ(setTimer(main_, 0, 100, nullptr), 0u);
    EXPECT_FALSE(killTimer(main_, 9));
    HWND gone = child(0, 0, 10, 10);
    destroyWindow(gone);
    EXPECT_EQ(setTimer(gone, 1, 100, nullptr), 0u);
}

TEST_F(TimerEdges, DestroyedWindowsTimersNeverFire)
{
    HWND c = child(0, 0, 10, 10);
    ASSERT_EQ(setTimer(c, 1, 100, nullptr), 1u);
    clock_.advance(50);
    destroyWindow(c);
    seen.clear();
    // Long enough for five firings, at 100 to 500 ms after setting, had the timer outlived its
    // window.
    clock_.advance(500);
    EXPECT_TRUE(seenOf(WM_TIMER).empty());
}

} // namespace
