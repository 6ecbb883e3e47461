/*
 * Drives the static Callback table through a simulated clock and checks which calls run, in what
 * order and at what time. The callbacks note and other append text to the shared list ran, while
 * event callbacks are looked up among the messages that seenOf returns. SetUp runs the base
 * fixture first, empties ran and then creates the table on main_, so a test starts with no pending
 * calls. From there a test adds, resets or cancels calls, advances the clock and compares the
 * list.
 */
#include "SpineFixture.h"

#include <string>
#include <vector>

namespace {

using namespace plat;

// Lives for the whole test program, so text from an earlier test stays until someone clears it.
// The fixture does that in SetUp; the plain CallbackRunDue test has to do it itself.
std::vector<std::string> ran;

// The data must point to a zero-terminated string. The simulated time is appended when the call
// runs, not when it is added, so "a@50" proves both who ran and when.
void note(void* data)
{
    ran.push_back(std::string(static_cast<const char*>(data)) + "@" + std::to_string(SpineFixture::time->milliseconds()));
}

void other(void* data)
{
    ran.push_back(std::string("other:") + static_cast<const char*>(data));
}

// Writable arrays convert to void* without a cast, which string literals would not, and they stay
// alive for as long as a pending call may read them.
char A[] = "a";
char B[] = "b";
char C[] = "c";

class Callbacks : public SpineFixture {
protected:
    void SetUp() override
    {
        SpineFixture::SetUp();
        ran.clear();
        ASSERT_TRUE(Callback::initCallbacks(main_));
    }
};

TEST_F(Callbacks, ShortDelaysRunAtOnceInTheOrderAdded)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 50));
    ASSERT_TRUE(Callback::addCallback(note, B, 0));
    ASSERT_TRUE(Callback::addCallback(note, C, 9));
    ASSERT_TRUE(Callback::addCallback(note, A, 5));
    // Advancing by 0 delivers what is already queued without moving the time. B, C and A with
    // delays 0, 9 and 5 all run at 0 in the order added, not sorted by delay; the 50 ms call keeps
    // waiting.
    clock_.advance(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"b@0", "c@0", "a@0"}));
    clock_.advance(100);
    EXPECT_EQ(ran.back(), "a@50");
}

TEST_F(Callbacks, TimedCallRunsOnceAfterItsDelay)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 100));
    clock_.advance(99);
    EXPECT_TRUE(ran.empty());
    // The jump ends at 1099, yet the entry must read 100: the clock stops at each due time on the
    // way. A timer that repeated would also leave more than one entry here.
    clock_.advance(1000);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@100"}));
}

TEST_F(Callbacks, TimedCallsRunInDueOrder)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 300));
    ASSERT_TRUE(Callback::addCallback(note, B, 100));
    ASSERT_TRUE(Callback::addCallback(note, C, 200));
    // A call due exactly at the end of the step still runs, so 300 is enough for A.
    clock_.advance(300);
    EXPECT_EQ(ran, (std::vector<std::string>{"b@100", "c@200", "a@300"}));
}

// An immediate call is already in the queue: cancelling cannot stop it.
TEST_F(Callbacks, NineMillisecondsRunsEvenWhenCancelled)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 9));
    // The result is true although the call still runs below, so true does not mean that a call was
    // stopped.
    EXPECT_TRUE(Callback::cancelCallback(note, A));
    clock_.advance(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@0"}));
}

TEST_F(Callbacks, TwentyFirstPendingCallIsRefusedUntilOneFires)
{
    // The calls fall due at 100, 110, 120 and so on, so that advancing by 100 later fires just the
    // first and frees exactly one slot.
    for (int i = 0; i < Callback::maxCallbacks; ++i)
        ASSERT_TRUE(Callback::addCallback(note, B, 100 + i * 10)) << i;
    EXPECT_FALSE(Callback::addCallback(note, A, 500));
    // Event callbacks take their slots from the same table as function callbacks.
    EXPECT_FALSE(Callback::addEventCallback(EVENT_RENDER, 500));
    EXPECT_TRUE(Callback::addCallback(note, C, 0)); // the immediate path needs no slot
    clock_.advance(100);                            // the first one fires and frees its slot
    EXPECT_TRUE(Callback::addCallback(note, A, 500));
    EXPECT_FALSE(Callback::addCallback(note, A, 500));
    clock_.advance(1000);
    // 20 calls of B, the immediate C and the one A accepted after a slot came free make 22; the
    // refused ones leave no trace.
    EXPECT_EQ(ran.size(), 22u);
    // A was accepted at time 100 with a delay of 500, hence 600.
    EXPECT_EQ(ran.back(), "a@600");
}

TEST_F(Callbacks, ResetRestartsAPendingCallOrAddsIt)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 100));
    clock_.advance(80);
    ASSERT_TRUE(Callback::resetCallback(note, A, 100));
    ASSERT_TRUE(Callback::resetCallback(note, B, 50)); // not pending: just added
    // Both delays count from the reset at 80: B is due at 80 + 50 = 130 and A at 80 + 100 = 180.
    // A's first due time, 100, must not show up.
    clock_.advance(200);
    EXPECT_EQ(ran, (std::vector<std::string>{"b@130", "a@180"}));
}

TEST_F(Callbacks, CancelRemovesEveryMatchingCallAndOnlyThose)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 100));
    ASSERT_TRUE(Callback::addCallback(note, A, 200));
    ASSERT_TRUE(Callback::addCallback(note, B, 150));
    ASSERT_TRUE(Callback::addCallback(other, A, 150));
    EXPECT_TRUE(Callback::cancelCallback(note, A));
    // A match needs both the function and the data. That leaves note with B and other with A,
    // which share the due time 150 and run in the order added.
    clock_.advance(300);
    EXPECT_EQ(ran, (std::vector<std::string>{"b@150", "other:a"}));
}

