#pragma once

#include <string>

// A main-menu entry: the folder that holds the bookmarked channel and the channel.
struct Bookmark {
    int lineupId = -1;
    int channelId = 0;
    std::string name;
    std::string description;
};
