#pragma once

#include <string>

// What an offer interaction reports.
struct InteractionLogEvent {
    int offerId = 0;
    int channelId = 0;
    int clipId = 0;
    long displayStartTime = 0;
    long startTime = 0;
    long telescopingStartTime = 0;
    long telescopingEndTime = 0;
    int telescopingInventoryId = 0;
    long endTime = 0;
    std::string result;
};
