#pragma once

#include "Offer.h"

#include <memory>
#include <vector>

// One interactive event of a channel's schedule.
class ScheduledEvent {
public:
    static constexpr int KIND_CALL_TO_ACTION = 0;
    static constexpr int KIND_FEATURE_BANNER = 1;
    static constexpr int KIND_OTHER = 2;

    virtual ~ScheduledEvent() = default;

    // Whether the event runs at that epoch second.
    bool runsAt(int now) const { return startTime <= now && now - startTime < duration; }

    std::vector<std::unique_ptr<Offer>> offers; // in the service's order
    int kind = KIND_OTHER;
    int channelId = 0;
    int startTime = 0;   // epoch seconds
    int duration = 0;    // seconds
    int bannerIconId = 0;
};
