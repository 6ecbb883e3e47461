#pragma once

#include "Event.h"

class Control;

// What a control does with application events. The control owns its handler; the handler
// subscribes the control to the events it wants in registerEvents.
class EventHandler {
public:
    EventHandler() = default;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;
    // Does not unsubscribe: subscriptions name the control, not the handler.
    virtual ~EventHandler() = default;

    // Subscribes the owner through registerEvent.
    virtual bool registerEvents() = 0;
    // True when the event is consumed.
    virtual bool handleEvent(Event* event) = 0;

    // The control that owns this handler; set by whoever attaches it, before
    // Control::setEventHandler. Not owned.
    Control* control = nullptr;

protected:
    // Subscribes the owner in its screen's current registry, or in the global registry when the
    // owner belongs to no screen. False without an owner, or when its screen has no registry yet.
    bool registerEvent(KeloEvent event, bool monitor = false);
};
