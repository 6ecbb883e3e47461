/*
 * Tests how the handlers of list boxes, buttons and check boxes answer select and tap events:
 * whether the event is consumed, what is logged and what follows. A small layout table describes a
 * screen with one list, three buttons and one check box, and the fixture puts that screen in the
 * place of the help screen. A test either hands an event straight to a control's handler or sends
 * input through the fixture, then lets time pass before it looks at calls and screen changes. The
 * call counter and the log queue are shared, so both are cleared before each test.
 */
#include "ScreenFixture.h"

#include "Button.h"
#include "ButtonHandler.h"
#include "CheckBox.h"
#include "CheckBoxHandler.h"
#include "ListBox.h"
#include "ListBoxHandler.h"
#include "LogInfo.h"
#include "Logging.h"
#include "ScreenManager.h"

#include <functional>

namespace {

// Written by count, which has no other way to report back. They outlive a single test, so SetUp
// resets them.
int calls = 0;
void* calledWith = nullptr;
void count(void* data)
{
    ++calls;
    calledWith = data;
}

// The handler factories named by the table rows. They all take the screen because the rows expect
// one signature, though only callbackButton uses it, as the data for its callback.
EventHandler* listHandler(Screen&)
{
    return new ListBoxHandler();
}
EventHandler* noButtonAction(Screen&)
{
    return new ButtonHandler();
}
EventHandler* callbackWithoutData(Screen&)
{
    return new ButtonHandler(count, nullptr);
}
EventHandler* callbackButton(Screen& screen)
{
    return new ButtonHandler(count, &screen);
}
// Posts a switch to the settings screen, so the test can see the action by the current screen.
EventHandler* postingBox(Screen&)
{
    return new CheckBoxHandler(CHECKBOX_ACTION_POST_EVENT, EVENT_SET_SCREEN, SCREEN_SETTINGS);
}

// A screen of each kind of handled control, made by the layout engine.
LayoutTable probeTable()
{
    LayoutTable t;
    t.screen = "HandlerProbe";
    // Only the first of the four sizes, portrait, is filled in, here and in the rows below.
    t.area = bySize<plat::Size>({240, 268}, {}, {}, {});
    // The button "plain" has tab index 0, and the button test counts on it holding the focus at
    // the start.
    t.rows = {
        {.key = "list",
         .type = CONTROL_LIST_BOX,
         .at = bySize<LayoutPlace>({"list P", 0, 10, 240, 120}, {}, {}, {}),
         .handler = listHandler,
         .style = {.font = {"Verdana", 14, 0}}},
        {.key = "plain",
         .type = CONTROL_BUTTON,
         .at = bySize<LayoutPlace>({"plain P", 10, 140, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT}, {}, {}, {}),
         .tabIndex = 0,
         .handler = noButtonAction},
        {.key = "noData",
         .type = CONTROL_BUTTON,
         .at = bySize<LayoutPlace>({"noData P", 10, 170, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT}, {}, {}, {}),
         .tabIndex = 1,
         .handler = callbackWithoutData},
        {.key = "callback",
         .type = CONTROL_BUTTON,
         .at = bySize<LayoutPlace>({"callback P", 10, 200, 0, 0, IMAGE_HELP_BUTTON_FOCUS_PORTRAIT}, {}, {}, {}),
         .tabIndex = 2,
         .handler = callbackButton},
        {.key = "box",
         .type = CONTROL_CHECK_BOX,
         .at = bySize<LayoutPlace>({"box P", 10, 235, 200, 25}, {}, {}, {}),
         .tabIndex = 3,
         .handler = postingBox,
         .style = {.text = "box"},
         .states = {IMAGE_CHECK_BOX_UNCHECKED, IMAGE_CHECK_BOX_CHECKED}},
    };
    t.draws = {{"list"}, {"plain"}, {"noData"}, {"callback"}, {"box"}};
    return t;
}

const LayoutTable& probe()
{
    // Built on first use and kept until the program ends, so the reference given to each layout
    // stays valid.
    static const LayoutTable t = probeTable();
    return t;
}

class ProbeLayout : public LayoutEngine {
public:
    ProbeLayout() : LayoutEngine(probe(), ORIENTATION_PORTRAIT) {}
};

class ProbeScreen : public Screen {
public:
    ProbeScreen() : Screen("HandlerProbe") {}
    static Screen* make() { return new ProbeScreen(); }

private:
    // The void entries are sizes without a layout; this screen exists in portrait only.
    Layout* createLayout(OrientationType o) override { return makeLayoutFor<ProbeLayout, void, void, void>(o); }
};

struct Handlers : ScreenFixture {
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Must come before the show below, which then makes the probe screen instead of the help
        // screen. The replaced constructor is kept for TearDown.
        saved = ScreenManager::setConstructor(SCREEN_HELP, ProbeScreen::make);
        calls = 0;
        calledWith = nullptr;
        start();
        show(SCREEN_HELP);
        // Starting and showing may log too; a test should find only its own entries.
        dropLog();
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        ScreenManager::setConstructor(SCREEN_HELP, saved);
    }
    static void dropLog()
    {
        // A popped entry belongs to the caller, who must delete it; null ends the queue.
        while (LogInfo* info = Logging::popLogInfo())
            delete info;
    }
    // Empties the whole queue and returns the values of the "command.fired" entries in order.
    // Entries of other names are thrown away, so a second call sees only what was logged since the
    // first.
    static std::vector<std::string> fired()
    {
        std::vector<std::string> all;
        while (LogInfo* info = Logging::popLogInfo()) {
            if (info->name == "command.fired")
                all.push_back(info->value);
            delete info;
        }
        return all;
    }
    // Calls the control's handler directly, without the event dispatch, so the result is the
    // handler's own answer. The parameters keep their order; a tap has x, y and its source.
    bool offer(Control* control, KeloEvent type, std::vector<intptr_t> params = {})
    {
        Event event(type);
        for (intptr_t p : params)
            event.addParam(p);
        return control->getEventHandler()->handleEvent(&event);
    }
    ScreenManager::Constructor saved = nullptr;
};

