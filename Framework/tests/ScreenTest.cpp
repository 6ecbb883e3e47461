/*
 * Drives a screen through layout changes, focus moves and events, using test doubles that count
 * and record the calls they get. Selecting an orientation moves the screen to that orientation's
 * event registry and layout, which are made on first use and kept for later turns. Tab order and
 * focus are tested without a layout, while event delivery is tested before and after the first
 * one. Many expected counts are running totals, so adding or moving a call changes the checks
 * after it.
 */
#include "TestControls.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using testing_controls::CountingLayout;
using testing_controls::ListHandler;
using testing_controls::RecordingControl;
using testing_controls::TestScreen;

namespace {

using Switches = std::vector<std::pair<bool, bool>>;

// Eight selections are made in all: one for each orientation first, then three turns of two. Only
// the first selection of each orientation may build anything.
TEST(ScreenTest, RotatingBackAndForthMakesEachLayoutAndRegistryOnce)
{
    TestScreen screen;
    screen.controlNames[ORIENTATION_PORTRAIT] = {"Row P"};
    screen.controlNames[ORIENTATION_LANDSCAPE] = {"Row L"};
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    // Kept to compare by address later: a registry rebuilt on a turn would lose the subscriptions
    // of controls that are not created again.
    EventRegistry* portraitRegistry = screen.getCurrentRegistry();
    CountingLayout* portrait = screen.layout(ORIENTATION_PORTRAIT);
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_LANDSCAPE));
    EventRegistry* landscapeRegistry = screen.getCurrentRegistry();
    CountingLayout* landscape = screen.layout(ORIENTATION_LANDSCAPE);
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
        EXPECT_EQ(screen.getCurrentRegistry(), portraitRegistry);
        ASSERT_TRUE(screen.selectLayout(ORIENTATION_LANDSCAPE));
        EXPECT_EQ(screen.getCurrentRegistry(), landscapeRegistry);
    }
    EXPECT_EQ(screen.factoryCalls, 2);
    EXPECT_EQ(portrait->creates, 1);
    EXPECT_EQ(landscape->creates, 1);
    EXPECT_EQ(screen.layout(ORIENTATION_LANDSCAPE), landscape);
    EXPECT_EQ(screen.getLayout(0), landscape);
    // Index 0 gives the current layout. The portrait layout is still kept, but it is not reachable
    // by the next index.
    EXPECT_EQ(screen.getLayout(1), nullptr);
    EXPECT_EQ(screen.getWidth(), 202);
    EXPECT_EQ(screen.getHeight(), 102);
    EXPECT_EQ(portrait->switches.size(), 8u); // four times in, four times out
    // The second record comes from the first turn to landscape. Its first flag tells entering from
    // leaving, and its second is set only when the whole screen is left, as the layoutExit() check
    // in the next test shows.
    EXPECT_EQ(portrait->switches[1], std::make_pair(false, false));
    // Both sizes' controls stay in the name table.
    EXPECT_NE(screen.getControl("Row P"), nullptr);
    // The landscape layout is current here, so the lookup of "Row P" above shows that names are
    // found across layouts.
    EXPECT_NE(screen.getControl("Row L"), nullptr);

    // Only the current layout's controls receive events: each layout's controls subscribed in
    // the registry of their own orientation.
    EXPECT_EQ(portraitRegistry->getEntry(EVENT_SELECT_PRESSED)->nodes().front().control,
              screen.getControl("Row P"));
    EXPECT_EQ(landscapeRegistry->getEntry(EVENT_SELECT_PRESSED)->nodes().front().control,
              screen.getControl("Row L"));
}

