/*
 * Carries a reported bit rate and a stop request to the player it is attached to, consuming both;
 * without a player as its control it leaves every event alone.
 */
#include "PlayerHandler.h"

#include "Player.h"

bool PlayerHandler::registerEvents()
{
    (void)registerEvent(EVENT_BITRATE);
    (void)registerEvent(EVENT_STOP_PLAYER);
    return true;
}

bool PlayerHandler::handleEvent(Event* event)
{
    auto* player = dynamic_cast<Player*>(control);
    if (!event || !player || player->type != CONTROL_PLAYER)
        return false;
    switch (event->type) {
    case EVENT_BITRATE:
        player->setCurrentBitRate(static_cast<long>(event->getParam(0)));
        return true;
    case EVENT_STOP_PLAYER:
        player->stop();
        return true;
    default:
        return false;
    }
}
