#pragma once

#include "Event.h"

#include <memory>
#include <vector>

class Control;

// One subscription of a control to an event.
struct EntryNode {
    Control* control = nullptr; // not owned
    bool fMonitor = false;      // sees the event whether or not it was consumed; never consumes
};

// The controls subscribed to one event, the head first. Delivery keeps the list sorted by
// descending z-order (the control drawn last first), re-sorting lazily when marked unsorted.
class RegistryEntry {
public:
    explicit RegistryEntry(KeloEvent event);
    RegistryEntry(const RegistryEntry&) = delete;
    RegistryEntry& operator=(const RegistryEntry&) = delete;
    virtual ~RegistryEntry();

    // A new node at the head; false for null or for a control already present.
    [[nodiscard]] bool addControl(Control* control, bool monitor);
    // Unlinks the control's node; false when it had none.
    bool removeControl(Control* control);
    void clear();
    // Insertion sort into descending z-order; a node goes in front of nodes of equal z-order.
    void sortEntry();
    // True when the z-order never increases from one node to the next.
    bool checkOrder() const;
    // Offers the event to the focus first, then down the list; after a consuming control only
    // monitors are offered it. Invisible controls are skipped. Returns handled.
    bool handleEvent(Event* event, bool& handled, Control* focus);

    const std::vector<EntryNode>& nodes() const { return nodes_; }

    KeloEvent event;
    bool fUnsorted = false;

private:
    bool controlExists(const Control* control) const;
    const EntryNode* findNode(const Control* control) const;

    std::vector<EntryNode> nodes_;
    // Counts changes of the list, so a walk checks its copy against the list only after a change.
    unsigned long changes_ = 0;
    // Shared with the deliveries under way, which stop when the entry goes away under them
    // (a handler may run a nested message loop that rebuilds screens).
    std::shared_ptr<bool> alive_;
};