// Selecting the same orientation twice tells the layout again that it is entered, with no leave
// call in between, so a layout must cope with two entries in a row.
TEST(ScreenTest, SelectingTheCurrentOrientationOnlyRepeatsTheSwitch)
{
    TestScreen screen;
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_SQUARE));
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_SQUARE));
    EXPECT_EQ(screen.factoryCalls, 1);
    EXPECT_EQ(screen.layout(ORIENTATION_SQUARE)->creates, 1);
    EXPECT_EQ(screen.layout(ORIENTATION_SQUARE)->switches, (Switches{{true, false}, {true, false}}));
    screen.layoutExit();
    EXPECT_EQ(screen.layout(ORIENTATION_SQUARE)->switches.back(), std::make_pair(false, true));
}

TEST(ScreenTest, AMissingLayoutKeepsTheOldOne)
{
    // This screen can make only a portrait layout. A failed first selection leaves it with no
    // orientation at all.
    TestScreen screen({ORIENTATION_PORTRAIT});
    EXPECT_FALSE(screen.selectLayout(ORIENTATION_SQUARE));
    EXPECT_EQ(screen.getOrientation(), ORIENTATION_NONE);
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    CountingLayout* portrait = screen.layout(ORIENTATION_PORTRAIT);

    // Each failed selection must leave the portrait layout and orientation in place.
    // ORIENTATION_NONE comes last and leaves the current registry equal to the one for
    // ORIENTATION_RESERVED.
    for (OrientationType missing : {ORIENTATION_SQUARE, ORIENTATION_RESERVED, ORIENTATION_NONE}) {
        EXPECT_FALSE(screen.selectLayout(missing));
        EXPECT_EQ(screen.getOrientation(), ORIENTATION_PORTRAIT);
        EXPECT_EQ(screen.getLayout(0), portrait);
    }
    // The registry already moved to the new orientation, so only the screen itself sees events.
    EXPECT_EQ(screen.getCurrentRegistry(), screen.getRegistry(ORIENTATION_RESERVED));
    EXPECT_NE(screen.getCurrentRegistry(), screen.getRegistry(ORIENTATION_PORTRAIT));
}

TEST(ScreenTest, AFailedCreateIsRetriedAtTheNextSelection)
{
    TestScreen screen;
    screen.layoutsFail = true;
    // The selection succeeds even though the layout's create() fails, so a true result does not
    // mean that the layout's controls exist.
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT)); // current all the same
    CountingLayout* failing = screen.layout(ORIENTATION_PORTRAIT);
    EXPECT_EQ(screen.getLayout(0), failing);
    EXPECT_FALSE(failing->fCreated);
    screen.layoutsFail = false;
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_LANDSCAPE));
    // The switch on the screen was already cleared, but this layout was made while it was set, so
    // its own flag has to be changed too.
    failing->createSucceeds = true;
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    // The retry calls create() again on the same layout object. The factory total of 2 below is
    // one portrait and one landscape layout.
    EXPECT_EQ(failing->creates, 2);
    EXPECT_TRUE(failing->fCreated);
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_LANDSCAPE));
    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    // Once create() has succeeded, a further turn does not call it again.
    EXPECT_EQ(failing->creates, 2);
    EXPECT_EQ(screen.factoryCalls, 2);
}

