/*
 * Checks how application events become window messages and how messages become events again. One
 * table posts events with Events::postEvent and reads the raw message from the queue, the other
 * gives messages straight to Events::translateEvent. The two directions are not mirror images: a
 * history event can be posted but is not translated, and a command is translated but cannot be
 * posted. The remaining tests send events through the queue of the fixture's window and cover
 * parameter lists, the single pending render request and posts from another thread.
 */
#include "SpineFixture.h"

#include "plat/Input.h"
#include "plat/Keys.h"

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace plat;

// A value that does not fit in 32 bits, as an address on this machine may not.
constexpr intptr_t WIDE = static_cast<intptr_t>(0x7FFF12345678LL);

// One row of the posting table. Only the message number and its two words are compared with
// posted; the target window is the same for every row.
struct PostCase {
    const char* name;
    KeloEvent event;
    std::vector<intptr_t> params;
    std::optional<Msg> posted; // message, wParam, lParam; nothing when refused
};

// gtest finds this overload by the argument's namespace and prints the case name in place of the
// raw bytes of the struct. It has to stay in the same namespace as PostCase.
void PrintTo(const PostCase& c, std::ostream* os) { *os << c.name; }

Msg msg(unsigned message, WPARAM w, LPARAM l)
{
    Msg m;
    m.message = message;
    m.wParam = w;
    m.lParam = l;
    return m;
}

// Needs the fixture's window and queue, because a posted message can only be seen by taking it out
// again.
class EventPosting : public SpineFixture, public ::testing::WithParamInterface<PostCase> {};

TEST_P(EventPosting, PostsTheMessageOfTheTable)
{
    const PostCase& c = GetParam();
    Event e(c.event);
    // Parameters added one by one need no closing -1, unlike the variadic form of postEvent used
    // further down.
    for (intptr_t p : c.params)
        e.addParam(p);
    EXPECT_EQ(Events::postEvent(&e), c.posted.has_value());
    Msg got;
    // A refused event must also leave the queue empty; the false result alone would not show that.
    if (!c.posted) {
        EXPECT_FALSE(peekMessage(got));
        return;
    }
    ASSERT_TRUE(peekMessage(got));
    EXPECT_EQ(got.hwnd, main_);
    EXPECT_EQ(got.message, c.posted->message);
    EXPECT_EQ(got.wParam, c.posted->wParam);
    EXPECT_EQ(got.lParam, c.posted->lParam);
}

