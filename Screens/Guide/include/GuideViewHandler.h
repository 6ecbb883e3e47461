#pragma once

#include "EventHandler.h"

class GuideView;

// Turns keys, digits and taps into guide navigation on every guide view, the mini guides
// included. Arrow repeats still queued after the key was let go are dropped; one second after
// the last arrow release with the user idle, the service is told to send what it holds and the
// guide is written to the cache.
class GuideViewHandler : public EventHandler {
public:
    static constexpr unsigned idleDelayMs = 1000;

    bool registerEvents() override;
    bool handleEvent(Event* event) override;
    // Whether an arrow press counts: a repeat (bit 30 of the key data) only while the key is
    // still down; a first press marks the guide's key as down.
    static bool valid(unsigned virtualKey, intptr_t keyData);
    // The idle callback (no data).
    static void onIdle(void* unused);

private:
    bool handle(GuideView& view, const Event& event);
};