TEST_F(Callbacks, CancelEventCallbackTouchesOnlyThatEvent)
{
    ASSERT_TRUE(Callback::addEventCallback(EVENT_RENDER, 100));
    ASSERT_TRUE(Callback::addEventCallback(EVENT_BACK, 100));
    ASSERT_TRUE(Callback::addCallback(note, A, 100));
    EXPECT_TRUE(Callback::cancelEventCallback(EVENT_RENDER));
    clock_.advance(100);
    EXPECT_TRUE(seenOf(EVENT_RENDER).empty());
    ASSERT_EQ(seenOf(EVENT_BACK).size(), 1u);
    EXPECT_EQ(seenOf(EVENT_BACK)[0].atMs, 100);
    EXPECT_EQ(ran, (std::vector<std::string>{"a@100"}));
}

TEST_F(Callbacks, CancelAllLeavesNothingPending)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 100));
    ASSERT_TRUE(Callback::addEventCallback(EVENT_RENDER, 100));
    EXPECT_TRUE(Callback::cancelAllCallbacks());
    clock_.advance(500);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(seenOf(EVENT_CALLBACK).empty());
}

TEST_F(Callbacks, DueCallArrivesAsTheCallbackMessageWithItsRecord)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 40));
    clock_.advance(40);
    auto due = seenOf(EVENT_CALLBACK);
    ASSERT_EQ(due.size(), 1u);
    // The parameter holds the address of the record. By now the call has run and the record is
    // freed, so the test may compare the value with 0 but must not follow it.
    EXPECT_NE(due[0].wParam, 0u);
    EXPECT_EQ(due[0].lParam, 0);
    EXPECT_TRUE(seenOf(WM_TIMER).empty()); // the timer procedure took it, not the window
}

// Every add needs the table and a window, the immediate path too; refused records are freed
// (the sanitizer would report them otherwise).
TEST_F(Callbacks, RefusedWithoutTableOrWindow)
{
    // SetUp has already created the table, and a second init is refused until cleanupCallbacks has
    // run.
    EXPECT_FALSE(Callback::initCallbacks(main_));
    EXPECT_FALSE(Callback::addCallback(nullptr, A, 100));
    // The cast selects the overload that takes a ready-made record.
    EXPECT_FALSE(Callback::addCallback(static_cast<CallbackEvent*>(nullptr), 100));
    Callback::cleanupCallbacks();
    for (unsigned ms : {0u, 9u, 10u, 100u}) {
        EXPECT_FALSE(Callback::addCallback(note, A, ms)) << ms;
        EXPECT_FALSE(Callback::addEventCallback(EVENT_RENDER, ms)) << ms;
    }
    EXPECT_FALSE(Callback::cancelCallback(note, A));
    EXPECT_FALSE(Callback::cancelEventCallback(EVENT_RENDER));
    EXPECT_FALSE(Callback::cancelAllCallbacks());
    EXPECT_FALSE(Callback::resetCallback(note, A, 0));

    HWND gone = createWindow(0, "Zorvetta", "gone", 0, 0, 0, 1, 1, nullptr, nullptr);
    destroyWindow(gone);
    // Init accepts the handle of a destroyed window; the refusal comes later, from each add.
    ASSERT_TRUE(Callback::initCallbacks(gone));
    EXPECT_FALSE(Callback::addCallback(note, A, 0));
    EXPECT_FALSE(Callback::addCallback(note, A, 100));
    clock_.advance(200);
    EXPECT_TRUE(ran.empty());
}

TEST_F(Callbacks, CleanupFreesPendingCallsAndLateTimersDoNothing)
{
    ASSERT_TRUE(Callback::addCallback(note, A, 100));
    ASSERT_TRUE(Callback::addEventCallback(EVENT_BACK, 100));
    Callback::cleanupCallbacks();
    clock_.advance(500);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(seenOf(EVENT_CALLBACK).empty());
    ASSERT_TRUE(Callback::initCallbacks(main_));
    ASSERT_TRUE(Callback::addCallback(note, B, 100));
    clock_.advance(100);
    // The new table starts at time 500, so B runs at 600. The two timers left from before the
    // cleanup add nothing to it.
    EXPECT_EQ(ran, (std::vector<std::string>{"b@600"}));
}

} // namespace

// The record an EVENT_CALLBACK message carries runs once and is freed (ASan checks the free);
// a record without a function posts its event instead.
TEST(CallbackRunDue, RunsTheFunctionOrPostsTheEventAndFreesTheRecord)
{
    ran.clear();
    // A zero parameter carries no record and must be ignored.
    Callback::runDue(0);
    auto* record = new CallbackEvent;
    record->callback = other;
    record->data = A;
    // The record belongs to runDue from here on and must not be touched afterwards.
    Callback::runDue(reinterpret_cast<plat::WPARAM>(record));
    EXPECT_EQ(ran, std::vector<std::string>{"other:a"});
}

TEST_F(Callbacks, RunDueWithoutAFunctionPostsItsEvent)
{
    auto* record = new CallbackEvent;
    record->event = EVENT_BACK;
    Callback::runDue(reinterpret_cast<plat::WPARAM>(record));
    // The event is posted, not sent, so the queue has to be pumped before the window sees it.
    plat::pumpUntilIdle();
    EXPECT_EQ(seenOf(EVENT_BACK).size(), 1u);
}
