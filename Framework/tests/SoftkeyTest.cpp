/*
 * Drives a Softkey against the headless menu bar, from the items added to it down to the events
 * and callbacks they cause. A test adds items to key 0 (left) or key 1 (right), calls showMenu to
 * build the bar, then reads the bar through the platform's own menu calls or feeds command ids to
 * handleItemSelected. Posted events show up in the fixture's message log once the queue is pumped;
 * callbacks wait until the virtual clock has moved on 50 ms. The call counter and the blank bar
 * are static and outlive a test.
 */
#include "Callback.h"
#include "Events.h"
#include "Softkey.h"
#include "TestControls.h"
#include "UiFixture.h"

#include "plat/Input.h"
#include "plat/Keys.h"
#include "plat/Menu.h"
#include "plat/MenuBar.h"
#include "plat/MessageLoop.h"
#include "plat/Messages.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing_controls::TestScreen;

namespace {

// Keeps its value from test to test, so a test that counts calls sets it to zero first. countCall
// ignores its data pointer: the count tells how often it ran, not for which item.
int calls = 0;
void countCall(void*)
{
    ++calls;
}

// The two share bit 0x1, which by itself makes an item that does nothing when selected. Adding
// 0x20000 posts the item's event, adding 0x10000 runs its callback, and with both (0x30001) the
// callback runs and no event is posted.
constexpr unsigned postItem = 0x20001;
constexpr unsigned callItem = 0x10001;

struct SoftkeyFixture : UiFixture {
    // Reads the pop-up back from the platform rather than from the Softkey, so the tests see what
    // was really built. An entry that can't be read is left out, which makes the size fall short.
    std::vector<plat::MenuItem> popup(unsigned button)
    {
        std::vector<plat::MenuItem> items;
        plat::HMENU menu = plat::menuBarSubMenu(keys.getMenuBar(), button);
        for (int i = 0; i < plat::menuItemCount(menu); ++i) {
            plat::MenuItem item;
            if (plat::menuItemAt(menu, static_cast<unsigned>(i), item))
                items.push_back(item);
        }
        return items;
    }
    std::string label(unsigned button) { return plat::menuBarButtonText(keys.getMenuBar(), button); }
    // The labels carry the position, "L0", "L1" or "R0", "R1", so a test can check the order. A
    // failed ASSERT_TRUE leaves this helper and not the test that called it.
    void add(int key, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(keys.addMenuItem((key ? "R" : "L") + std::to_string(i), postItem, key, EVENT_BACK,
                                         nullptr, nullptr));
    }