// The tap packs x into the low half and y into the high half of lParam: 10 and 300 give 10 + 300 *
// 65536 = 19660810, with the source 512 in wParam. A missing second parameter becomes 0 for the
// screen but -1 for the orientation. Arrow and select events take the key code from the event
// type, so the 7, 7 given to SelectPressed are dropped.
const PostCase postCases[] = {
    {"SetScreenWithoutDataGivesZero", EVENT_SET_SCREEN, {3}, msg(1025, 3, 0)},
    {"SetScreenWithData", EVENT_SET_SCREEN, {3, 77}, msg(1025, 3, 77)},
    {"SetScreenDataWordIsPointerWide", EVENT_SET_SCREEN, {3, WIDE}, msg(1025, 3, WIDE)},
    {"OrientationWithOneParameterGivesMinusOne", EVENT_ORIENTATION_CHANGED, {1}, msg(1055, 1, -1)},
    {"OtherKeyPressed", EVENT_KEY_PRESSED, {'5', 9}, msg(WM_KEYDOWN, '5', 9)},
    {"LeftPressed", EVENT_LEFT_PRESSED, {}, msg(WM_KEYDOWN, VK_LEFT, 0)},
    {"RightPressed", EVENT_RIGHT_PRESSED, {}, msg(WM_KEYDOWN, VK_RIGHT, 0)},
    {"UpPressed", EVENT_UP_PRESSED, {}, msg(WM_KEYDOWN, VK_UP, 0)},
    {"DownPressed", EVENT_DOWN_PRESSED, {}, msg(WM_KEYDOWN, VK_DOWN, 0)},
    {"SelectPressed", EVENT_SELECT_PRESSED, {7, 7}, msg(WM_KEYDOWN, VK_SELECT, 0)},
    {"LeftReleased", EVENT_LEFT_RELEASED, {}, msg(WM_KEYUP, VK_LEFT, 0)},
    {"SelectReleased", EVENT_SELECT_RELEASED, {}, msg(WM_KEYUP, VK_SELECT, 0)},
    {"ExitIsDestroy", EVENT_EXIT, {5}, msg(WM_DESTROY, 0, 0)},
    {"CallbackCarriesAWideAddress", EVENT_CALLBACK, {WIDE}, msg(1041, static_cast<WPARAM>(WIDE), 0)},
    {"TapPacksThePoint", EVENT_TAP, {10, 300, 512}, msg(1042, 512, 10 | (300 << 16))},
    {"GuideDescriptionCarriesAWideAddress", EVENT_GUIDE_DESCRIPTION, {WIDE}, msg(1047, static_cast<WPARAM>(WIDE), 0)},
    {"ProgressPercent", EVENT_PROGRESS, {40}, msg(1043, 40, 0)},
    {"BackWithoutParameters", EVENT_BACK, {1, 2}, msg(1048, 0, 0)},
    {"ActivatedIsNull", EVENT_ACTIVATED, {}, msg(WM_NULL, 0, 0)},
    {"DeactivatedIsNull", EVENT_DEACTIVATED, {}, msg(WM_NULL, 0, 0)},
    {"ChannelChanged", EVENT_CHANNEL_CHANGED, {12, 34}, msg(1059, 12, 34)},
    {"HistoryBackWithoutSecond", EVENT_HISTORY_BACK, {1}, msg(1063, 1, 0)},
    {"HistoryPushOnlyFirst", EVENT_HISTORY_PUSH, {4, 9}, msg(1064, 4, 0)},
    {"RequestFailed", EVENT_REQUEST_FAILED, {}, msg(1070, 0, 0)},
    {"FirstRefused", EVENT_FIRST, {}, std::nullopt},
    {"KeyReleasedRefused", EVENT_KEY_RELEASED, {'5', 0}, std::nullopt},
    {"Reserved1045Refused", EVENT_RESERVED_1045, {}, std::nullopt},
    {"CommandRefused", EVENT_COMMAND, {503}, std::nullopt},
    {"CharRefused", EVENT_CHAR, {'a', 0}, std::nullopt},
    {"NoneRefused", EVENT_NONE, {}, std::nullopt},
    {"BelowTheRangeRefused", static_cast<KeloEvent>(1023), {}, std::nullopt},
    {"AboveTheRangeRefused", static_cast<KeloEvent>(1072), {}, std::nullopt},
};

// The case name becomes part of the test name, so it must be unique in the table and contain no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Table, EventPosting, ::testing::ValuesIn(postCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row of the translation table. Without an expected event the call must return false, leave
// the type at EVENT_NONE and add no parameters.
struct TranslateCase {
    const char* name;
    unsigned message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<KeloEvent> event; // nothing: not an application event
    std::vector<intptr_t> params;
};

void PrintTo(const TranslateCase& c, std::ostream* os) { *os << c.name; }

// Needs no fixture: the message is passed as arguments with a null window, and nothing goes
// through a queue.
class EventTranslation : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(EventTranslation, MessageBecomesItsEvent)
{
    const TranslateCase& c = GetParam();
    Event e;
    EXPECT_EQ(Events::translateEvent(&e, nullptr, c.message, c.wParam, c.lParam), c.event.has_value());
    EXPECT_EQ(e.type, c.event.value_or(EVENT_NONE));
    // Taking exactly count entries checks the counter as well as the values.
    EXPECT_EQ(std::vector<intptr_t>(e.params.begin(), e.params.begin() + e.count), c.params);
}