// What selecting each kind of list item does: consumed or not, what is logged, what follows.
TEST_F(Handlers, ListItemActions)
{
    auto* list = control<ListBox>("list");
    ASSERT_NE(list, nullptr);
    // The member calls is the expected count; inside the lambdas below, calls is still the global
    // counter.
    struct Case {
        const char* text;
        std::function<void(ListBox&)> add;
        bool consumed;
        std::vector<std::string> logged;
        int calls;
        ScreenType after;
    };
    // An item with a null callback or a zero event is still consumed and logged, but nothing
    // follows. Only LISTBOX_NONE is neither consumed nor logged.
    const Case cases[] = {
        {"jump", [](ListBox& l) { l.addItem("jump", LISTBOX_GUIDE_JUMP, 5, 7); }, true, {"jump"}, 0, SCREEN_HELP},
        {"call", [](ListBox& l) { l.addItem("call", count, &calls); }, true, {"call"}, 1, SCREEN_HELP},
        {"call nothing", [](ListBox& l) { l.addItem("call nothing", nullptr, nullptr); }, true, {"call nothing"}, 0,
         SCREEN_HELP},
        {"post", [](ListBox& l) { l.addItem("post", LISTBOX_POST_EVENT, EVENT_SET_SCREEN, SCREEN_SETTINGS); }, true,
         {"post"}, 0, SCREEN_SETTINGS},
        {"post nothing", [](ListBox& l) { l.addItem("post nothing", LISTBOX_POST_EVENT, 0, SCREEN_SETTINGS); }, true,
         {"post nothing"}, 0, SCREEN_HELP},
        {"none", [](ListBox& l) { l.addItem("none", LISTBOX_NONE, 1, 2); }, false, {}, 0, SCREEN_HELP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The "post" case ends on the settings screen, so each case returns to the probe first.
        // The list pointer is fetched once, which relies on the screen being kept while another
        // one is shown.
        show(SCREEN_HELP);
        calls = 0;
        list->deleteAllItems();
        c.add(*list);
        // Drops what showing the screen and filling the list may have logged, so that fired
        // returns the selection alone.
        dropLog();
        EXPECT_EQ(offer(list, EVENT_SELECT_PRESSED), c.consumed);
        settle(60);
        EXPECT_EQ(fired(), c.logged);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(Utils::getCurrentScreen(), c.after);
    }
    show(SCREEN_HELP);
    list->deleteAllItems();
    EXPECT_FALSE(offer(list, EVENT_SELECT_PRESSED)) << "an empty list";
}

TEST_F(Handlers, ATapHighlightsARowAndASecondTapSelectsIt)
{
    auto* list = control<ListBox>("list");
    for (const char* text : {"one", "two", "three"})
        list->addItem(text, count, &calls);
    ASSERT_TRUE(Events::postEvent(EVENT_RENDER, -1)); // the rows take their places
    settle();
    ListBoxItem* second = list->getViewItem(1);
    ASSERT_NE(second, nullptr);
    // One pixel below the top of row "two", so the tap falls inside that row.
    int y = second->textBox->getY() + 1;
    tap(list->getX() + 20, y);
    EXPECT_EQ(list->getHighlightIndex(), 1);
    EXPECT_EQ(screen()->getFocus(), list);
    EXPECT_EQ(calls, 0);
    tap(list->getX() + 20, y);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fired(), std::vector<std::string>{"two"});
    // The x lies 5 pixels past the right edge while y is still that of a row, so only the
    // horizontal bound can refuse it.
    EXPECT_FALSE(offer(list, EVENT_TAP, {list->getX() + list->getWidth() + 5, y, 0})) << "outside";
    press(plat::VK_UP);
    EXPECT_EQ(list->getHighlightIndex(), 0);
}

