// The order in which the application core brings its managers up, seen through a step that fails,
// and the start-up record it leaves in the client log.
#include "AppFixture.h"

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
