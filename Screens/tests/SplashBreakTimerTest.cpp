// The break-timer periods arrive in seconds and are kept in milliseconds.
#include "SplashScreen.h"

#include "BreakTimerConfigResponseType.h"
#include "CallbackData.h"
#include "ExceptionType.h"
#include "SimpleResponseType.h"
#include "Utils.h"

#include <gtest/gtest.h>

namespace {

CallbackData* answer(int warning, int shutdown)
{
    auto* timer = new BreakTimerConfigResponseType();
    timer->setWarning(warning);
    timer->setShutdown(shutdown);
    auto* data = new CallbackData();
    data->response = new SimpleResponseType();
    data->response->setBreakTimerConfigResponse(timer);
    return data;
}

} // namespace

TEST(SplashBreakTimer, TheServicesSecondsAreKeptAsMilliseconds)
{
    Utils::setBreakTimerWarning(5);
    Utils::setBreakTimerShutdown(7);
    SplashScreen::onBreakTimerConfigRequestSuccess(answer(30, 60));
    EXPECT_EQ(Utils::getBreakTimerWarning(), 30000);
    EXPECT_EQ(Utils::getBreakTimerShutdown(), 60000);
    // An answer without a break-timer part, or a failure, keeps the periods there were.
    auto* empty = new CallbackData();
    empty->response = new SimpleResponseType();
    SplashScreen::onBreakTimerConfigRequestSuccess(empty);
    auto* failed = new CallbackData();
    failed->exception = new ExceptionType();
    SplashScreen::onBreakTimerConfigRequestException(failed);
    EXPECT_EQ(Utils::getBreakTimerWarning(), 30000);
    EXPECT_EQ(Utils::getBreakTimerShutdown(), 60000);
    Utils::setBreakTimerWarning(0);
    Utils::setBreakTimerShutdown(0);
}
