#include "ChannelEvents.h"

#include <algorithm>

bool ChannelEvents::addEvent(ScheduledEvent* event)
{
    if (!event)
        return false;
    events.emplace_back(event);
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a->startTime < b->startTime; });
    return true;
}
