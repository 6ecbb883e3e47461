#include "StreamingBreakTimer.h"

#include "Callback.h"
#include "Events.h"
#include "ScreenType.h"
#include "Utils.h"

#include <algorithm>

StreamingBreakTimer::StreamingBreakTimer(CallbackFunction function, void* data)
    : checkFunction(function), checkData(data)
{
}

StreamingBreakTimer::~StreamingBreakTimer()
{
    cancel();
}

long StreamingBreakTimer::warningPeriod()
{
    return std::max(Utils::getBreakTimerWarning(), 0L);
}

long StreamingBreakTimer::shutdownPeriod()
{
    const long warning = warningPeriod();
    const long shutdown = Utils::getBreakTimerShutdown();
    return shutdown > warning ? shutdown : warning + fallbackShutdownMargin;
}

void StreamingBreakTimer::schedule(long milliseconds)
{
    Callback::addCallback(checkFunction, checkData, static_cast<unsigned>(std::max(milliseconds, 0L)));
}

void StreamingBreakTimer::cancel()
{
    Callback::cancelCallback(checkFunction, checkData);
}

void StreamingBreakTimer::arm()
{
    clear();
    if (warningPeriod() > 0)
        schedule(warningPeriod());
}

void StreamingBreakTimer::clear()
{
    fPromptShown = false;
    lastActivityTime = checkedActivityTime = -1;
    cancel();
}

void StreamingBreakTimer::reset(bool clearPrompt)
{
    std::lock_guard lock(breakTimerLock);
    const bool answer = fPromptShown && clearPrompt;
    if (answer) {
        fPromptShown = false;
        Events::postEvent(EVENT_RENDER);
    }
    lastActivityTime = Utils::getTime();
    // The first activity becomes the checkpoint, so that a single press does not postpone the
    // first prompt; an answer to the prompt must be seen by the next check, so it never does.
    if (checkedActivityTime == -1 && !answer)
        checkedActivityTime = lastActivityTime;
}

void StreamingBreakTimer::stop()
{
    std::lock_guard lock(breakTimerLock);
    fPromptShown = false;
    cancel();
}

void StreamingBreakTimer::check()
{
    const long warning = warningPeriod();
    const long shutdown = shutdownPeriod();
    if (fPromptShown) {
        fPromptShown = false;
        cancel();
        Events::postEvent(EVENT_SET_SCREEN, SCREEN_GUIDE);
        return;
    }
    if (lastActivityTime == checkedActivityTime) {
        fPromptShown = true;
        schedule(shutdown - warning);
        Events::postEvent(EVENT_RENDER);
        return;
    }
    const long now = Utils::getTime();
    checkedActivityTime = lastActivityTime;
    if (now - lastActivityTime < warning) {
        schedule(lastActivityTime + warning - now);
        return;
    }
    // A late check: the last activity already lies W or more back, so the prompt is due now and
    // the guide follows S after that activity.
    fPromptShown = true;
    schedule(lastActivityTime + shutdown - now);
    Events::postEvent(EVENT_RENDER);
}
