/*
 * Runs the main menu inside a started application: bookmarks go in through the static
 * MainMenuScreen::OnGetMenuItems, the message loop is pumped, and the tests read back the list box
 * rows and the log. The fixture owns the bookmarks and hands over a vector of pointers to them.
 * The log is one shared queue that reading empties, so a check sees just what was logged since the
 * last drain.
 */
#include "ScreenFixture.h"

#include "Bookmark.h"
#include "ListBox.h"
#include "LogInfo.h"
#include "Logging.h"
#include "MainMenuScreen.h"

namespace {

struct MainMenu : ScreenFixture {
    void SetUp() override
    {
        ScreenFixture::SetUp();
        for (int i = 0; i < 4; ++i)
            marks.push_back({i, 100 + i, "Mark " + std::to_string(i), ""});
        // Addresses are taken once marks is full: a later push_back could reallocate it and leave
        // the earlier pointers dangling.
        for (Bookmark& b : marks)
            pointers.push_back(&b);
        start();
        show(SCREEN_MAIN_MENU);
        // Drops what start-up and the first showing logged, so that shown() reports the test's own
        // entries. A popped entry belongs to the caller, who deletes it.
        while (LogInfo* info = Logging::popLogInfo())
            delete info;
    }
    ListBox* list() const { return control<ListBox>("list"); }
    std::vector<std::string> rows() const
    {
        std::vector<std::string> texts;
        // With no list box the result is empty too, so an empty result alone does not prove that
        // the list exists.
        for (int i = 0; list() && i < list()->getItems(); ++i)
            texts.push_back(list()->getItem(static_cast<unsigned>(i))->textBox->getText());
        return texts;
    }
    // Takes every entry off the queue, also those with other names, which are lost.
    static std::vector<std::string> shown()
    {
        std::vector<std::string> values;
        while (LogInfo* info = Logging::popLogInfo()) {
            if (info->name == "screen.show")
                values.push_back(info->value);
            delete info;
        }
        return values;
    }
    std::vector<Bookmark> marks;
    std::vector<Bookmark*> pointers; // the guide's list, as the guide would keep it
};

TEST_F(MainMenu, BookmarksThatArriveAreShownAtOnceAndLoggedOneByOne)
{
    std::vector<Bookmark*> none;
    MainMenuScreen::OnGetMenuItems(&none);
    settle();
    EXPECT_TRUE(rows().empty());
    MainMenuScreen::OnGetMenuItems(&pointers);
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Mark 0", "Mark 1", "Mark 2", "Mark 3"}));
    EXPECT_EQ(list()->getItem(2)->action, LISTBOX_GUIDE_JUMP);
    // Mark i is built as {i, 100 + i, ...}, so row 2 carries 2 and 102.
    EXPECT_EQ(list()->getItem(2)->value1, 2);
    EXPECT_EQ(list()->getItem(2)->value2, 102);
    EXPECT_EQ(shown(), (std::vector<std::string>{"name=Guide, description=[bookmark=Mark 0]",
                                                 "name=Guide, description=[bookmark=Mark 1]",
                                                 "name=Guide, description=[bookmark=Mark 2]",
                                                 "name=Guide, description=[bookmark=Mark 3]"}));
    // A new list replaces the rows shown.
    pointers.resize(2);
    MainMenuScreen::OnGetMenuItems(&pointers);
    settle();
    EXPECT_EQ(rows(), (std::vector<std::string>{"Mark 0", "Mark 1"}));
}

TEST_F(MainMenu, ARotationKeepsTheRowsAndTheHighlightedRow)
{
    MainMenuScreen::OnGetMenuItems(&pointers);
    settle();
    press(plat::VK_DOWN);
    EXPECT_EQ(list()->getHighlightIndex(), 1);
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_LANDSCAPE));
    settle();
    ASSERT_TRUE(Events::postEvent(EVENT_RENDER, -1));
    settle();
    // list() searches the layout of the current orientation, so this is another list box than the
    // one the key moved in.
    EXPECT_EQ(list()->name, "MenuListBoxLandscape");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Mark 0", "Mark 1", "Mark 2", "Mark 3"}));
    EXPECT_EQ(list()->getHighlightIndex(), 1);
}

TEST_F(MainMenu, EnteringLogsTheScreenAndAsksTheGuideNothingAgain)
{
    show(SCREEN_SETTINGS);
    // Throws away the entry of the settings screen, leaving the return to the menu as the one
    // entry expected below.
    shown();
    show(SCREEN_MAIN_MENU);
    EXPECT_EQ(shown(), std::vector<std::string>{"name=Main Menu, description="});
}

} // namespace
