#pragma once

#include "EventRegistry.h"

// The process-wide registry for controls outside any screen; it is offered every event after
// the current screen, with the screen's result as handled.
class GlobalEventRegistry {
public:
    [[nodiscard]] static bool registerEvent(KeloEvent event, Control* control, bool monitor);
    static bool unregisterEvent(KeloEvent event, Control* control);
    static bool unregisterEvents(Control* control);
    static bool handleRegisteredEvent(Event* event, bool& handled, Control* focus);

    // The one registry, alive from first use to the end of the process.
    static EventRegistry& registry();
};
