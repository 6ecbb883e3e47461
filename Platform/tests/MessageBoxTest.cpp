/*
 * Exercises messageBox, which runs its own message loop until the box is answered, using the
 * window, clock and message log of KernelFixture. A MessageBoxRecorder either answers a box after
 * a number of virtual milliseconds or leaves it open; in the second case a timer procedure mostly
 * supplies the keys or the tap from inside the box's loop. The window and timer procedures are
 * lambdas without captures, so what they share with a test goes through static variables.
 */
#include "KernelFixture.h"

#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/MessageBox.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/Presentation.h"
#include "plat/TaskBar.h"
#include "plat/Timer.h"

#include <string>
#include <vector>

namespace {

using namespace plat;

using MessageBoxes = KernelFixture;

// While a box waits for its answer, posted messages, window timers and timer procedures go on.
TEST_F(MessageBoxes, ModalLoopKeepsDelivering)
{
    static int procCalls = 0;
    procCalls = 0;
    MessageBoxRecorder recorder;
    recorder.answer(IDYES, 350);
    // Without a procedure a timer arrives as WM_TIMER; the second timer has one, which is called
    // instead, so its turns do not show up among the WM_TIMER messages.
    ASSERT_EQ(setTimer(main_, 1, 100, nullptr), 1u);
    ASSERT_EQ(setTimer(main_, 2, 250, [](HWND, unsigned, uintptr_t, uint32_t) { ++procCalls; }), 2u);
    ASSERT_TRUE(postMessage(main_, WM_USER + 3, 0, 0));

    // The answer comes at 350 ms. By then the first timer has fired at 100, 200 and 300, and the
    // procedure has run once at 250, its next turn being 500.
    EXPECT_EQ(messageBox(main_, "Still watching?", "Zorvetta", MB_YESNO | MB_TOPMOST), IDYES);

    EXPECT_EQ(clock_.milliseconds(), 350);
    EXPECT_EQ(seenOf(WM_USER + 3).size(), 1u);
    EXPECT_EQ(seenOf(WM_TIMER).size(), 3u);
    EXPECT_EQ(procCalls, 1);
    ASSERT_EQ(recorder.records().size(), 1u);
    EXPECT_EQ(recorder.records()[0].text, "Still watching?");
    EXPECT_EQ(recorder.records()[0].caption, "Zorvetta");
    EXPECT_EQ(recorder.records()[0].answer, IDYES);
    EXPECT_FALSE(isMessageBoxUp());
}

// A box opened by a message handled inside another box's loop stacks on top and returns first.
TEST_F(MessageBoxes, NestedBoxesAnswerInnermostFirst)
{
    static std::vector<std::string> order;
    order.clear();
    MessageBoxRecorder recorder;
    // Boxes take these answers in the order they open: the outer one IDOK after 100 ms, the inner
    // one IDNO after 10.
    recorder.answer(IDOK, 100);
    recorder.answer(IDNO, 10);
    setWindowProc(main_, [](HWND w, unsigned m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
            EXPECT_EQ(openMessageBoxes().size(), 1u);
            EXPECT_EQ(messageBox(w, "inner", "", MB_YESNO), IDNO);
            order.push_back("inner");
        }
        return defWindowProc(w, m, wp, lp);
    });
    ASSERT_TRUE(postMessage(main_, WM_USER, 0, 0));
    EXPECT_EQ(messageBox(main_, "outer", "", MB_OK), IDOK);
    order.push_back("outer");
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    ASSERT_EQ(recorder.records().size(), 2u);
    // A record is added when its box closes, so the inner box comes first although it opened last.
    EXPECT_EQ(recorder.records()[0].text, "inner");
}

struct KeyAnswer {
    unsigned type;
    std::vector<unsigned> keys;
    int answer;
};

class MessageBoxKeys : public KernelFixture, public ::testing::WithParamInterface<KeyAnswer> {};

// Keys reach the open box (not the window beneath it) and answer it.
TEST_P(MessageBoxKeys, KeysAnswerTheOpenBox)
{
    static std::vector<unsigned> keys;
    keys = GetParam().keys;
    MessageBoxRecorder recorder;
    recorder.leaveOpen();
    ASSERT_EQ(setTimer(main_, 1, 50, [](HWND w, unsigned, uintptr_t id, uint32_t) {
                  // Killed first, so that the keys are pressed once and not again every 50 ms.
                  killTimer(w, id);
                  for (unsigned k : keys)
                      injectKeyPress(k);
              }),
              1u);
    EXPECT_EQ(messageBox(main_, "text", "caption", GetParam().type), GetParam().answer);
    EXPECT_TRUE(seenOf(WM_KEYDOWN).empty());
}

