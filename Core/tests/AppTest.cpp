/*
 * Tests App from the outside, mostly by posting window messages and then reading the current
 * screen, the history, the journal of the probe screens and the counts of messages seen. They
 * cover screen switches and going back, the merging and timing of renders, the layout areas and
 * buffers for each display shape, the start-up rotation, and what start-up and shut-down do to the
 * managers. The fixture has already started a 240x320 application when a test body begins, so
 * tests that need another display or setting call stop and start again first.
 */
#include "AppFixture.h"

#include "../../Framework/tests/GuideTestSupport.h"
#include "Events.h"
#include "Guide.h"
#include "IconManager.h"
#include "InteractionManager.h"
#include "KeloService.h"
#include "Vending.h"
#include "Utils.h"
#include "plat/TaskBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using app_testing::AppFixture;
using app_testing::journal;

namespace {

using Lines = std::vector<std::string>;
using History = std::vector<ScreenType>;

TEST_F(AppFixture, SetScreenSequenceAndHistory)
{
    post(EVENT_SET_SCREEN, SCREEN_MAIN_MENU, 0);
    ASSERT_NE(app->getCurrentScreen(), nullptr);
    EXPECT_EQ(app->getCurrentScreen()->screenType, SCREEN_MAIN_MENU);
    EXPECT_EQ(Utils::getCurrentScreen(), SCREEN_MAIN_MENU);
    EXPECT_EQ(history(), History{SCREEN_MAIN_MENU});

    // The screen left is told with the data word meant for the new one.
    post(EVENT_SET_SCREEN, SCREEN_GUIDE, 42);
    // The numbers are screen types: 7 is the main menu and 0 the guide.
    EXPECT_EQ(journal.lines, (Lines{"7 in 0", "7 out 42", "0 in 42"}));
    EXPECT_EQ(Utils::getPreviousScreen(), SCREEN_MAIN_MENU);
    EXPECT_EQ(history(), (History{SCREEN_MAIN_MENU, SCREEN_GUIDE}));
    post(EVENT_SET_SCREEN, SCREEN_HELP, 0);

    // Back returns to the screen below; the set-screen event pushes it again.
    post(EVENT_BACK);
    EXPECT_EQ(app->getCurrentScreen()->screenType, SCREEN_GUIDE);
    EXPECT_EQ(history(), (History{SCREEN_MAIN_MENU, SCREEN_GUIDE}));
    // With a parameter of 1 this takes the same path as EVENT_BACK.
    post(EVENT_HISTORY_BACK, 1);
    EXPECT_EQ(app->getCurrentScreen()->screenType, SCREEN_MAIN_MENU);
    EXPECT_EQ(history(), History{SCREEN_MAIN_MENU});

    // Back on the main menu empties the history and changes nothing on screen.
    journal.lines.clear();
    // The only entry is dropped and none lies below it, so no set-screen event is posted.
    post(EVENT_BACK);
    EXPECT_EQ(app->getCurrentScreen()->screenType, SCREEN_MAIN_MENU);
    EXPECT_TRUE(history().empty());
    EXPECT_TRUE(journal.lines.empty());

    // Entering the main menu clears the history.
    post(EVENT_SET_SCREEN, SCREEN_SETTINGS, 0);
    post(EVENT_SET_SCREEN, SCREEN_HELP, 0);
    post(EVENT_SET_SCREEN, SCREEN_MAIN_MENU, 0);
    EXPECT_EQ(history(), History{SCREEN_MAIN_MENU});
    // This changes the stack alone, without switching screens.
    post(EVENT_HISTORY_PUSH, SCREEN_GUIDE);
    EXPECT_EQ(history(), (History{SCREEN_MAIN_MENU, SCREEN_GUIDE}));
    post(EVENT_HISTORY_CLEAR);
    EXPECT_TRUE(history().empty());
}

TEST_F(AppFixture, AScreenThatCannotBeMadeLeavesNoScreenCurrent)
{
    post(EVENT_SET_SCREEN, SCREEN_HELP, 0);
    // The first switch has already rendered once, so later checks compare with this count.
    int renders = journal.renders[SCREEN_HELP];
    post(EVENT_SET_SCREEN, SCREEN_SPLASH, 0); // no constructor
    EXPECT_EQ(app->getCurrentScreen(), nullptr);
    // The push does not depend on the switch, so the screen that could not be made is recorded
    // too.
    EXPECT_EQ(history(), (History{SCREEN_HELP, SCREEN_SPLASH}));
    EXPECT_EQ(journal.lines.back(), "6 out 0");

    // Render requests are consumed and nothing draws; the next switch recovers.
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER, -1));
    plat::pumpUntilIdle();
    EXPECT_EQ(journal.renders[SCREEN_HELP], renders);
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER, -1)); // the flag was cleared, so this one is posted
    plat::pumpUntilIdle();
    post(EVENT_SET_SCREEN, SCREEN_HELP, 0);
    // A successful switch posts a single request, hence exactly one more render.
    EXPECT_EQ(journal.renders[SCREEN_HELP], renders + 1);
}

