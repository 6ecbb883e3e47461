/*
 * Checks the order in which posted, paint, timer and key messages are taken, how a waiting loop
 * wakes, and how a message passes through accelerators, key translation and window procedures.
 * Messages go in through postMessage, injectKey or a timer and come out through getMessage,
 * peekMessage or the fixture's pumpUntilIdle. Those that reach the fixture's recordingProc can
 * then be found in seen, which is how most results are compared.
 */
#include "KernelFixture.h"

#include "plat/Accelerators.h"
#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/Resources.h"
#include "plat/Timer.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using namespace plat;

using MessageLoop = KernelFixture;

TEST_F(MessageLoop, PostedMessagesComeInOrderThenQuitThenFalse)
{
    ASSERT_TRUE(postMessage(main_, WM_USER + 1, 1, 0));
    // The quit waits until the queue is empty, whatever its place among the posts. getMessage then
    // returns false but still fills in msg, with the exit code in wParam.
    postQuitMessage(3);
    ASSERT_TRUE(postMessage(main_, WM_USER + 2, 2, 0)); // posted after the quit, still taken before it
    Msg msg;
    ASSERT_TRUE(getMessage(msg));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(getMessage(msg));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_FALSE(getMessage(msg));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageLoop, PostToMissingWindowFailsAndQueuedMessagesOfDestroyedWindowsAreDropped)
{
    EXPECT_FALSE(postMessage(nullptr, WM_USER, 0, 0));
    HWND c = child(0, 0, 10, 10);
    ASSERT_TRUE(postMessage(c, WM_USER, 0, 0));
    ASSERT_TRUE(postMessage(main_, WM_USER + 1, 0, 0));
    destroyWindow(c);
    EXPECT_FALSE(postMessage(c, WM_USER, 0, 0));
    // Drops what destroying the child has logged, so that only the pumped messages are counted.
    seen.clear();
    pumpUntilIdle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_USER + 1);
}

TEST_F(MessageLoop, FullQueueRefusesThePostAndKeepsWhatItHas)
{
    for (size_t i = 0; i < MESSAGE_QUEUE_LIMIT; ++i)
        ASSERT_TRUE(postMessage(main_, WM_USER, i, 0));
    // The refused post must not push out an older one: the last message seen is still number
    // MESSAGE_QUEUE_LIMIT - 1. Once messages have been taken there is room again.
    EXPECT_FALSE(postMessage(main_, WM_USER, 99999, 0));
    EXPECT_EQ(pumpUntilIdle(), MESSAGE_QUEUE_LIMIT);
    EXPECT_EQ(seen.back().wParam, MESSAGE_QUEUE_LIMIT - 1);
    EXPECT_TRUE(postMessage(main_, WM_USER, 0, 0));
}

// getMessage blocks while nothing is ready and wakes when another thread posts.
TEST_F(MessageLoop, PostFromAnotherThreadWakesTheLoop)
{
    std::atomic<bool> posted{false};
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        posted = true;
        EXPECT_TRUE(postMessage(main_, WM_USER + 7, 42, -5));
    });
    Msg msg;
    ASSERT_TRUE(getMessage(msg)); // the virtual clock does not move: only the post can end the wait
    poster.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(msg.hwnd, main_);
    EXPECT_EQ(msg.message, WM_USER + 7);
    EXPECT_EQ(msg.wParam, 42u);
    EXPECT_EQ(msg.lParam, -5);
}

// Many threads post at once: nothing is lost and each thread's messages keep their order.
TEST_F(MessageLoop, ConcurrentPostsKeepEveryMessageInPerThreadOrder)
{
    constexpr int threads = 4;
    constexpr int each = 500;
    std::vector<std::thread> posters;
    // The message number tells the thread and wParam the position, so WM_USER + 2 with wParam 7 is
    // the eighth post of thread 2.
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                ASSERT_TRUE(postMessage(main_, WM_USER + t, static_cast<WPARAM>(i), 0));
        });
    std::vector<int> next(threads, 0);
    Msg msg;
    for (int got = 0; got < threads * each; ++got) {
        ASSERT_TRUE(getMessage(msg));
        // A number below WM_USER would wrap round to a huge unsigned value, so the single check
        // that follows covers both ends.
        const unsigned t = msg.message - WM_USER;
        ASSERT_LT(t, static_cast<unsigned>(threads));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(next[t]++));
    }
    for (auto& p : posters)
        p.join();
}