// Yes has the focus at first, so Return alone gives IDYES, and Right followed by Return gives
// IDNO. Escape gives IDNO when there is a No button and IDOK when OK is the only one. '7' is
// passed over before 'N' answers.
INSTANTIATE_TEST_SUITE_P(Table, MessageBoxKeys,
                         ::testing::Values(KeyAnswer{MB_OK, {VK_RETURN}, IDOK},
                                           KeyAnswer{MB_OK, {VK_ESCAPE}, IDOK},
                                           KeyAnswer{MB_YESNO, {VK_RETURN}, IDYES},
                                           KeyAnswer{MB_YESNO, {VK_RIGHT, VK_RETURN}, IDNO},
                                           KeyAnswer{MB_YESNO, {VK_RIGHT, VK_LEFT, VK_SELECT}, IDYES},
                                           KeyAnswer{MB_YESNO, {VK_ESCAPE}, IDNO},
                                           KeyAnswer{MB_YESNO, {'Y'}, IDYES},
                                           KeyAnswer{MB_YESNO, {'7', 'N'}, IDNO}));

TEST_F(MessageBoxes, OwnerIsDeactivatedWhileTheBoxIsUpAndActivatedAfter)
{
    MessageBoxRecorder recorder;
    recorder.answer(IDOK, 20);
    messageBox(main_, "x", "y", MB_OK);
    std::vector<unsigned> activations;
    for (const Seen& s : seenOf(WM_ACTIVATE))
        if (s.window == main_)
            activations.push_back(loWord(s.wParam));
    EXPECT_EQ(activations, (std::vector<unsigned>{WA_INACTIVE, WA_ACTIVE}));
    EXPECT_EQ(foregroundWindow(), main_);
}

TEST_F(MessageBoxes, QuitWhileUpClosesTheBoxAndStaysAsked)
{
    MessageBoxRecorder recorder;
    recorder.answer(IDYES, 1000);
    // The quit at 30 ms comes well before the recorder's IDYES at 1000 ms, so the box closes with
    // its escape answer, IDNO.
    ASSERT_EQ(setTimer(main_, 1, 30, [](HWND, unsigned, uintptr_t, uint32_t) { postQuitMessage(4); }), 1u);
    EXPECT_EQ(messageBox(main_, "x", "y", MB_YESNO), IDNO);
    killTimer(main_, 1);
    Msg msg;
    // The box's loop has not used up the quit: the caller's own loop still ends, with exit code 4.
    EXPECT_FALSE(getMessage(msg));
    EXPECT_EQ(msg.wParam, 4u);
}

// Without a recorder, a headless box, and a box left open with nothing left to happen, take the
// escape answer rather than hang.
TEST_F(MessageBoxes, UnansweredBoxesNeverHang)
{
    // No recorder exists yet for this first box. The second box has one that leaves it open, and
    // no timer is set that could act on it.
    EXPECT_EQ(messageBox(main_, "a", "b", MB_YESNO), IDNO);
    MessageBoxRecorder recorder;
    recorder.leaveOpen();
    EXPECT_EQ(messageBox(main_, "a", "b", MB_OK), IDOK);
}

TEST_F(MessageBoxes, BoxOfMissingOwnerIsRefused)
{
    HWND c = child(0, 0, 5, 5);
    // The handle outlives its window. messageBox returns 0 for it, which is not the ID of a
    // button.
    destroyWindow(c);
    EXPECT_EQ(messageBox(c, "a", "b", MB_OK), 0);
}

TEST_F(MessageBoxes, TapOnAButtonAnswers)
{
    MessageBoxRecorder recorder;
    recorder.leaveOpen();
    ASSERT_EQ(setTimer(main_, 1, 50, [](HWND w, unsigned, uintptr_t id, uint32_t) {
                  killTimer(w, id);
                  HWND box = foregroundWindow();
                  WindowRect r = windowRect(box);
                  // The right-hand button of a Yes/No box sits right of the centre near the bottom.
                  injectTap((r.left + r.right) / 2 + 30, r.bottom - 15);
              }),
              1u);
    EXPECT_EQ(messageBox(main_, "a", "b", MB_YESNO), IDNO);
}

// A box, however long its text, stays between the task bar and the soft-key strip, which are
// drawn over the windows, so its caption and buttons show.
TEST_F(MessageBoxes, BoxesStayBetweenTheTaskBarAndTheSoftKeyStrip)
{
    static WindowRect box;
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += "a line of text that wraps ";
    // The pass without the task bar has to come first, as nothing here takes the bar away again.
    for (bool withTaskBar : {false, true}) {
        if (withTaskBar) {
            ASSERT_NE(showTaskBar(), nullptr);
        }
        const int top = withTaskBar ? TASK_BAR_HEIGHT : 0;
        for (const std::string& text : {std::string("short"), longText}) {
            MessageBoxRecorder recorder;
            recorder.leaveOpen();
            ASSERT_EQ(setTimer(main_, 1, 50, [](HWND w, unsigned, uintptr_t id, uint32_t) {
                          killTimer(w, id);
                          // The rectangle has to be read before Return closes the box.
                          box = windowRect(foregroundWindow());
                          injectKeyPress(VK_RETURN);
                      }),
                      1u);
            EXPECT_EQ(messageBox(main_, text, "caption", MB_OK), IDOK);
            EXPECT_GE(box.top, top) << text.size();
            EXPECT_LE(box.bottom, Display::height() - MENU_BAR_HEIGHT) << text.size();
            // A minimum height, so that a box squeezed flat between the bars does not pass.
            EXPECT_GE(box.bottom - box.top, 100) << text.size();
        }
    }
}

} // namespace