// Raw pressed events are decided by the key code and not by their own number, so
// EVENT_RIGHT_PRESSED with '4' comes out as EVENT_KEY_PRESSED. Tap halves are unsigned: 0xFFFF and
// 0x8000 give 65535 and 32768, not negative numbers. WM_ACTIVATE looks at the low word only, so
// 0x10000 means deactivated although it is not zero. A command keeps its whole wParam, here 503 +
// 65536 = 66039.
const TranslateCase translateCases[] = {
    {"ReturnIsSelect", WM_KEYDOWN, VK_RETURN, 1, EVENT_SELECT_PRESSED, {VK_RETURN, 1}},
    {"SelectKey", WM_KEYDOWN, VK_SELECT, 0, EVENT_SELECT_PRESSED, {VK_SELECT, 0}},
    {"LeftKey", WM_KEYDOWN, VK_LEFT, 0, EVENT_LEFT_PRESSED, {VK_LEFT, 0}},
    {"UpKey", WM_KEYDOWN, VK_UP, 0, EVENT_UP_PRESSED, {VK_UP, 0}},
    {"RightKey", WM_KEYDOWN, VK_RIGHT, 0, EVENT_RIGHT_PRESSED, {VK_RIGHT, 0}},
    {"DownKey", WM_KEYDOWN, VK_DOWN, 0, EVENT_DOWN_PRESSED, {VK_DOWN, 0}},
    {"OtherKey", WM_KEYDOWN, '7', 1, EVENT_KEY_PRESSED, {'7', 1}},
    {"SystemKeyDown", WM_SYSKEYDOWN, VK_LEFT, 0, EVENT_LEFT_PRESSED, {VK_LEFT, 0}},
    {"RawKeyPressedChosenByKey", EVENT_KEY_PRESSED, VK_UP, 0, EVENT_UP_PRESSED, {VK_UP, 0}},
    {"RawRightPressedChosenByKey", EVENT_RIGHT_PRESSED, '4', 0, EVENT_KEY_PRESSED, {'4', 0}},
    {"ReturnUpIsSelectReleased", WM_KEYUP, VK_RETURN, 5, EVENT_SELECT_RELEASED, {VK_RETURN, 5}},
    {"DownUp", WM_KEYUP, VK_DOWN, 0, EVENT_DOWN_RELEASED, {VK_DOWN, 0}},
    {"OtherKeyUp", WM_SYSKEYUP, '9', 0, EVENT_KEY_RELEASED, {'9', 0}},
    {"RawKeyReleased", EVENT_KEY_RELEASED, VK_LEFT, 0, EVENT_LEFT_RELEASED, {VK_LEFT, 0}},
    {"RawLeftReleasedNotTranslated", EVENT_LEFT_RELEASED, VK_LEFT, 0, std::nullopt, {}},
    {"DestroyIsExit", WM_DESTROY, 0, 0, EVENT_EXIT, {}},
    {"RawExit", EVENT_EXIT, 0, 0, EVENT_EXIT, {}},
    {"SetScreen", EVENT_SET_SCREEN, 3, WIDE, EVENT_SET_SCREEN, {3, WIDE}},
    {"CallbackKeepsAWideAddress", EVENT_CALLBACK, static_cast<WPARAM>(WIDE), 0, EVENT_CALLBACK, {WIDE}},
    {"StylusDownIsTap", WM_LBUTTONDOWN, MK_LBUTTON, makeLParam(10, 300), EVENT_TAP, {10, 300, 1}},
    {"RawTapHalvesUnsigned", EVENT_TAP, 256, makeLParam(0xFFFF, 0x8000), EVENT_TAP, {0xFFFF, 0x8000, 256}},
    {"Command", WM_COMMAND, 503 | 0x10000, 0, EVENT_COMMAND, {503 | 0x10000}},
    {"Activated", WM_ACTIVATE, 1, 0, EVENT_ACTIVATED, {}},
    {"DeactivatedByLowWord", WM_ACTIVATE, 0x10000, 0, EVENT_DEACTIVATED, {}},
    {"MenuPopup", WM_INITMENUPOPUP, 0x55, 1, EVENT_MENU_POPUP, {0x55, 1}},
    {"MenuMessage0x120", 0x120, 2, 3, EVENT_MENU_POPUP, {2, 3}},
    {"Char", WM_CHAR, 'a', 1, EVENT_CHAR, {'a', 1}},
    {"Orientation", EVENT_ORIENTATION_CHANGED, 1, 2, EVENT_ORIENTATION_CHANGED, {1, 2}},
    {"Reserved1045", EVENT_RESERVED_1045, 0, 0, EVENT_RESERVED_1045, {}},
    {"Reserved1069", EVENT_RESERVED_1069, 0, 0, EVENT_RESERVED_1069, {}},
    {"Render", EVENT_RENDER, 0, 0, EVENT_RENDER, {}},
    {"RequestFailed", EVENT_REQUEST_FAILED, 0, 0, EVENT_REQUEST_FAILED, {}},
    {"RawCommandNot", EVENT_COMMAND, 503, 0, std::nullopt, {}},
    {"RawActivatedNot", EVENT_ACTIVATED, 0, 0, std::nullopt, {}},
    {"RawDeactivatedNot", EVENT_DEACTIVATED, 0, 0, std::nullopt, {}},
    {"RawMenuPopupNot", EVENT_MENU_POPUP, 0, 0, std::nullopt, {}},
    {"RawCharNot", EVENT_CHAR, 'a', 0, std::nullopt, {}},
    {"HistoryBackNot", EVENT_HISTORY_BACK, 1, 0, std::nullopt, {}},
    {"HistoryPushNot", EVENT_HISTORY_PUSH, 1, 0, std::nullopt, {}},
    {"Reserved1067Not", EVENT_RESERVED_1067, 0, 0, std::nullopt, {}},
    {"FirstNot", EVENT_FIRST, 0, 0, std::nullopt, {}},
    {"NoneNot", EVENT_NONE, 0, 0, std::nullopt, {}},
    {"PaintNot", WM_PAINT, 0, 0, std::nullopt, {}},
    {"NullNot", WM_NULL, 0, 0, std::nullopt, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, EventTranslation, ::testing::ValuesIn(translateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventTranslationEdges, NullEventIsRefused)
{
    EXPECT_FALSE(Events::translateEvent(nullptr, nullptr, WM_KEYDOWN, VK_LEFT, 0));
}

TEST(EventParameters, GrowInStepsOfFiveAndReadMinusOneOutside)
{
    Event e;
    EXPECT_EQ(e.type, EVENT_NONE);
    // A missing parameter reads as -1, so a caller can't tell it from a stored -1.
    EXPECT_EQ(e.getParam(0), -1);
    for (intptr_t i = 0; i < 11; ++i)
        EXPECT_TRUE(e.addParam(i * 10));
    EXPECT_EQ(e.count, 11);
    // Room grows by five at a time: the sixth parameter raises it to 10 and the eleventh to 15.
    EXPECT_EQ(e.capacity, 15);
    EXPECT_EQ(e.getParam(10), 100);
    EXPECT_EQ(e.getParam(11), -1); // index equal to the count
    EXPECT_EQ(e.getParam(-1), -1);
    // The twelfth parameter still fits in the 15 places and must keep all its bits, since
    // parameters also carry addresses.
    e.addParam(WIDE);
    EXPECT_EQ(e.getParam(11), WIDE);
}

using EventsLoop = SpineFixture;

TEST_F(EventsLoop, VariadicParametersEndAtMinusOne)
{
    int view = 0;
    // The -1 ends the list, so the 7 is not read. The second word is then a missing parameter and
    // arrives as -1.
    EXPECT_TRUE(Events::postEvent(EVENT_CHANNEL_CHANGED, 5, -1, 7));
    EXPECT_TRUE(Events::postEvent(EVENT_GUIDE_DESCRIPTION, &view, -1));
    EXPECT_TRUE(Events::postEvent(EVENT_SET_SCREEN, 2));
    Msg m;
    ASSERT_TRUE(peekMessage(m));
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m.lParam, -1);
    ASSERT_TRUE(peekMessage(m));
    // The address must come through at full width, as the receiver turns it back into a pointer.
    EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(&view));
    ASSERT_TRUE(peekMessage(m));
    // For the screen event a missing data word arrives as 0 and not as -1, just as in the table.
    EXPECT_EQ(m.lParam, 0);
}

