#include "EventRegistry.h"

int EventRegistry::slot(KeloEvent event)
{
    int index = static_cast<int>(event) - static_cast<int>(EVENT_SET_SCREEN);
    return index >= 0 && index < count ? index : -1;
}

bool EventRegistry::registerEvent(KeloEvent event, Control* control, bool monitor)
{
    int index = slot(event);
    if (!control || index < 0)
        return false;
    if (!entries[index])
        entries[index] = std::make_unique<RegistryEntry>(event);
    return entries[index]->addControl(control, monitor);
}

bool EventRegistry::unregisterEvent(KeloEvent event, Control* control)
{
    RegistryEntry* entry = getEntry(event);
    return entry && entry->removeControl(control);
}

bool EventRegistry::unregisterEvents(Control* control)
{
    if (!control)
        return false;
    for (auto& entry : entries)
        if (entry)
            entry->removeControl(control);
    return true;
}

bool EventRegistry::handleRegisteredEvent(Event* event, bool& handled, Control* focus)
{
    RegistryEntry* entry = event ? getEntry(event->type) : nullptr;
    return entry ? entry->handleEvent(event, handled, focus) : handled;
}

void EventRegistry::sortRegistry()
{
    for (auto& entry : entries)
        if (entry)
            entry->fUnsorted = true;
}

bool EventRegistry::checkOrder(KeloEvent event) const
{
    RegistryEntry* entry = getEntry(event);
    return !entry || entry->checkOrder();
}

RegistryEntry* EventRegistry::getEntry(KeloEvent event) const
{
    int index = slot(event);
    return index < 0 ? nullptr : entries[index].get();
}
