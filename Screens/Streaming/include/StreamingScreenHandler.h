#pragma once

#include "EventHandler.h"

class StreamingScreen;

// The streaming screen's own handler, offered every event first: leaves full screen on a key,
// enters it on request, keeps it over an activation and a turn of the display, ends playback at
// the end of the media, and tells the break timer of user activity (select and the left soft key
// answer its prompt). It consumes only the full-screen request and the end of the media.
class StreamingScreenHandler : public EventHandler {
public:
    // Key codes the full-screen exit rule looks at.
    static constexpr intptr_t VK_F1 = 112;  // left soft key
    static constexpr intptr_t VK_F2 = 113;  // right soft key
    static constexpr intptr_t VK_F21 = 132;
    static constexpr intptr_t VK_F23 = 134;
    static constexpr intptr_t LEFT_SOFTKEY_COMMAND = 507;

    // Subscribes nothing: the screen offers it every event.
    bool registerEvents() override;
    bool handleEvent(Event* event) override;

private:
    // What an event means to the break timer.
    enum class Activity { None, Plain, Clearing };

    // Leaves full screen, or the screen when full screen is its default; nothing while the
    // prompt is shown.
    bool handleFullScreenExit(StreamingScreen* screen);
    Activity act(StreamingScreen& screen, const Event& event, bool& consumed);
};