    // A new fixture object is made for each test, so the keys start without items. They are
    // destroyed after TearDown, when the windowing has already been reset.
    Softkey keys;
};

TEST_F(SoftkeyFixture, TemplateByItemCounts)
{
    struct Case {
        int left, right, expected;
        unsigned leftButton, rightButton;
    };
    // A key with two or more items becomes a pop-up: button 509 instead of 507 on the left, 500
    // instead of 508 on the right. With 1 left and 3 right that gives template 301 with buttons
    // 507 and 500.
    const Case cases[] = {
        {0, 0, 303, 507, 508}, {1, 1, 303, 507, 508}, {1, 3, 301, 507, 500}, {0, 2, 301, 507, 500},
        {2, 1, 302, 509, 508}, {3, 0, 302, 509, 508}, {2, 2, 300, 509, 500}, {4, 5, 300, 509, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " left, " + std::to_string(c.right) + " right");
        // The same Softkey serves all the cases. Without the reset the counts would add up: {1, 1}
        // followed by {1, 3} would leave 2 and 4 items and select template 300.
        keys.resetMenu();
        add(0, c.left);
        add(1, c.right);
        ASSERT_TRUE(keys.showMenu("Left", "Right"));
        EXPECT_EQ(keys.getTemplate(), c.expected);
        // Comparing two truth values checks both directions: a pop-up exists where one is expected
        // and is absent where the key is plain.
        EXPECT_EQ(plat::menuBarSubMenu(keys.getMenuBar(), 509) != nullptr, c.leftButton == 509);
        EXPECT_EQ(plat::menuBarSubMenu(keys.getMenuBar(), 500) != nullptr, c.rightButton == 500);
        // A key without items shows no label; with both empty only the left one is cleared.
        EXPECT_EQ(label(c.leftButton), c.left ? "Left" : "");
        // The || binds before the ?:, so {3, 0} expects an empty right label while {0, 0} expects
        // "Right".
        EXPECT_EQ(label(c.rightButton), c.right || !c.left ? "Right" : "");
        if (c.leftButton == 509) {
            EXPECT_EQ(popup(509).size(), static_cast<size_t>(c.left));
        }
        if (c.rightButton == 500) {
            std::vector<plat::MenuItem> items = popup(500);
            ASSERT_EQ(items.size(), static_cast<size_t>(c.right));
            for (int i = 0; i < c.right; ++i) {
                // Right-hand ids start at 530 whatever the left key holds: with 4 left and 5 right
                // items they still run from 530 to 534.
                EXPECT_EQ(items[i].id, static_cast<uintptr_t>(530 + i));
                EXPECT_EQ(items[i].text, "R" + std::to_string(i));
            }
        }
    }
}

TEST_F(SoftkeyFixture, ItemFlagsBecomeMenuFlags)
{
    // Each value is 0x1 plus one more bit: 0x2 grays the item, 0x4 checks it and 0x8 makes it a
    // separator. The mask in the checks below proves that the other two menu flags stay clear and
    // ignores unrelated ones.
    ASSERT_TRUE(keys.addMenuItem("Grayed", 0x3, 1, 0, nullptr, nullptr));
    ASSERT_TRUE(keys.addMenuItem("Checked", 0x5, 1, 0, nullptr, nullptr));
    ASSERT_TRUE(keys.addMenuItem("", 0x9, 1, 0, nullptr, nullptr));
    ASSERT_TRUE(keys.showMenu("", "Menu"));
    std::vector<plat::MenuItem> items = popup(500);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].flags & (plat::MF_GRAYED | plat::MF_CHECKED | plat::MF_SEPARATOR), plat::MF_GRAYED);
    EXPECT_EQ(items[1].flags & (plat::MF_GRAYED | plat::MF_CHECKED | plat::MF_SEPARATOR), plat::MF_CHECKED);
    EXPECT_EQ(items[2].flags & (plat::MF_GRAYED | plat::MF_CHECKED | plat::MF_SEPARATOR), plat::MF_SEPARATOR);
}