TEST_F(AppFixture, RenderRequestsCoalesceAndTheScreenReschedulesItsRender)
{
    // Set before the switch, so that the very first render already schedules another.
    journal.renderResult[SCREEN_HELP] = 500;
    post(EVENT_SET_SCREEN, SCREEN_HELP, 0);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 1);
    EXPECT_EQ(count(EVENT_RENDER_DONE), 1);

    // Two requests in a row put one message in the queue; both report success.
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER, -1));
    EXPECT_TRUE(Events::postEvent(EVENT_RENDER, -1));
    plat::pumpUntilIdle();
    EXPECT_EQ(journal.renders[SCREEN_HELP], 2);
    // One from the switch and one for the two merged requests.
    EXPECT_EQ(count(EVENT_RENDER), 2);

    // The returned delay schedules the next render.
    clock.advance(499);
    // The clock stood still until now, so both earlier renders happened at 0; the second replaced
    // the first one's timer, and the next is due at 500.
    EXPECT_EQ(journal.renders[SCREEN_HELP], 2);
    clock.advance(1);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 3);

    // A render handled in between cancels the scheduled request and schedules its own.
    clock.advance(300);
    // The time is now 800. The render at 500 had scheduled one for 1000; this one cancels it and
    // schedules 1300.
    post(EVENT_RENDER);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 4);
    // At 1100 the old due time of 1000 has passed without a render, which shows that the cancel
    // worked.
    clock.advance(300);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 4);
    clock.advance(200);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 5);

    // Zero or less asks for nothing more.
    journal.renderResult[SCREEN_HELP] = 0;
    // The render at 1300 had already asked for one at 1800. That sixth render answers 0, so the
    // chain ends there.
    clock.advance(500);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 6);
    clock.advance(5000);
    EXPECT_EQ(journal.renders[SCREEN_HELP], 6);
    // Each of the six renders posted one done event.
    EXPECT_EQ(count(EVENT_RENDER_DONE), 6);
}

TEST_F(AppFixture, MessageResults)
{
    struct Case {
        unsigned message;
        plat::WPARAM wParam;
        bool handled;
    };
    const Case cases[] = {
        {EVENT_CALLBACK, 0, false}, // the default window procedure sees it too
        {EVENT_HISTORY_BACK, 0, true},
        {EVENT_HISTORY_PUSH, SCREEN_HELP, true},
        {EVENT_HISTORY_CLEAR, 0, true},
        {EVENT_RESERVED_1066, 0, true},
        {EVENT_RESERVED_1067, 0, true},
        {EVENT_RENDER, 0, true},
        {plat::WM_SETTINGCHANGE, 0x1234, false},
        {EVENT_TAP, 0, false}, // no screen: nothing receives it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // handleEvent is called directly, so its own result is compared, not the window
        // procedure's. No screen is set in this test: the render request is consumed without
        // drawing, and only the reset value would make a setting change count as handled.
        EXPECT_EQ(app->handleEvent(window, c.message, c.wParam, 0), c.handled);
    }
}

