/*
 * Works the settings screen with keys and taps in a running application and follows its two check
 * boxes to the stored settings and back. Toggling changes a box alone; Done stores both values,
 * while Cancel or a shutdown stores neither. A new visit shows the stored values again. The device
 * root lasts until TearDown, so stop() followed by start() finds what the earlier run stored.
 */
#include "ScreenFixture.h"

#include "CheckBox.h"
#include "SettingsScreen.h"
#include "SettingsScreenLayout.h"

namespace {

struct Settings : ScreenFixture {
    // Null while another screen is the current one.
    SettingsScreen* settings() const { return screenAs<SettingsScreen>(); }
    // Searches the layout of the current orientation, so after a rotation the same n gives a
    // different box. Any n but 0 means the background row.
    CheckBox* row(int n) const { return control<CheckBox>(n == 0 ? "fullScreen" : "background"); }
    // A missing box counts as not ticked.
    bool ticked(int n) const { return row(n) && row(n)->getState() == CHECKBOX_CHECKED; }
};

// The rows by keys and taps: up and down move the selection within the two rows (the ends are
// not consumed), select toggles the selected row's box, a tap toggles the box tapped.
TEST_F(Settings, RowsFollowTheKeysAndTaps)
{
    start();
    show(SCREEN_SETTINGS);
    ASSERT_NE(settings(), nullptr);
    EXPECT_EQ(settings()->getRowCount(), 2);
    // The last three fields are the state expected after the step. Each step goes on from the
    // state the one before it left, so the order of the table matters.
    struct Step {
        const char* what;
        unsigned key; // 0: a tap on row `tapRow`
        int tapRow;
        int selected;
        bool row0;
        bool row1;
    };
    // A tap does not move the selection: "tap row 0" clears box 0 while row 1 stays selected, and
    // so the "up" after it still has a row to move to.
    const Step steps[] = {
        {"up at the top", plat::VK_UP, 0, 0, false, false},
        {"select row 0", plat::VK_RETURN, 0, 0, true, false},
        {"down", plat::VK_DOWN, 0, 1, true, false},
        {"down at the bottom", plat::VK_DOWN, 0, 1, true, false},
        {"select row 1", plat::VK_RETURN, 0, 1, true, true},
        {"tap row 0", 0, 0, 1, false, true},
        {"up", plat::VK_UP, 0, 0, false, true},
        {"tap row 1", 0, 1, 0, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The tap lands 3 pixels in from the box's top left corner.
        if (s.key)
            press(s.key);
        else
            tap(row(s.tapRow)->getX() + 3, row(s.tapRow)->getY() + 3);
        EXPECT_EQ(settings()->getSelectedRow(), s.selected);
        EXPECT_EQ(ticked(0), s.row0);
        EXPECT_EQ(ticked(1), s.row1);
        EXPECT_EQ(screen()->getFocus(), row(s.selected));
    }
}

TEST_F(Settings, DoneStoresBothAtOnceAndTheyOutliveARestart)
{
    start();
    // Gives Done an earlier screen to go back to, which is checked below.
    show(SCREEN_DATA_WARNING);
    show(SCREEN_SETTINGS);
    // Both boxes start empty: select ticks row 0, down moves to row 1, and select ticks that.
    press(plat::VK_RETURN);
    press(plat::VK_DOWN);
    press(plat::VK_RETURN);
    press(plat::VK_F1); // Done
    EXPECT_EQ(setting("FullScreenModeByDefault"), "1");
    EXPECT_EQ(setting("AllowStreamingInBackground"), "1");
    EXPECT_TRUE(SettingsScreen::getSavedFullScreen());
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_DATA_WARNING); // back

    restart();
    show(SCREEN_SETTINGS);
    EXPECT_TRUE(ticked(0));
    EXPECT_TRUE(ticked(1));
}

TEST_F(Settings, CancelStoresNothingAndTheNextVisitShowsTheStoredState)
{
    // One setting is stored and the other is not, and the keys turn both boxes round. Cancel must
    // therefore keep a "1" and also leave an unset value unset.
    start(240, 320, {{"AllowStreamingInBackground", "1"}});
    show(SCREEN_SETTINGS);
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(ticked(1));
    press(plat::VK_RETURN);
    press(plat::VK_DOWN);
    press(plat::VK_RETURN);
    press(plat::VK_F2); // Cancel
    // Empty and not "0": the setting was never written.
    EXPECT_EQ(setting("FullScreenModeByDefault"), "");
    EXPECT_EQ(setting("AllowStreamingInBackground"), "1");
    // The boxes were left toggled, so this visit must set them from the stored values again.
    show(SCREEN_SETTINGS);
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(ticked(1));
}

TEST_F(Settings, LeavingWithoutDoneWritesNothingAtShutDown)
{
    start();
    show(SCREEN_SETTINGS);
    // Shuts down with the settings screen still showing. Even a "0" written on the way out would
    // fail the checks below.
    stop();
    start();
    EXPECT_EQ(setting("FullScreenModeByDefault"), "");
    EXPECT_EQ(setting("AllowStreamingInBackground"), "");
}

TEST_F(Settings, EveryReaderTakesAnyValueButEmptyAndZeroAsFullScreen)
{
    // "yes" shows that the value is not compared with "1". Both the static reader and the box on
    // the screen must agree on each value.
    const std::pair<const char*, bool> cases[] = {{"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (auto [stored, on] : cases) {
        SCOPED_TRACE(stored);
        start(240, 320, {{"FullScreenModeByDefault", stored}});
        EXPECT_EQ(SettingsScreen::fullScreenModeByDefault(), on);
        show(SCREEN_SETTINGS);
        EXPECT_EQ(ticked(0), on);
        // The root stays, so the next start() overwrites the value stored for this case.
        stop();
    }
}

TEST_F(Settings, ABoxChangedAtOneSizeShowsAfterARotation)
{
    start();
    show(SCREEN_SETTINGS);
    press(plat::VK_RETURN);
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_SQUARE_320));
    settle();
    // The name shows that this is the other layout's box, so the tick must have been carried over
    // to it without Done.
    EXPECT_EQ(row(0)->name, "Always Fullscreen S320");
    EXPECT_TRUE(ticked(0));
}

} // namespace