TEST_F(SoftkeyFixture, CommandDispatch)
{
    calls = 0;
    int datum = 7;
    ASSERT_TRUE(keys.addMenuItem("Done", callItem, 0, 0, countCall, &datum));
    // The datum is a plain number carried in a pointer; it comes back as the wParam of the posted
    // event.
    ASSERT_TRUE(keys.addMenuItem("Guide", postItem, 1, EVENT_SET_SCREEN, nullptr, reinterpret_cast<void*>(3)));
    ASSERT_TRUE(keys.addMenuItem("Both", 0x30001, 1, EVENT_EXIT, countCall, nullptr));
    ASSERT_TRUE(keys.addMenuItem("Nothing", 0x1, 1, EVENT_EXIT, nullptr, nullptr));
    ASSERT_TRUE(keys.showMenu("Done", "Options"));
    ASSERT_EQ(keys.getTemplate(), 301);

    struct Case {
        int command;
        bool runs;
        const char* label;
    };
    // A label is found even for an item that does nothing, so 532 returns "Nothing" although it
    // does not run. An id without an item gives an empty label.
    const Case cases[] = {
        {507, true, "Done"},   // the plain left key runs its single item
        {510, true, "Done"},   // and so does its item id
        {530, true, "Guide"},  // a pop-up item
        {531, true, "Both"},   // callback only
        {532, false, "Nothing"},
        {508, false, ""},      // the right key is a pop-up, not a plain key
        {509, false, ""},
        {533, false, ""},      // unknown ids
        {999, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(keys.handleItemSelected(c.command), c.runs);
        EXPECT_EQ(keys.getMenuItemLabel(c.command), c.label);
    }

    // The posted item reaches the window as its event with its datum; the callbacks run 50 ms on.
    std::vector<unsigned> posted = drainMessages();
    // Pumping does not move the clock, so the event has arrived here while the callbacks are still
    // pending.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), unsigned{EVENT_SET_SCREEN}), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), unsigned{EVENT_EXIT}), 0);
    EXPECT_EQ(lastWParam(EVENT_SET_SCREEN), 3u);
    runDueCallbacks(49);
    EXPECT_EQ(calls, 0);
    runDueCallbacks(1);
    // Commands 507, 510 and 531 make the three calls. The first two select the same item, and both
    // requests are kept although function and data are equal.
    EXPECT_EQ(calls, 3);
}

TEST_F(SoftkeyFixture, ACommandThatFindsNoCallbackSlotIsNotReportedAsDone)
{
    calls = 0;
    ASSERT_TRUE(keys.addMenuItem("Done", callItem, 0, 0, countCall, nullptr));
    ASSERT_TRUE(keys.showMenu("Done", ""));
    // Twenty callbacks a minute away use up the free slots, and since the clock stands still none
    // of them comes due. Their data pointer, &keys, differs from the item's null, so the cancel
    // below names just these.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Callback::addCallback(countCall, &keys, 60000));
    EXPECT_FALSE(keys.handleItemSelected(507));
    Callback::cancelCallback(countCall, &keys);
    EXPECT_TRUE(keys.handleItemSelected(507));
}

TEST_F(SoftkeyFixture, RelabelledItemKeepsItsCommandAndLabel)
{
    ASSERT_TRUE(keys.addMenuItem("Guide", postItem, 1, EVENT_BACK, nullptr, nullptr));
    ASSERT_TRUE(keys.addMenuItem("Mute", callItem, 1, 0, countCall, nullptr));
    ASSERT_TRUE(keys.addMenuItem("Exit", postItem, 1, EVENT_EXIT, nullptr, nullptr));
    ASSERT_TRUE(keys.showMenu("", "Options"));

    // Items are looked up by the label they were added with, not by the text on show. That is why
    // "Mute" still finds the item after it reads "Unmute".
    keys.modifyMenuItem("Mute", "Unmute", 1);
    std::vector<plat::MenuItem> items = popup(500);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].text, "Unmute");
    EXPECT_EQ(items[1].id, 531u);
    EXPECT_EQ(keys.getMenuItemLabel(531), "Mute");

    keys.modifyMenuItem("Mute", "Mute", 1);
    EXPECT_EQ(popup(500)[1].text, "Mute");
    EXPECT_EQ(keys.getMenuItemLabel(531), "Mute");
    keys.modifyMenuItem("Unmute", "x", 1); // no item has that label
    EXPECT_EQ(popup(500)[1].text, "Mute");
    EXPECT_EQ(popup(500)[0].text, "Guide");
}

TEST_F(SoftkeyFixture, TheLeftKeyStopsBeforeTheRightKeysCommands)
{
    for (int i = 0; i < Softkey::maxLeftItems; ++i)
        ASSERT_TRUE(keys.addMenuItem("L" + std::to_string(i), postItem, 0, EVENT_BACK, nullptr, nullptr));
    EXPECT_FALSE(keys.addMenuItem("one too many", postItem, 0, EVENT_BACK, nullptr, nullptr));
    // Left ids run from 510 to 529, next to the right key's first id, 530. The last id is still
    // 529, so the refused item was not added.
    EXPECT_EQ(keys.getLeftItems().back()->commandId, 529);
    ASSERT_TRUE(keys.addMenuItem("R0", postItem, 1, EVENT_EXIT, nullptr, nullptr));
    EXPECT_EQ(keys.getMenuItemLabel(530), "R0");

    // Numbering starts again after a reset.
    keys.resetMenu();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(keys.addMenuItem("N" + std::to_string(i), postItem, 0, EVENT_BACK, nullptr, nullptr));
    EXPECT_EQ(keys.getLeftItems().front()->commandId, 510);
    EXPECT_EQ(keys.getLeftItems().back()->commandId, 512);
}

