/*
 * Carries out a stored action by posting an event or queueing a callback, and reports whether that
 * was accepted.
 */
#include "HandlerAction.h"

#include "ButtonAction.h"
#include "Callback.h"
#include "Events.h"
#include "ScreenType.h"

bool HandlerAction::known() const
{
    // BUTTON_NONE is known here, yet run returns false for it.
    return action == BUTTON_NONE || action == BUTTON_PLAY_CHANNEL || action == BUTTON_POST_EVENT ||
           action == BUTTON_CALLBACK;
}

bool HandlerAction::run() const
{
    switch (action) {
    case BUTTON_PLAY_CHANNEL:
        return Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_STREAMING), target);
    case BUTTON_POST_EVENT:
        // Both numbers must be nonzero, so an event whose argument is 0 is not posted.
        return target != 0 && argument != 0 &&
               Events::postEvent(static_cast<KeloEvent>(target), argument);
    case BUTTON_CALLBACK:
        return function && data && Callback::addCallback(function, data, callbackDelayMs);
    default:
        return false;
    }
}
