/*
 * Feeds loading progress, arrow keys and taps into the activity zone this handler is attached to.
 * Up, down or a tap opens the mini guide when neither it nor a message shows, and only then is the
 * event consumed. While either shows, the same input passes through unconsumed and at most renews
 * the zone's activity time.
 */
#include "ActivityZoneHandler.h"

#include "ActivityZone.h"
#include "Events.h"
#include "Utils.h"

#include <array>

namespace {

constexpr std::array<KeloEvent, 6> subscribed = {EVENT_PROGRESS,   EVENT_UP_PRESSED,    EVENT_DOWN_PRESSED,
                                                 EVENT_LEFT_PRESSED, EVENT_RIGHT_PRESSED, EVENT_TAP};

bool contentShown(const ActivityZone& zone)
{
    // Loading progress alone does not count, so the mini guide can still be opened while a stream
    // loads.
    return zone.getMiniguideActive() || zone.getMessageActive();
}

} // namespace

bool ActivityZoneHandler::registerEvents()
{
    for (KeloEvent event : subscribed)
        (void)registerEvent(event, true);
    return true;
}

void ActivityZoneHandler::openMiniGuide(ActivityZone& zone)
{
    zone.setCurrentChannelActive();
    zone.setMiniguideActive(true);
    Events::postEvent(EVENT_RENDER);
}

bool ActivityZoneHandler::handleEvent(Event* event)
{
    auto* zone = dynamic_cast<ActivityZone*>(control);
    if (!event || !zone)
        return false;
    switch (event->type) {
    case EVENT_PROGRESS:
        zone->setProgress(static_cast<int>(event->getParam(0)));
        Events::postEvent(EVENT_RENDER);
        return false;
    case EVENT_LEFT_PRESSED:
    case EVENT_RIGHT_PRESSED:
        zone->setActivityTime();
        return false;
    case EVENT_UP_PRESSED:
    case EVENT_DOWN_PRESSED:
        if (contentShown(*zone)) {
            zone->setActivityTime();
            return false;
        }
        openMiniGuide(*zone);
        return true;
    case EVENT_TAP:
        if (contentShown(*zone)) {
            // A tap from elsewhere leaves the activity time as it was.
            if (event->getParam(2) == ActivityZone::TAP_SOURCE_ZONE)
                zone->setActivityTime();
            return false;
        }
        if (Utils::isFullscreen())
            return false;
        openMiniGuide(*zone);
        return true;
    default:
        return false;
    }
}