// A posted select event and the real select key look the same once translated.
TEST_F(EventsLoop, PostedSelectLooksLikeTheHardwareKey)
{
    // Posting turns the event into a key-down message with VK_SELECT, the same kind of message the
    // injected key produces.
    ASSERT_TRUE(Events::postEvent(EVENT_SELECT_PRESSED, -1));
    injectKey(VK_SELECT, true);
    std::vector<Event*> events;
    Msg m;
    // Empties the queue, so the count after the loop also proves that neither source produced an
    // extra message.
    while (peekMessage(m)) {
        auto* e = new Event;
        ASSERT_TRUE(Events::translateEvent(e, m.hwnd, m.message, m.wParam, m.lParam));
        events.push_back(e);
    }
    ASSERT_EQ(events.size(), 2u);
    for (Event* e : events) {
        EXPECT_EQ(e->type, EVENT_SELECT_PRESSED);
        // The posted event was given no parameters; the key code was supplied by the posting and
        // came back through the translation.
        EXPECT_EQ(e->getParam(0), VK_SELECT);
        delete e;
    }
}

TEST_F(EventsLoop, TapPostedFromTheZoneArrivesWithItsSource)
{
    // A full round trip: the point is packed into lParam, the source goes into wParam, and the
    // translation must restore all three in the order they were given.
    ASSERT_TRUE(Events::postEvent(EVENT_TAP, 10, 300, 512, -1));
    Msg m;
    ASSERT_TRUE(peekMessage(m));
    Event e;
    ASSERT_TRUE(Events::translateEvent(&e, m.hwnd, m.message, m.wParam, m.lParam));
    EXPECT_EQ(e.type, EVENT_TAP);
    EXPECT_EQ(std::vector<intptr_t>(e.params.begin(), e.params.end()), (std::vector<intptr_t>{10, 300, 512}));
}

