/*
 * Shows six screens in turn and compares the items made for their soft keys with an expected
 * table, then checks what two soft key commands leave in the log. Each table row names a screen
 * and the items of its left and right key, and a nested check walks made and wanted items by
 * index, so their order counts. The fixture must be started before a screen is shown, and the keys
 * are read from the screen on show at that moment.
 */
#include "ScreenFixture.h"

#include "LogInfo.h"
#include "Logging.h"
#include "Softkey.h"

namespace {

struct Item {
    std::string label;
    unsigned flags;
    int event;
    intptr_t data; // for a posting item; a callback item's data is its screen
};

struct Menu {
    ScreenType screen;
    std::string left;
    std::string right;
    std::vector<Item> leftItems;
    std::vector<Item> rightItems;
};

// The check compares the whole flags value and takes its posting branch on equality with this one;
// an item with any other value is checked as a callback item.
constexpr unsigned posts = 0x20001;
constexpr unsigned callsBack = 0x10001;

// The soft keys of every screen: the labels shown and each key's items in order.
TEST_F(ScreenFixture, SoftkeyMenusOfEveryScreen)
{
    const Menu menus[] = {
        {SCREEN_DATA_WARNING, "Exit", "Continue", {{"Exit", posts, EVENT_EXIT, 0}}, {{"Continue", callsBack, 0, -1}}},
        {SCREEN_SPLASH, "", "Exit", {}, {{"Exit", posts, EVENT_EXIT, 0}}},
        {SCREEN_MAIN_MENU,
         "",
         "Options",
         {},
         {{"Subscriptions", posts, EVENT_SET_SCREEN, SCREEN_PREMIUM_CONTENT_SUB},
          {"Settings", posts, EVENT_SET_SCREEN, SCREEN_SETTINGS},
          {"Help", posts, EVENT_SET_SCREEN, SCREEN_HELP},
          {"Exit", posts, EVENT_EXIT, 0}}},
        {SCREEN_HELP,
         "Done",
         "Options",
         {{"Done", posts, EVENT_BACK, 0}},
         {{"Shortcuts", posts, EVENT_SET_SCREEN, SCREEN_MAIN_MENU},
          {"Subscriptions", posts, EVENT_SET_SCREEN, SCREEN_PREMIUM_CONTENT_SUB},
          {"Settings", posts, EVENT_SET_SCREEN, SCREEN_SETTINGS},
          {"Exit", posts, EVENT_EXIT, 0}}},
        {SCREEN_SETTINGS, "Done", "Cancel", {{"Done", callsBack, 0, -1}}, {{"Cancel", posts, EVENT_BACK, 0}}},
        {SCREEN_GUIDE,
         "Back",
         "Options",
         {{"Back", posts, EVENT_GUIDE_BACK, 0}},
         {{"Shortcuts", posts, EVENT_SET_SCREEN, SCREEN_MAIN_MENU},
          {"Subscriptions", posts, EVENT_SET_SCREEN, SCREEN_PREMIUM_CONTENT_SUB},
          {"Settings", posts, EVENT_SET_SCREEN, SCREEN_SETTINGS},
          {"Help", posts, EVENT_SET_SCREEN, SCREEN_HELP},
          {"Exit", posts, EVENT_EXIT, 0}}},
    };
    ScreenFixture& f = *this;
    f.start();
    for (const Menu& m : menus) {
        SCOPED_TRACE(m.screen);
        f.show(m.screen);
        ASSERT_NE(f.screen(), nullptr);
        // Read anew for each row, because the keys belong to the screen just shown.
        Softkey* keys = f.screen()->softkey;
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->name, "softkey");
        EXPECT_NE(keys->getMenuBar(), nullptr);
        auto check = [&](const std::vector<std::unique_ptr<MenuItemType>>& made, const std::vector<Item>& wanted) {
            // A fatal assertion leaves just this lambda, so a wrong count on the left key still
            // lets the right key be checked. It also keeps the loop from indexing past the end of
            // the wanted items.
            ASSERT_EQ(made.size(), wanted.size());
            for (size_t i = 0; i < made.size(); ++i) {
                EXPECT_EQ(made[i]->label, wanted[i].label);
                EXPECT_EQ(made[i]->flags, wanted[i].flags) << wanted[i].label;
                if (wanted[i].flags == posts) {
                    EXPECT_EQ(made[i]->event, wanted[i].event) << wanted[i].label;
                    EXPECT_EQ(reinterpret_cast<intptr_t>(made[i]->data), wanted[i].data) << wanted[i].label;
                } else {
                    // The table cannot know the screen object beforehand, so the 0 and -1 of a
                    // callback row are not compared; the data must be the screen now on show.
                    EXPECT_NE(made[i]->callback, nullptr);
                    EXPECT_EQ(made[i]->data, static_cast<void*>(f.screen()));
                }
            }
        };
        check(keys->getLeftItems(), m.leftItems);
        check(keys->getRightItems(), m.rightItems);
    }
}

// A command no item has is still consumed and logs an empty label; a known one logs its label.
TEST_F(ScreenFixture, SoftkeyCommandsAreLoggedByLabel)
{
    start();
    show(SCREEN_SETTINGS);
    // Drains what the start and the screen switch logged, so that the list below holds the two
    // commands alone. Whoever pops an entry has to delete it.
    while (LogInfo* info = Logging::popLogInfo())
        delete info;
    Event unknown(EVENT_COMMAND);
    unknown.addParam(0x10000 | 999);
    // Handed straight to the soft key, so its entry is logged before the one for the key press
    // that follows.
    EXPECT_TRUE(screen()->softkey->handleEvent(&unknown));
    press(plat::VK_F2); // Cancel
    std::vector<std::string> fired;
    while (LogInfo* info = Logging::popLogInfo()) {
        // Entries of other names may lie between the commands; they are dropped but still deleted.
        if (info->name == "command.fired")
            fired.push_back(info->value);
        delete info;
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"", "Cancel"}));
}

} // namespace