// Buttons: select only while focused, a tap on the very edge counts and takes the focus, an
// action of none is consumed without a log, a deferred call without data logs and is refused.
TEST_F(Handlers, ButtonsAndCheckBoxes)
{
    auto* plain = control<Button>("plain");
    auto* noData = control<Button>("noData");
    auto* callback = control<Button>("callback");
    auto* box = control<CheckBox>("box");
    ASSERT_TRUE(plain && noData && callback && box);
    EXPECT_EQ(screen()->getFocus(), plain);
    EXPECT_FALSE(offer(callback, EVENT_SELECT_PRESSED)) << "not focused";
    EXPECT_TRUE(offer(plain, EVENT_SELECT_PRESSED));
    EXPECT_EQ(fired(), std::vector<std::string>{});
    // The result is false because the callback has no data, yet the tap has its effects: the focus
    // moves and the command is logged.
    EXPECT_FALSE(offer(noData, EVENT_TAP, {noData->getX() + noData->getWidth(), noData->getY() + noData->getHeight(), 0}));
    EXPECT_EQ(screen()->getFocus(), noData);
    EXPECT_EQ(fired(), std::vector<std::string>{"noData P"});
    // The edge at x plus width still counts, so one pixel more is the first column outside.
    EXPECT_FALSE(offer(callback, EVENT_TAP, {callback->getX() + callback->getWidth() + 1, callback->getY(), 0}));
    EXPECT_TRUE(offer(callback, EVENT_TAP, {callback->getX(), callback->getY(), 0}));
    settle(60);
    EXPECT_EQ(calls, 1);
    // The data is the screen that callbackButton was given when the table row was made.
    EXPECT_EQ(calledWith, screen());

    // A check box with a posting action toggles, then posts.
    screen()->setFocus(plain);
    EXPECT_FALSE(offer(box, EVENT_SELECT_PRESSED)) << "not focused";
    EXPECT_EQ(box->getState(), CHECKBOX_UNCHECKED);
    EXPECT_TRUE(offer(box, EVENT_TAP, {box->getX() + 1, box->getY() + 1, 0}));
    EXPECT_EQ(box->getState(), CHECKBOX_CHECKED);
    EXPECT_EQ(screen()->getFocus(), plain) << "a tap does not move a check box's focus";
    // The posted event is only carried out here; the toggle above was already visible when the
    // handler returned.
    settle();
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_SETTINGS);
}

} // namespace