// The phone's keys and the stylus work the bar; its commands come back as the application's
// command event and run the items.
TEST_F(SoftkeyFixture, KeysAndTapsReachTheItemsAsCommands)
{
    ASSERT_TRUE(keys.addMenuItem("Back", postItem, 0, EVENT_BACK, nullptr, nullptr));
    for (const char* item : {"Guide", "Settings", "Help"})
        ASSERT_TRUE(keys.addMenuItem(item, postItem, 1, EVENT_SET_SCREEN, nullptr, reinterpret_cast<void*>(9)));
    ASSERT_TRUE(keys.showMenu("Back", "Options"));

    // Turns logged messages into command ids, taken from the low 16 bits of the first parameter,
    // and runs them. Posted events reach the log at the next pump, so clearing it here loses none
    // of them, and later counts start from zero.
    auto commands = [&] {
        std::vector<int> ids;
        for (const Received& r : received()) {
            Event event;
            if (Events::translateEvent(&event, window, r.message, r.wParam, r.lParam) && event.type == EVENT_COMMAND) {
                ids.push_back(static_cast<int>(event.getParam(0) & 0xFFFF));
                keys.handleItemSelected(ids.back());
            }
        }
        received().clear();
        return ids;
    };

    plat::injectKeyPress(plat::VK_F1);
    plat::pumpUntilIdle();
    EXPECT_EQ(commands(), std::vector<int>{507});
    plat::pumpUntilIdle();
    EXPECT_EQ(receivedCount(EVENT_BACK), 1);

    plat::injectKeyPress(plat::VK_F2);
    EXPECT_EQ(plat::openMenu(), plat::menuBarSubMenu(keys.getMenuBar(), 500));
    // One step down and Return pick the second item, so the command is 530 + 1 = 531.
    plat::injectKeyPress(plat::VK_DOWN);
    plat::injectKeyPress(plat::VK_RETURN);
    EXPECT_EQ(plat::openMenu(), nullptr);
    plat::pumpUntilIdle();
    EXPECT_EQ(commands(), std::vector<int>{531});
    plat::pumpUntilIdle();
    EXPECT_EQ(receivedCount(EVENT_SET_SCREEN), 1);
    EXPECT_EQ(lastWParam(EVENT_SET_SCREEN), 9u);

    // A tap on the left half of the strip over the display's bottom presses the left key.
    plat::injectTap(10, plat::Display::height() - 5);
    plat::pumpUntilIdle();
    EXPECT_EQ(commands(), std::vector<int>{507});
}

TEST_F(SoftkeyFixture, BlankBarOfScreensWithoutSoftKeys)
{
    TestScreen screen;
    screen.hideShowSoftkey(plat::SW_SHOW); // makes the blank bar on first use
    Softkey* blank = Softkey::getBlankMenuBar();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getTemplate(), 303);
    EXPECT_TRUE(plat::isWindowVisible(blank->getMenuBar()));
    screen.hideShowSoftkey(plat::SW_HIDE);
    EXPECT_FALSE(plat::isWindowVisible(blank->getMenuBar()));
    // init refuses while a blank bar exists, so cleanup has to come before the second init. A bar
    // made by init starts hidden.
    EXPECT_FALSE(Softkey::init());
    Softkey::cleanup();
    EXPECT_EQ(Softkey::getBlankMenuBar(), nullptr);
    EXPECT_TRUE(Softkey::init());
    EXPECT_FALSE(plat::isWindowVisible(Softkey::getBlankMenuBar()->getMenuBar()));
    Softkey::cleanup();
}

} // namespace