TEST_F(AppFixture, EachDisplaySizeHasItsOrientationAreaAndBuffer)
{
    struct Case {
        int width, height;
        OrientationType orientation;
        int slot;
    };
    const Case cases[] = {
        {240, 320, ORIENTATION_PORTRAIT, 0},
        {240, 240, ORIENTATION_SQUARE, 1},
        {320, 240, ORIENTATION_LANDSCAPE, 2},
        {320, 320, ORIENTATION_SQUARE_320, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each case gets a new application, so no buffer made for an earlier size can be left
        // over.
        stop();
        start(c.width, c.height);
        App& app = *this->app;
        EXPECT_EQ(app.getOrientation(), c.orientation);
        EXPECT_EQ(Utils::getOrientation(), c.orientation);
        int shorter = std::min(c.width, c.height), longer = std::max(c.width, c.height);
        // No task bar on this platform: every area uses the full sides.
        EXPECT_EQ(app.getLayoutArea(ORIENTATION_PORTRAIT), (plat::Size{shorter, longer}));
        // The areas follow from the two sides alone, so the landscape area is known even while the
        // display stands upright.
        EXPECT_EQ(app.getLayoutArea(ORIENTATION_LANDSCAPE), (plat::Size{longer, shorter}));
        EXPECT_EQ(app.getLayoutArea(ORIENTATION_SQUARE), (plat::Size{shorter, shorter}));
        EXPECT_EQ(app.getLayoutArea(ORIENTATION_SQUARE_320), (plat::Size{shorter, shorter}));
        // initDimensions sets no size for the reserved value, which therefore stays zero.
        EXPECT_EQ(app.getLayoutArea(ORIENTATION_RESERVED), (plat::Size{0, 0}));
        // Buffers are made when first needed, so only the slot of the present orientation holds
        // one.
        for (int slot = 0; slot < App::bufferSlots; ++slot)
            EXPECT_EQ(app.getOffscreenBitmap(slot) != nullptr, slot == c.slot);
        const plat::Surface* buffer = app.getOffscreenBitmap(c.slot);
        ASSERT_NE(buffer, nullptr);
        plat::Size area = app.getLayoutArea(c.orientation);
        EXPECT_EQ(buffer->width, area.width);
        EXPECT_EQ(buffer->height, area.height);
        // Screens draw into the buffer, not straight onto the window.
        EXPECT_EQ(app.getDrawDC()->target(), buffer);
    }
}

TEST_F(AppFixture, ATaskBarTakesItsHeightFromEveryArea)
{
    stop();
    // The bar has to exist before startUp, because it is measured only once, there.
    start(240, 320, "", [] {
        plat::WindowClass bar;
        bar.name = "HHTaskbar";
        bar.procedure = plat::defWindowProc;
        ASSERT_TRUE(plat::registerClass(bar));
        ASSERT_NE(plat::createWindow(0, "HHTaskbar", "", 0, 0, 0, 240, 26, nullptr, nullptr), nullptr);
    });
    // The bar is 26 high: 320 - 26 gives 294 for portrait, and 240 - 26 gives 214 for landscape
    // and the square.
    EXPECT_EQ(app->getLayoutArea(ORIENTATION_PORTRAIT), (plat::Size{240, 294}));
    EXPECT_EQ(app->getLayoutArea(ORIENTATION_LANDSCAPE), (plat::Size{320, 214}));
    EXPECT_EQ(app->getLayoutArea(ORIENTATION_SQUARE), (plat::Size{240, 214}));
    EXPECT_EQ(app->getOffscreenBitmap(0)->height, 294);
}

TEST_F(AppFixture, TheShellsTaskBarLeavesTheWindowExactlyItsLayoutArea)
{
    stop();
    start(240, 320, "", [] { ASSERT_NE(plat::showTaskBar(), nullptr); });
    auto windowSize = [&] {
        plat::WindowRect r = plat::windowRect(window);
        return plat::Size{r.right - r.left, r.bottom - r.top};
    };
    // The window begins directly below the bar, so the bar's height is missing from the window as
    // well as from the layout area.
    EXPECT_EQ(plat::windowRect(window).top, plat::TASK_BAR_HEIGHT);
    EXPECT_EQ(app->getLayoutArea(ORIENTATION_PORTRAIT), (plat::Size{240, 294}));
    // With equal sizes, the off-screen buffer copied to the window's corner covers it exactly.
    EXPECT_EQ(windowSize(), app->getLayoutArea(ORIENTATION_PORTRAIT));
    ASSERT_EQ(plat::Display::rotate(plat::DMDO_270), plat::DISP_CHANGE_SUCCESSFUL);
    // App follows the turn while the queued messages are handled.
    plat::pumpUntilIdle();
    EXPECT_EQ(app->getOrientation(), ORIENTATION_LANDSCAPE);
    EXPECT_EQ(windowSize(), app->getLayoutArea(ORIENTATION_LANDSCAPE));
    EXPECT_EQ(windowSize(), (plat::Size{320, 214}));
}

TEST_F(AppFixture, TheTwoSquaresShareOneBuffer)
{
    stop();
    start(240, 240);
    const plat::Surface* square = app->getOffscreenBitmap(1);
    ASSERT_TRUE(plat::Display::configure(320, 320));
    post(plat::WM_SETTINGCHANGE, plat::SETTINGCHANGE_RESET);
    EXPECT_EQ(app->getOrientation(), ORIENTATION_SQUARE_320);
    // The slot is already filled, so its bitmap is used again and no second one is made.
    EXPECT_EQ(app->getOffscreenBitmap(1), square);
    EXPECT_EQ(square->width, 240); // the size of the square that made it first
    // The two squares are still different orientations, so the change is announced although the
    // buffer stays the same.
    EXPECT_EQ(count(EVENT_ORIENTATION_CHANGED), 1);
}

TEST_F(AppFixture, RotationRelayoutsAndRedraws)
{
    post(EVENT_SET_SCREEN, SCREEN_GUIDE, 0);
    // The same screen object is kept through the turn; only its layout is chosen anew.
    Screen* guide = app->getCurrentScreen();
    ASSERT_EQ(guide->getOrientation(), ORIENTATION_PORTRAIT);
    int renders = journal.renders[SCREEN_GUIDE];
    ASSERT_EQ(plat::Display::rotate(plat::DMDO_270), plat::DISP_CHANGE_SUCCESSFUL);
    plat::pumpUntilIdle();
    EXPECT_EQ(app->getOrientation(), ORIENTATION_LANDSCAPE);
    EXPECT_EQ(guide->getOrientation(), ORIENTATION_LANDSCAPE);
    EXPECT_EQ(count(EVENT_ORIENTATION_CHANGED), 1);
    // No exact count is checked: changeOrientation and the changed event each ask for a render,
    // and the two requests may merge into one.
    EXPECT_GT(journal.renders[SCREEN_GUIDE], renders);
    EXPECT_NE(app->getOffscreenBitmap(2), nullptr);

    // A display change that keeps the orientation still redraws, without the changed event.
    renders = journal.renders[SCREEN_GUIDE];
    post(plat::WM_SETTINGCHANGE, plat::SETTINGCHANGE_RESET);
    EXPECT_EQ(count(EVENT_ORIENTATION_CHANGED), 1);
    EXPECT_GT(journal.renders[SCREEN_GUIDE], renders);
}

TEST_F(AppFixture, FullScreenByDefaultTurnsThePortraitDisplayWhileInFront)
{
    stop();
    start(240, 320, "1");
    // startUp records only the new orientation; handling the queued messages lets App take up the
    // matching size and buffer.
    plat::pumpUntilIdle();
    ASSERT_TRUE(app->wasRotatedAtStart());
    EXPECT_EQ(plat::Display::width(), 320);
    EXPECT_EQ(app->getOrientation(), ORIENTATION_LANDSCAPE);
    // This is the orientation that deactivation and exit return the display to.
    EXPECT_EQ(Utils::getOrigOrientation(), ORIENTATION_PORTRAIT);

    // Another full-screen program in front turns it back; coming to the front turns it again.
    plat::WindowClass otherClass;
    otherClass.name = "OtherProgram";
    otherClass.procedure = plat::defWindowProc;
    ASSERT_TRUE(plat::registerClass(otherClass));
    plat::HWND other = plat::createWindow(0, "OtherProgram", "Other", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                          plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr,
                                          module);
    ASSERT_NE(other, nullptr);
    plat::pumpUntilIdle();
    // Losing activation turned the display back, since the application was no longer visible and
    // its original orientation was portrait.
    EXPECT_EQ(plat::Display::width(), 240);
    // Behind the other program the display change is not followed.
    EXPECT_EQ(app->getOrientation(), ORIENTATION_LANDSCAPE);
    // Refused by the visibility check before anything is measured, so the landscape layout stays.
    EXPECT_FALSE(app->handleEvent(window, plat::WM_SETTINGCHANGE, plat::SETTINGCHANGE_RESET, 0));
    plat::setForegroundWindow(window);
    plat::pumpUntilIdle();
    // On activation the display's portrait state is recorded as the original again, and then the
    // display is turned.
    EXPECT_EQ(plat::Display::width(), 320);
    EXPECT_EQ(app->getOrientation(), ORIENTATION_LANDSCAPE);
    EXPECT_EQ(Utils::getOrientation(), ORIENTATION_LANDSCAPE);

    // And back to portrait at exit.
    app->shutDown();
    // Released here by hand; stop, which runs afterwards in TearDown, skips the shut-down when app
    // is null.
    app.reset();
    EXPECT_EQ(plat::Display::width(), 240);
}

TEST_F(AppFixture, WithoutPhoneAndConnectionTheUserIsToldAndTheApplicationExits)
{
    stop();
    // Has to exist before start, so that the boxes shown during start-up are recorded.
    plat::MessageBoxRecorder boxes;
    // Both steps must fail, because one working link is enough for the application to go on. The
    // full-screen setting is on, so that the missing rotation checked below comes from the
    // failures and not from the setting.
    start(240, 320, "1", [] {
        plat::SimulatedDevice::setFailure(plat::DeviceStep::LineInitialize);
        plat::SimulatedDevice::setFailure(plat::DeviceStep::Connect);
    });
    // The phone manager tells its own failure first; the network error comes last, once.
    ASSERT_FALSE(boxes.records().empty());
    const auto& last = boxes.records().back();
    EXPECT_EQ(last.text, "(Error 0) There was a problem connecting to the network. Please make sure your phone is "
                         "turned on and restart the application.");
    EXPECT_EQ(last.caption, "Error");
    // The type may carry other flags, so only the icon bits are compared.
    EXPECT_EQ(last.type & plat::MB_ICONERROR, plat::MB_ICONERROR);
    EXPECT_EQ(std::count_if(boxes.records().begin(), boxes.records().end(),
                            [&](const auto& r) { return r.text == last.text; }),
              1);
    EXPECT_FALSE(app->wasRotatedAtStart()); // the start-up rotation needs one of the two
    // startUp only posts the exit, so nothing is destroyed until the messages are handled.
    plat::pumpUntilIdle();
    // The exits arrive through the message loop: the settings' (no phone number) and this one.
    EXPECT_EQ(count(plat::WM_DESTROY), 2);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::LineInitialize, false);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::Connect, false);
}