TEST(ScreenTest, TabOrder)
{
    struct Step {
        const char* what;
        int action; // 0 forward, 1 back, 2 focus the outsider
        const char* focus;
        int tabIndex;
    };
    TestScreen screen;
    RecordingControl c0("c0", nullptr), c1("c1", nullptr), c2("c2", nullptr), outsider("o", nullptr);
    // Added with indexes 2, 0, 1: sorted 0, 1, 2, the focus back on the first each time.
    ASSERT_TRUE(screen.addControlToTabOrder(&c2, 2));
    ASSERT_TRUE(screen.addControlToTabOrder(&c0, 0));
    // Moves the focus to c2, so that finding it on c0 after the next addition proves a reset.
    ASSERT_TRUE(screen.tabForward());
    ASSERT_TRUE(screen.addControlToTabOrder(&c1, 1));
    // A negative index and a null control are refused, and the order keeps its three entries.
    EXPECT_FALSE(screen.addControlToTabOrder(&c1, -1));
    EXPECT_FALSE(screen.addControlToTabOrder(nullptr, 3));
    ASSERT_EQ(screen.getTabOrder().size(), 3u);
    EXPECT_EQ(screen.getFocus(), &c0);

    // Each step starts from the focus left by the one before. Neither end wraps around, and a
    // focus outside the order has index -1, from which both directions lead to the first control.
    const Step steps[] = {
        {"back on the first stays", 1, "c0", 0},
        {"forward", 0, "c1", 1},
        {"forward to the last", 0, "c2", 2},
        {"forward on the last stays", 0, "c2", 2},
        {"back", 1, "c1", 1},
        {"a focus outside the order", 2, "o", -1},
        {"forward from outside goes to the first", 0, "c0", 0},
        {"outside again", 2, "o", -1},
        {"back from outside goes to the first", 1, "c0", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.action == 0)
            screen.tabForward();
        else if (step.action == 1)
            screen.tabBack();
        else
            screen.setFocus(&outsider);
        // The cast holds because each control that can get the focus here is a RecordingControl.
        EXPECT_EQ(static_cast<RecordingControl*>(screen.getFocus())->label, step.focus);
        EXPECT_EQ(screen.getTabIndex(), step.tabIndex);
    }
    // setFocus() returns the control that had the focus before, and the tab index follows the new
    // one.
    EXPECT_EQ(screen.setFocus(&c1), &c0);
    EXPECT_EQ(screen.getTabIndex(), 1);

    // Equal indexes keep the order in which they were added.
    TestScreen equal;
    // The indexes 1, 1, 0 sort to c1, c2, c0: c2 stays ahead of c0 because it was added first.
    ASSERT_TRUE(equal.addControlToTabOrder(&c2, 1));
    ASSERT_TRUE(equal.addControlToTabOrder(&c0, 1));
    ASSERT_TRUE(equal.addControlToTabOrder(&c1, 0));
    EXPECT_EQ(equal.getTabOrder()[1].control, &c2);
    EXPECT_EQ(equal.getTabOrder()[2].control, &c0);

    equal.clearTabOrder();
    EXPECT_EQ(equal.tabForward(), nullptr);
    EXPECT_EQ(equal.tabBack(), nullptr);
}

TEST(ScreenTest, OwnHandlerThenRegistry)
{
    TestScreen screen;
    // The pointer is kept so that the test can read the handler's count after the screen has been
    // given it. Its empty event list does not keep the screen from asking it.
    auto* own = new ListHandler({}, false, false);
    own->control = &screen;
    screen.setEventHandler(own);
    EXPECT_FALSE(screen.handleEvent(nullptr));
    Event tap(EVENT_TAP);
    // Before the first layout there is no registry: only the screen's own handler is asked.
    EXPECT_FALSE(screen.handleEvent(&tap));
    // The count is 1 after two calls, so the null event never reached the handler.
    EXPECT_EQ(own->handled, 1);
    EXPECT_FALSE(screen.registerEvent(EVENT_TAP, &screen, false));

    ASSERT_TRUE(screen.selectLayout(ORIENTATION_PORTRAIT));
    auto* handler = new ListHandler({EVENT_TAP});
    ASSERT_NE(Control::createControl(CONTROL_BASE, "t", 0, 0, 5, 5, &screen, handler, -1), nullptr);
    EXPECT_TRUE(screen.handleEvent(&tap));
    // Both handlers saw this tap: the screen's own one declined it, and the registry then passed
    // it to the control's handler.
    EXPECT_EQ(own->handled, 2);
    EXPECT_EQ(handler->handled, 1);

    own->consumes = true;
    EXPECT_TRUE(screen.handleEvent(&tap));
    // An event consumed by the screen's own handler stops there, so the control's count stays at
    // 1.
    EXPECT_EQ(handler->handled, 1);
}

} // namespace
