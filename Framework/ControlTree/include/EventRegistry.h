#pragma once

#include "Event.h"
#include "RegistryEntry.h"

#include <array>
#include <memory>

class Control;

// Per application event (1025 to 1070), the controls subscribed to it. Events outside that
// range are ignored by every operation.
class EventRegistry {
public:
    static constexpr int count = 46;

    EventRegistry() = default;
    EventRegistry(const EventRegistry&) = delete;
    EventRegistry& operator=(const EventRegistry&) = delete;
    ~EventRegistry() = default;

    // False for a null control, an event out of range, or a control already subscribed to it.
    [[nodiscard]] bool registerEvent(KeloEvent event, Control* control, bool monitor);
    // True when the control was removed from that event's list.
    bool unregisterEvent(KeloEvent event, Control* control);
    // Removes the control from every list; false only for null.
    bool unregisterEvents(Control* control);
    // Delivers the event to its list (focus first); returns handled, unchanged for a null event,
    // an event out of range or one nobody subscribed to.
    bool handleRegisteredEvent(Event* event, bool& handled, Control* focus);
    // Marks every list for sorting before its next delivery.
    void sortRegistry();
    // The list's z-order check; true when the event has no list.
    bool checkOrder(KeloEvent event) const;

    // The list of an event, null when none was made.
    RegistryEntry* getEntry(KeloEvent event) const;

private:
    static int slot(KeloEvent event);

    std::array<std::unique_ptr<RegistryEntry>, count> entries;
};