// With the real clock a blocked loop wakes for a due timer by itself.
TEST_F(MessageLoop, RealClockTimerEndsTheWait)
{
    useClock(nullptr);
    ASSERT_EQ(setTimer(main_, 1, 30, nullptr), 1u);
    Msg msg;
    ASSERT_TRUE(getMessage(msg));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 1u);
    killTimer(main_, 1);
}

TEST_F(MessageLoop, PaintComesAfterPostedMessagesAndBeforeTimers)
{
    // Set by the fixture's clock, the timer is due 10 ms on. Switching to a clock already moved on
    // by 10 makes it ready without pumping any messages in between.
    ASSERT_EQ(setTimer(main_, 1, 10, nullptr), 1u);
    clock_.advance(0);
    VirtualClock later;
    later.advance(10);
    useClock(&later);
    ASSERT_TRUE(invalidateWindow(main_));
    // Posted last yet expected first: the kind of message decides the order, not the moment it
    // became ready.
    ASSERT_TRUE(postMessage(main_, WM_USER, 0, 0));
    std::vector<unsigned> order;
    Msg msg;
    while (peekMessage(msg) && order.size() < 3)
        order.push_back(msg.message);
    // later is a local variable, so the fixture's clock has to be put back before it goes out of
    // scope.
    useClock(&clock_);
    EXPECT_EQ(order, (std::vector<unsigned>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageLoop, ReplacedProcedureHandsOnToThePreviousOne)
{
    static WNDPROC previous = nullptr;
    static std::vector<unsigned> filtered;
    filtered.clear();
    // setWindowProc returns the procedure it replaces. The new one must hand on to it, or the
    // fixture would log nothing.
    previous = setWindowProc(main_, [](HWND w, unsigned m, WPARAM wp, LPARAM lp) -> LRESULT {
        filtered.push_back(m);
        if (m == WM_USER)
            return 5; // consumed here
        return callWindowProc(previous, w, m, wp, lp);
    });
    ASSERT_EQ(previous, &KernelFixture::recordingProc);
    // The 5 comes straight back to the sender and the recording procedure does not see this
    // message, so seen holds WM_USER + 1 alone.
    EXPECT_EQ(sendMessage(main_, WM_USER, 0, 0), 5);
    sendMessage(main_, WM_USER + 1, 0, 0);
    EXPECT_EQ(filtered, (std::vector<unsigned>{WM_USER, WM_USER + 1}));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_USER + 1);
    EXPECT_EQ(setWindowProc(main_, nullptr), nullptr);
}

TEST_F(MessageLoop, DefaultProcedureDestroysOnClose)
{
    HWND c = child(0, 0, 10, 10);
    HWND grandchild = child(0, 0, 5, 5, 0, c);
    sendMessage(c, WM_CLOSE, 0, 0);
    EXPECT_FALSE(isWindow(c));
    EXPECT_FALSE(isWindow(grandchild));
    auto destroys = seenOf(WM_DESTROY);
    ASSERT_EQ(destroys.size(), 2u);
    EXPECT_EQ(destroys[0].window, c); // the window first, then its children
    EXPECT_EQ(destroys[1].window, grandchild);
}

struct KeyCase {
    unsigned vk;
    std::vector<unsigned> held; // modifiers down before the key
    // Empty for keys that make no WM_CHAR, such as an arrow, VK_F1 or a modifier by itself.
    std::optional<unsigned> character;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << "vk " << c.vk << " with " << c.held.size() << " held"; }

class KeyTranslation : public KernelFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslation, KeyDownGivesItsCharacterRightAfterIt)
{
    const KeyCase& c = GetParam();
    for (unsigned m : c.held)
        injectKey(m, true);
    injectKey(c.vk, true);
    ASSERT_TRUE(postMessage(main_, WM_USER, 0, 0)); // already waiting when the character is made
    pumpUntilIdle();
    std::vector<unsigned> order;
    // Key-downs of the held modifiers are left out, so order shows just the tested key, its
    // character and the waiting message.
    for (const Seen& s : seen)
        if (s.message == WM_CHAR || s.message == WM_USER || (s.message == WM_KEYDOWN && s.wParam == c.vk))
            order.push_back(s.message);
    auto chars = seenOf(WM_CHAR);
    if (c.character) {
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_EQ(chars[0].wParam, *c.character);
        EXPECT_EQ(order, (std::vector<unsigned>{WM_KEYDOWN, WM_CHAR, WM_USER}));
    } else {
        EXPECT_TRUE(chars.empty());
    }
}

