#pragma once

#include "EventHandler.h"

class ActivityZone;

// The activity zone's handler (monitor entries, so it consumes nothing): loading progress into
// the zone, the first up or down key or a windowed tap opening the mini guide, and the keys and
// taps that keep an open mini guide or message up.
class ActivityZoneHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;

private:
    // Highlights the playing channel in the mini guide, opens it and asks for a render.
    static void openMiniGuide(ActivityZone& zone);
};
