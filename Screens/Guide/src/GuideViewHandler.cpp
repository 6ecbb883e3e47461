/*
 * Translates input events into calls on the attached guide view and sorts each result into one of
 * three outcomes. That outcome alone decides whether a render is posted and whether the event
 * counts as consumed. Arrow presses and releases share the guide's key-down flag, and a release
 * also schedules the idle work.
 */
#include "GuideViewHandler.h"

#include "Callback.h"
#include "Events.h"
#include "Guide.h"
#include "GuideView.h"
#include "KeloService.h"
#include "Screen.h"
#include "plat/MessageLoop.h"

namespace {

constexpr intptr_t repeatBit = intptr_t{1} << 30;
constexpr intptr_t videoWindowTap = 256;

// Consumed with a render, consumed without one, or not consumed.
enum class Outcome { Render, Quiet, Ignored };

} // namespace

bool GuideViewHandler::registerEvents()
{
    for (KeloEvent e : {EVENT_DOWN_RELEASED, EVENT_UP_RELEASED, EVENT_LEFT_RELEASED, EVENT_RIGHT_RELEASED,
                        EVENT_UP_PRESSED, EVENT_DOWN_PRESSED, EVENT_LEFT_PRESSED, EVENT_RIGHT_PRESSED})
        (void)registerEvent(e, true);
    for (KeloEvent e : {EVENT_SELECT_PRESSED, EVENT_GUIDE_BACK, EVENT_TAP})
        (void)registerEvent(e, false);
    for (KeloEvent e : {EVENT_KEY_RELEASED, EVENT_KEY_PRESSED, EVENT_RENDER_DONE})
        (void)registerEvent(e, true);
    return true;
}

// A repeat asks for the key's present state, so repeats that queued up behind slow drawing stop
// moving the guide once the key is up.
bool GuideViewHandler::valid(unsigned virtualKey, intptr_t keyData)
{
    if (keyData & repeatBit)
        return plat::isKeyDown(virtualKey);
    Guide::setKeydown(true);
    return true;
}

void GuideViewHandler::onIdle(void*)
{
    // The user may have become active again during the delay, so idleness is checked when the
    // callback runs, not when it is scheduled.
    if (!Guide::isIdle())
        return;
    KeloService::idleNotification();
    (void)Guide::cacheGuide();
}

bool GuideViewHandler::handleEvent(Event* event)
{
    if (!event || !control || control->type != CONTROL_GUIDE_VIEW)
        return false;
    return handle(static_cast<GuideView&>(*control), *event);
}

bool GuideViewHandler::handle(GuideView& view, const Event& event)
{
    auto key = static_cast<unsigned>(event.getParam(0));
    intptr_t keyData = event.getParam(1);
    Outcome outcome = Outcome::Ignored;
    switch (event.type) {
    case EVENT_KEY_PRESSED: {
        // '7' is 55 and '0' is 48, giving 7; 'A' gives 17 and is ignored. The signed cast makes
        // keys below '0' negative, so they fail the range test as well.
        int digit = static_cast<int>(key) - '0';
        if (digit >= 0 && digit <= 9) {
            (void)view.addChannelInput(digit);
            outcome = Outcome::Render;
        }
        break;
    }
    case EVENT_LEFT_PRESSED:
    case EVENT_RIGHT_PRESSED:
        // A dropped repeat keeps the outcome Ignored, so it is neither rendered nor consumed.
        if (valid(key, keyData)) {
            (void)(event.type == EVENT_LEFT_PRESSED ? view.left() : view.right());
            outcome = Outcome::Render;
        }
        break;
    case EVENT_UP_PRESSED:
    case EVENT_DOWN_PRESSED:
        if (valid(key, keyData)) {
            (void)(event.type == EVENT_UP_PRESSED ? view.up(1) : view.down(1));
            outcome = Outcome::Render;
        }
        break;
    case EVENT_SELECT_PRESSED:
        (void)view.select();
        outcome = Outcome::Render;
        break;
    case EVENT_UP_RELEASED:
    case EVENT_DOWN_RELEASED:
    case EVENT_LEFT_RELEASED:
    case EVENT_RIGHT_RELEASED:
        // Each release starts the one-second wait anew, so a series of key presses leads to one
        // round of idle work after the last.
        Guide::setKeydown(false);
        (void)Callback::resetCallback(onIdle, nullptr, idleDelayMs);
        outcome = Outcome::Quiet;
        break;
    case EVENT_RENDER_DONE:
    case EVENT_KEY_RELEASED:
        outcome = Outcome::Quiet;
        break;
    // A tap is consumed even when it hits nothing; only a hit causes a render.
    case EVENT_TAP: {
        outcome = Outcome::Quiet;
        if (event.getParam(2) == videoWindowTap)
            break;
        int x = static_cast<int>(event.getParam(0));
        int y = static_cast<int>(event.getParam(1));
        // The arrows go first: a tap they accept never reaches the cells.
        if (view.checkArrows(x, y) || view.checkCells(x, y))
            outcome = Outcome::Render;
        break;
    }
    case EVENT_GUIDE_BACK:
        (void)view.back();
        outcome = Outcome::Quiet;
        break;
    default:
        break;
    }
    if (outcome == Outcome::Render)
        (void)Events::postEvent(EVENT_RENDER, -1);
    return outcome != Outcome::Ignored;
}