// Ctrl with a letter gives the letter's place in the alphabet: 'A' is 0x01 and 'Q', the
// seventeenth, is 0x11. Shift makes a letter a capital but leaves '7' as it is.
const KeyCase keyCases[] = {
    {'7', {}, '7'},
    {'7', {VK_SHIFT}, '7'},
    {'A', {}, 'a'},
    {'Z', {VK_SHIFT}, 'Z'},
    {'A', {VK_CONTROL}, 0x01},
    {'Q', {VK_CONTROL}, 0x11},
    {VK_SPACE, {}, ' '},
    {VK_RETURN, {}, '\r'},
    {VK_BACK, {}, 0x08},
    {VK_ESCAPE, {}, 0x1B},
    {VK_LEFT, {}, std::nullopt},
    {VK_SELECT, {}, std::nullopt},
    {VK_F1, {}, std::nullopt},
    {VK_CONTROL, {}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyTranslation, ::testing::ValuesIn(keyCases));

// The state changes when a key message is taken from the queue, not when the key is injected, so
// it agrees with the message a program is handling.
TEST_F(MessageLoop, KeyStateFollowsTheKeyMessagesAsTaken)
{
    injectKey(VK_SHIFT, true);
    EXPECT_FALSE(isKeyDown(VK_SHIFT)); // still in the queue
    pumpUntilIdle();
    EXPECT_TRUE(isKeyDown(VK_SHIFT));
    injectKey(VK_SHIFT, false);
    pumpUntilIdle();
    EXPECT_FALSE(isKeyDown(VK_SHIFT));
}

// The loop of a program: accelerators first, then translation and dispatch.
void runLoopUntilIdle(HWND window, HACCEL table)
{
    Msg msg;
    while (peekMessage(msg)) {
        // An accelerator key is finished here; passing it on as well would give the window a
        // WM_KEYDOWN besides the command.
        if (translateAccelerator(window, table, msg))
            continue;
        translateMessage(msg);
        dispatchMessage(msg);
    }
}

TEST_F(MessageLoop, AcceleratorTurnsCtrlKeyIntoCommand)
{
    const HINSTANCE module = Resources::module();
    ASSERT_TRUE(Resources::addAccelerators(module, 2, {{FVIRTKEY | FCONTROL, 'A', 503}, {FVIRTKEY | FCONTROL, 'Q', 501}}));
    HACCEL table = loadAccelerators(module, 2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(loadAccelerators(module, 3), nullptr);

    injectKeyPress('A'); // no Ctrl: an ordinary key with its character
    injectKey(VK_CONTROL, true);
    injectKeyPress('Q');
    injectKeyPress('A');
    injectKey(VK_CONTROL, false);
    runLoopUntilIdle(main_, table);

    std::vector<WPARAM> commands;
    for (const Seen& s : seenOf(WM_COMMAND))
        commands.push_back(s.wParam);
    // A 1 in the high word marks a command that came from an accelerator, so 501 arrives as 66037.
    // Ctrl+Q was pressed before Ctrl+A and comes first.
    EXPECT_EQ(commands, (std::vector<WPARAM>{501 | 0x10000, 503 | 0x10000}));
    auto keyDowns = seenOf(WM_KEYDOWN);
    ASSERT_EQ(keyDowns.size(), 2u); // the plain 'A' and Ctrl; the accelerated keys never arrive
    EXPECT_EQ(keyDowns[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(seenOf(WM_CHAR).size(), 1u);
}

} // namespace
