#pragma once

#include "EventHandler.h"

class StreamingScreen;
class StreamingScreenLayout;

// The handler every streaming layout carries (monitor entries, so it consumes nothing): the left
// and right keys step the volume while the zone is idle, select and taps close the zone or leave
// full screen, a phone call pauses and its end resumes the stream, and, unless background
// streaming is on, leaving the application stops the stream and coming back restarts it.
class StreamingScreenLayoutHandler : public EventHandler {
public:
    bool registerEvents() override;
    bool handleEvent(Event* event) override;

private:
    // The full-screen exit rule; false for a null screen.
    bool handleFullScreenExit(StreamingScreen* screen);
    void handleTap(StreamingScreenLayout& layout, const Event& event);
    void handleDeactivated(StreamingScreenLayout& layout);
};
