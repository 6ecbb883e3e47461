// The order in which the application core brings its managers up, seen through a step that fails,
// the start-up record it leaves in the client log, and what is still up when shut-down deletes
// the screens.
#include "AppFixture.h"

#include "../../Framework/tests/GuideTestSupport.h"

#include "Callback.h"
#include "Guide.h"
#include "IconManager.h"
#include "InteractionManager.h"
#include "KeloService.h"
#include "KeloServiceHandler.h"
#include "LogInfo.h"
#include "Logging.h"
#include "PropertyManager.h"
#include "Softkey.h"
#include "Utils.h"
#include "Vending.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using app_testing::AppFixture;

namespace {

// Whether a manager whose init answers false when it exists is up; a probe that made it ends it.
bool upByInit(bool (*init)(), void (*cleanup)())
{
    if (!init())
        return true;
    cleanup();
    return false;
}

bool callbacksUp()
{
    if (!Callback::initCallbacks(AppFixture::current()->window))
        return true;
    Callback::cleanupCallbacks();
    return false;
}

bool makeServiceClient() { return KeloService::init(new KeloServiceHandler()); }

// One step of start-up in its place: how to see that it ran, and, for a step that fails on a
// manager that is already up, how to bring that manager up first.
struct Step {
    const char* name;
    std::function<bool()> ran;
    std::function<bool()> bringUpFirst; // empty: this step cannot be made to fail here
};

// Start-up's steps in their order, as far as a test can see them.
std::vector<Step> startUpSteps()
{
    return {
        {"Logging", [] { return upByInit(Logging::init, Logging::cleanup); }, Logging::init},
        {"PropertyManager", [] { return upByInit(PropertyManager::init, PropertyManager::cleanup); },
         PropertyManager::init},
        {"screen history", [] { return AppFixture::current()->app->getHistory() != nullptr; }, {}},
        {"Callback", callbacksUp, [] { return Callback::initCallbacks(AppFixture::current()->window); }},
        {"IconManager", [] { return IconManager::getInstance() != nullptr; }, {}},
        {"display", [] { return Utils::getMainDC() != nullptr; }, {}},
        {"KeloService", [] { return KeloService::getInstance() != nullptr; }, makeServiceClient},
        {"Guide", [] { return Guide::exists(); }, Guide::init},
        {"Vending", [] { return Vending::getInstance() != nullptr; }, {}},
        {"Softkey", [] { return upByInit(Softkey::init, Softkey::cleanup); }, Softkey::init},
        {"InteractionManager", [] { return InteractionManager::getInstance() != nullptr; }, InteractionManager::init},
    };
}

} // namespace

// A step that fails ends start-up there: every step before it ran, none after it.
TEST_F(AppFixture, StartUpStopsAtTheFirstStepThatFailsAndRunsTheStepsInOrder)
{
    const std::vector<Step> steps = startUpSteps();
    for (size_t failing = 0; failing < steps.size(); ++failing) {
        if (!steps[failing].bringUpFirst)
            continue;
        SCOPED_TRACE(steps[failing].name);
        stop();
        start(240, 320, "", [&] { ASSERT_TRUE(steps[failing].bringUpFirst()); }, false);
        for (size_t i = 0; i < steps.size(); ++i) {
            if (i == failing)
                continue;
            EXPECT_EQ(steps[i].ran(), i < failing) << steps[i].name;
        }
    }
}

// The record names the customer, user, VID, VUID and release ids, with empty mso and line-up ids.
TEST_F(AppFixture, StartUpLogsTheIdsOfTheRun)
{
    stop();
    start(240, 320, "", [] {
        presetSetting("CID", "C-42");
        presetSetting("UID", "U-7");
    });
    const LogInfo* record = nullptr;
    for (int i = 0; i < Logging::getLogCount(); ++i)
        if (Logging::getLogInfo(i)->name == "app.ids")
            record = Logging::getLogInfo(i);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->logClass, "App");
    EXPECT_EQ(record->location, "startup");
    EXPECT_EQ(record->value, ",customerId=C-42,userId=U-7,vidId=PELLIX-ZORVETTA15WM_PROD,vuidId=" +
                                 PropertyManager::getProperty("VUID") +
                                 ",msoId=,lineupId=,releaseId=winmo-zv1.5-00511,device=" + Utils::getDeviceName() +
                                 ",firstTime=" + PropertyManager::getProperty("FTR"));
    EXPECT_FALSE(PropertyManager::getProperty("VUID").empty());
}

// Shut-down writes the guide cache and then deletes the screens while every manager is still up;
// at its end none is.
TEST_F(AppFixture, ShutDownDeletesTheScreensBeforeItEndsAnyManager)
{
    post(EVENT_SET_SCREEN, SCREEN_MAIN_MENU, 0);
    guide_testing::deliverLineup(0, -1, {{101, "Zorvetta News", 11}});
    const std::vector<Step> steps = startUpSteps();
    std::vector<std::string> downAtDeletion;
    bool cacheWritten = false;
    app_testing::onScreenDeleted = [&] {
        cacheWritten = !Guide::isCacheDirty();
        for (const Step& step : steps)
            if (!step.ran())
                downAtDeletion.push_back(step.name);
    };
    app->shutDown();
    app_testing::onScreenDeleted = nullptr;
    EXPECT_TRUE(cacheWritten);
    EXPECT_EQ(downAtDeletion, std::vector<std::string>{});
    std::vector<std::string> stillUp;
    for (const Step& step : steps)
        if (step.ran())
            stillUp.push_back(step.name);
    EXPECT_EQ(stillUp, std::vector<std::string>{});
    app.reset();
}

// The display is turned at start when the setting asks for it on a portrait display, and the phone
// or the data connection (either one) started.
TEST_F(AppFixture, TheStartUpRotationNeedsTheSettingAPortraitDisplayAndThePhoneOrTheConnection)
{
    struct Case {
        const char* setting;
        int width, height;
        bool phoneFails, connectionFails;
        bool rotated;
    };
    const Case cases[] = {
        {"1", 240, 320, false, false, true},  {"1", 240, 320, true, false, true},
        {"1", 240, 320, false, true, true},   {"1", 240, 320, true, true, false},
        {"2", 240, 320, false, false, true},  {"0", 240, 320, false, false, false},
        {"", 240, 320, false, false, false},  {"1", 240, 240, false, false, false},
        {"1", 320, 320, false, false, false}, {"1", 320, 240, false, false, false},
    };
    plat::MessageBoxRecorder boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("setting '") + c.setting + "' " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + (c.phoneFails ? " no phone" : "") +
                     (c.connectionFails ? " no connection" : ""));
        stop();
        start(c.width, c.height, "", [&] {
            presetSetting("FullScreenModeByDefault", c.setting);
            plat::SimulatedDevice::setFailure(plat::DeviceStep::LineInitialize, c.phoneFails);
            plat::SimulatedDevice::setFailure(plat::DeviceStep::Connect, c.connectionFails);
        });
        EXPECT_EQ(app->wasRotatedAtStart(), c.rotated);
        EXPECT_EQ(plat::Display::width(), c.rotated ? 320 : c.width);
        plat::SimulatedDevice::setFailure(plat::DeviceStep::LineInitialize, false);
        plat::SimulatedDevice::setFailure(plat::DeviceStep::Connect, false);
    }
}
