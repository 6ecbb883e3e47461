#pragma once

#include "ScheduledEvent.h"

#include <memory>
#include <vector>

// The schedule of one channel's interactive events.
class ChannelEvents {
public:
    virtual ~ChannelEvents() = default;

    // Appends and takes over the event, keeping the list in start order; false for null.
    bool addEvent(ScheduledEvent* event);

    std::vector<std::unique_ptr<ScheduledEvent>> events; // sorted by startTime
    int checkBackTime = 0; // epoch seconds: not asked for again before this
    int channelId = 0;
};