TEST_F(EventsLoop, RenderRequestWaitsOnlyOnce)
{
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER));
    // The successful post sets the flag, and the flag is what makes the next request a duplicate.
    EXPECT_TRUE(Events::isRendering());
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER)); // dropped, reported as posted
    // Two requests returned true but only one message was queued.
    EXPECT_EQ(pumpUntilIdle(), 1u);
    // Called by hand because no application renders in this test. While the flag is set, a new
    // request is dropped.
    Events::setRendering(false); // what the application does after rendering
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER));
    EXPECT_EQ(pumpUntilIdle(), 1u);
    EXPECT_EQ(seenOf(EVENT_RENDER).size(), 2u);
}

// A render request whose post fails leaves nothing pending, so a later request still posts.
TEST_F(EventsLoop, FailedRenderPostClearsThePendingFlag)
{
    // First way to fail: there is no window to post to.
    Events::setWindow(nullptr);
    EXPECT_FALSE(Events::postEvent(EVENT_RENDER));
    EXPECT_FALSE(Events::isRendering());
    // Second way to fail: the handle is not null but its window no longer exists, so the failure
    // shows only when the message is posted.
    HWND gone = createWindow(0, "Zorvetta", "gone", 0, 0, 0, 1, 1, nullptr, nullptr);
    destroyWindow(gone);
    Events::setWindow(gone);
    EXPECT_FALSE(Events::postEvent(EVENT_RENDER));
    EXPECT_FALSE(Events::isRendering());
    Events::setWindow(main_);
    // True alone proves little here, because a request dropped for a flag left set is also
    // reported as posted. The count of one render seen after pumping shows that the message really
    // went out.
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER));
    pumpUntilIdle();
    EXPECT_EQ(seenOf(EVENT_RENDER).size(), 1u);
}

TEST_F(EventsLoop, OtherThreadsPostServiceResults)
{
    // The thread only posts; the messages are received here, on the thread of the test.
    std::thread transport([] {
        EXPECT_TRUE(Events::postEvent(EVENT_REQUEST_COMPLETE));
        EXPECT_TRUE(Events::postEvent(EVENT_REQUEST_FAILED));
    });
    Msg m;
    // getMessage waits for a message. A peek could find the queue empty, as the other thread may
    // not have posted yet.
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, static_cast<unsigned>(EVENT_REQUEST_COMPLETE));
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, static_cast<unsigned>(EVENT_REQUEST_FAILED));
    // The thread has to be joined before its object is destroyed, or the program would be
    // terminated.
    transport.join();
}

} // namespace
