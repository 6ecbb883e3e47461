#pragma once

#include "EventHandler.h"

// The handler of the service client control: the transport's completion and failure events
// become the calls that process them on the UI thread.
class KeloServiceHandler : public EventHandler {
public:
    KeloServiceHandler() = default;

    // Subscribes the service control to EVENT_REQUEST_COMPLETE and EVENT_REQUEST_FAILED.
    bool registerEvents() override;
    // Consumes those two events once attached to the service control.
    bool handleEvent(Event* event) override;
};
