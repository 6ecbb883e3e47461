/*
 * Tests the data warning screen in a running application: how the stored setting starts the check
 * box, what the two soft keys store, and how the box and the text react to taps, rotation and
 * scrolling. Tests that loop over cases stop the application after each pass, so that the next one
 * starts with its own settings.
 */
#include "ScreenFixture.h"

#include "CheckBox.h"
#include "DataWarningScreen.h"
#include "DataWarningScreenLayout.h"
#include "Scrollable.h"
#include "TextBox.h"

namespace {

struct DataWarning : ScreenFixture {
    // Looked up anew on each call, because a rotation puts another control behind the same key:
    // "DataWarningCheckBox P" in portrait, "DataWarningCheckBox L" in landscape.
    CheckBox* box() const { return control<CheckBox>("checkBox"); }
};

TEST_F(DataWarning, TheStoredChoiceStartsTheBox)
{
    // Only the exact text "1" ticks the box; an empty or unknown value leaves it clear.
    for (const char* stored : {"", "0", "yes", "1"}) {
        SCOPED_TRACE(stored);
        start(240, 320, {{"NoDataWarningAtStartup", stored}});
        show(SCREEN_DATA_WARNING);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->getState() == CHECKBOX_CHECKED, std::string(stored) == "1");
        EXPECT_EQ(screen()->getFocus(), box());
        stop();
    }
}

// The box toggles by select and by tap; Continue stores what it shows, Exit stores nothing.
TEST_F(DataWarning, ContinueStoresTheChoiceAndExitStoresNothing)
{
    struct Case {
        const char* name;
        const char* stored;
        int toggles;
        bool continues;
        const char* after;
    };
    // An untouched box with an empty setting is stored as "0" by Continue. In the last case the
    // box is ticked, but the setting keeps its old "0".
    const Case cases[] = {
        {"tick, continue", "0", 1, true, "1"},
        {"untick, continue", "1", 1, true, "0"},
        {"keep, continue", "", 0, true, "0"},
        {"tick, exit", "0", 1, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(240, 320, {{"NoDataWarningAtStartup", c.stored}});
        show(SCREEN_DATA_WARNING);
        // Return reaches the box because it has the focus when the screen opens.
        for (int i = 0; i < c.toggles; ++i)
            press(plat::VK_RETURN);
        if (c.continues)
            press(plat::VK_F2);
        else
            press(plat::VK_F1);
        EXPECT_EQ(setting("NoDataWarningAtStartup"), c.after);
        if (!c.continues) {
            EXPECT_TRUE(exited);
        } else {
            // Stops the test here if the history is empty, since back() needs an entry.
            ASSERT_FALSE(app->getHistory()->entries().empty());
            EXPECT_EQ(app->getHistory()->entries().back(), SCREEN_SPLASH);
        }
        stop();
    }
}

TEST_F(DataWarning, ATapInsideTheBoxTogglesItWithoutMovingTheFocus)
{
    start();
    show(SCREEN_DATA_WARNING);
    ASSERT_NE(box(), nullptr);
    // The box starts with the focus, so it is cleared to show that the tap does not give it back.
    screen()->setFocus(nullptr);
    tap(box()->getX() + 5, box()->getY() + 5);
    EXPECT_EQ(box()->getState(), CHECKBOX_CHECKED);
    EXPECT_EQ(screen()->getFocus(), nullptr);
    press(plat::VK_RETURN); // no focus: select does nothing
    EXPECT_EQ(box()->getState(), CHECKBOX_CHECKED);
}

TEST_F(DataWarning, ATickedBoxStaysTickedAfterARotation)
{
    start();
    show(SCREEN_DATA_WARNING);
    press(plat::VK_RETURN);
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_LANDSCAPE));
    settle();
    EXPECT_EQ(layout()->getSize(), ORIENTATION_LANDSCAPE);
    EXPECT_EQ(box()->getState(), CHECKBOX_CHECKED);
    EXPECT_EQ(box()->name, "DataWarningCheckBox L");
    // Both sizes' controls stay in the one name table.
    EXPECT_NE(screen()->getControl("DataWarningCheckBox P"), nullptr);
}

TEST_F(DataWarning, TheWarningTextScrollsByFiveWhenItDoesNotFit)
{
    start(320, 240);
    show(SCREEN_DATA_WARNING);
    auto* text = control<TextBox>("text");
    auto* scroller = control<Scrollable>("scroller");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->getControl(), text);
    EXPECT_EQ(scroller->getVStep(), 5);
    text->setText(std::string(40, 'x') + " " + std::string(600, 'w'));
    settle();
    // Scrolling is tried only if the long text really overflows; otherwise the maximum is 0 and
    // the key could not move it.
    if (scroller->getMaxVPosition() > 0) {
        press(plat::VK_DOWN);
        EXPECT_EQ(scroller->getVPosition(), 5);
    }
}

} // namespace