TEST_F(AppFixture, FullScreenByDefaultLeavesALandscapeDisplayAlone)
{
    stop();
    // The setting is on, so only the check for a portrait display keeps the screen from being
    // turned.
    start(320, 240, "1");
    EXPECT_FALSE(app->wasRotatedAtStart());
    EXPECT_EQ(plat::Display::rotation(), plat::DMDO_0);
    // Without a start-up rotation there is nothing to undo, so shut-down must leave the display
    // alone too.
    app->shutDown();
    app.reset();
    EXPECT_EQ(plat::Display::rotation(), plat::DMDO_0);
}

} // namespace

TEST_F(AppFixture, StartUpMakesTheServiceClientAndSignInAndShutDownEndsThem)
{
    ASSERT_NE(KeloService::getInstance(), nullptr);
    EXPECT_NE(KeloService::getInstance()->getEventHandler(), nullptr);
    EXPECT_NE(Vending::getInstance(), nullptr);
    // The fixture calls stop once more in TearDown, which then finds no application to shut down.
    stop();
    EXPECT_EQ(KeloService::getInstance(), nullptr);
    EXPECT_EQ(Vending::getInstance(), nullptr);
}

TEST_F(AppFixture, TheGuideAndItsManagersLiveFromStartUpToShutDownWhichWritesTheGuideCache)
{
    ASSERT_TRUE(Guide::exists());
    ASSERT_NE(IconManager::getInstance(), nullptr);
    ASSERT_NE(InteractionManager::getInstance(), nullptr);
    // A delivered lineup marks the cache as changed, giving shutDown new guide data to write.
    guide_testing::deliverLineup(0, -1, {{101, "Zorvetta News", 11}});
    ASSERT_TRUE(Guide::isCacheDirty());
    // Shut down directly and not through stop, which would also remove the root folder and with it
    // the files checked below.
    app->shutDown();
    app.reset();
    EXPECT_FALSE(Guide::exists());
    EXPECT_EQ(IconManager::getInstance(), nullptr);
    EXPECT_EQ(InteractionManager::getInstance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(root / "Program Files" / "Zorvetta" / "cache" / "lineups" / "l0"));
    // The number 101 is that of the channel delivered above.
    EXPECT_TRUE(std::filesystem::exists(root / "Program Files" / "Zorvetta" / "cache" / "channels" / "101" / "c101"));
}
