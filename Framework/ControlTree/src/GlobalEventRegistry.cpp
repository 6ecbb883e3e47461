#include "GlobalEventRegistry.h"

EventRegistry& GlobalEventRegistry::registry()
{
    // Never destroyed, so controls that outlive static destruction can still unsubscribe.
    static EventRegistry* const global = new EventRegistry();
    return *global;
}

bool GlobalEventRegistry::registerEvent(KeloEvent event, Control* control, bool monitor)
{
    return registry().registerEvent(event, control, monitor);
}

bool GlobalEventRegistry::unregisterEvent(KeloEvent event, Control* control)
{
    return registry().unregisterEvent(event, control);
}

bool GlobalEventRegistry::unregisterEvents(Control* control)
{
    return registry().unregisterEvents(control);
}

bool GlobalEventRegistry::handleRegisteredEvent(Event* event, bool& handled, Control* focus)
{
    return registry().handleRegisteredEvent(event, handled, focus);
}
