#pragma once

#include <string>

class GuideChannel;

// One programme of a channel, or a channel's placeholder (start and duration -1), which only
// marks that the channel needs no further detail request and is never drawn.
struct GuideProgram {
    std::string name = "loading...";        // title
    std::string description = "loading...";
    int startTime = -1;                      // epoch seconds
    int duration = -1;                       // seconds
    GuideChannel* channel = nullptr;         // the owning entry; not owned
    bool fNew = false;                       // filled from a response
};
