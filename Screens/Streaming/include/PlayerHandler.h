#pragma once

#include "EventHandler.h"

// The video control's handler: a measured bit rate picks the stream's bandwidth, and a stop
// request stops the stream. Acts only for a Player.
class PlayerHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;
};
