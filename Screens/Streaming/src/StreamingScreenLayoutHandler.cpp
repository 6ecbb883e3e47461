/*
 * Turns input, phone-call and activation events into volume changes, full-screen exits and pausing
 * or resuming of the stream. registerEvents subscribes to a fixed list, and handleEvent dispatches
 * on the event type after finding its layout through control. For keys and taps, the state of the
 * activity zone and of the buffering decides whether the input is meant for the zone or for the
 * picture. A phone-state event is the one case answered with true.
 */
#include "StreamingScreenLayoutHandler.h"

#include "ActivityZone.h"
#include "Callback.h"
#include "Events.h"
#include "PhoneManager.h"
#include "PropertyManager.h"
#include "StreamingScreen.h"
#include "StreamingScreenLayout.h"
#include "Utils.h"

#include <array>

namespace {

// The size is written out: an entry too many does not compile, while an entry removed without
// lowering it leaves a zero-valued event that is registered too.
constexpr std::array<KeloEvent, 10> subscribed = {
    EVENT_TAP,           EVENT_CHAR,          EVENT_PHONE_STATE, EVENT_KEY_PRESSED,   EVENT_KEY_RELEASED,
    EVENT_LEFT_PRESSED,  EVENT_RIGHT_PRESSED, EVENT_ACTIVATED,   EVENT_DEACTIVATED,   EVENT_SELECT_PRESSED,
};

} // namespace

bool StreamingScreenLayoutHandler::registerEvents()
{
    for (KeloEvent event : subscribed)
        (void)registerEvent(event, true);
    return true;
}

bool StreamingScreenLayoutHandler::handleFullScreenExit(StreamingScreen* screen)
{
    return screen && screen->fullScreenExit();
}

void StreamingScreenLayoutHandler::handleTap(StreamingScreenLayout& layout, const Event& event)
{
    ActivityZone* zone = layout.getActivityZone();
    // The zone as the user saw it when tapping: the zone's own handler may have opened the mini
    // guide for this same tap already.
    const bool shown = zone && zone->getActivityZoneShown();
    const bool buffering = layout.isBuffering();
    // While the stream buffers, a shown zone does not hold the tap, which then goes on to the
    // full-screen exit.
    if (shown && !buffering) {
        // A tap from elsewhere closes the zone; one that the zone sent itself leaves it open.
        if (event.getParam(2) != ActivityZone::TAP_SOURCE_ZONE) {
            layout.closeActivityZone();
            Events::postEvent(EVENT_RENDER);
        }
        return;
    }
    handleFullScreenExit(layout.screenAs<StreamingScreen>());
}

void StreamingScreenLayoutHandler::handleDeactivated(StreamingScreenLayout& layout)
{
    if (Utils::isAppVisible())
        return;
    // Stopping the stream ends the player's checks; of the rest only the screen's own timed
    // calls go, not those of the application and the other controls.
    layout.pausePlay();
    if (ActivityZone* zone = layout.getActivityZone())
        Callback::cancelCallback(ActivityZone::onMiniguideTimeout, zone);
    if (auto* screen = layout.screenAs<StreamingScreen>())
        screen->stopBreakTimer();
}

bool StreamingScreenLayoutHandler::handleEvent(Event* event)
{
    auto* layout = dynamic_cast<StreamingScreenLayout*>(control);
    if (!event || !layout)
        return false;
    // Governs activation and deactivation only: a phone call pauses the stream whatever its value.
    const bool background = PropertyManager::getProperty("AllowStreamingInBackground") == "1";
    switch (event->type) {
    case EVENT_LEFT_PRESSED:
        if (!layout->isActivityZoneActive())
            layout->reduceVolume();
        return false;
    case EVENT_RIGHT_PRESSED:
        if (!layout->isActivityZoneActive())
            layout->increaseVolume();
        return false;
    case EVENT_SELECT_PRESSED:
        // With the zone active, select leaves full screen only while buffering; without it, select
        // does so regardless.
        if (!(layout->isActivityZoneActive() && !layout->isBuffering()))
            handleFullScreenExit(layout->screenAs<StreamingScreen>());
        return false;
    case EVENT_TAP:
        handleTap(*layout, *event);
        return false;
    case EVENT_PHONE_STATE:
        if (event->getParam(0) == PhoneManager::PHONE_CALL_IN_PROGRESS)
            layout->pausePlay();
        else if (event->getParam(0) == PhoneManager::PHONE_NO_CALL)
            layout->resumePlay();
        return true;
    case EVENT_ACTIVATED:
        if (!background)
            layout->resumePlay();
        return false;
    case EVENT_DEACTIVATED:
        if (!background)
            handleDeactivated(*layout);
        return false;
    default:
        return false;
    }
}
