#include "RegistryEntry.h"

#include "Control.h"

#include <algorithm>

RegistryEntry::RegistryEntry(KeloEvent event)
    : event(event), alive_(std::make_shared<bool>(true))
{
}

RegistryEntry::~RegistryEntry()
{
    *alive_ = false;
}

bool RegistryEntry::addControl(Control* control, bool monitor)
{
    if (!control || controlExists(control))
        return false;
    nodes_.insert(nodes_.begin(), EntryNode{control, monitor});
    ++changes_;
    return true;
}

bool RegistryEntry::removeControl(Control* control)
{
    auto it = std::find_if(nodes_.begin(), nodes_.end(),
                           [control](const EntryNode& node) { return node.control == control; });
    if (it == nodes_.end())
        return false;
    nodes_.erase(it);
    ++changes_;
    return true;
}

void RegistryEntry::clear()
{
    nodes_.clear();
    ++changes_;
}

void RegistryEntry::sortEntry()
{
    std::vector<EntryNode> sorted;
    sorted.reserve(nodes_.size());
    for (const EntryNode& node : nodes_) {
        unsigned z = node.control->getZOrder();
        auto at = std::find_if(sorted.begin(), sorted.end(),
                               [z](const EntryNode& other) { return other.control->getZOrder() <= z; });
        sorted.insert(at, node);
    }
    nodes_ = std::move(sorted);
    fUnsorted = false;
}

bool RegistryEntry::checkOrder() const
{
    return std::is_sorted(nodes_.begin(), nodes_.end(), [](const EntryNode& a, const EntryNode& b) {
        return a.control->getZOrder() > b.control->getZOrder();
    });
}

bool RegistryEntry::handleEvent(Event* event, bool& handled, Control* focus)
{
    if (!event)
        return handled;
    if (fUnsorted)
        sortEntry();

    // Handlers may subscribe, unsubscribe, re-sort or free controls (a nested modal loop runs
    // whole deliveries), so the walk goes over a copy and checks each node is still subscribed.
    const std::vector<EntryNode> snapshot = nodes_;
    const std::shared_ptr<bool> alive = alive_;
    const unsigned long changesBefore = changes_;
    auto offer = [&](const EntryNode& node) {
        if (node.control->handleEvent(event) && !node.fMonitor)
            handled = true;
    };

    if (focus) {
        auto it = std::find_if(snapshot.begin(), snapshot.end(),
                               [focus](const EntryNode& node) { return node.control == focus; });
        if (it != snapshot.end() && !(handled && !it->fMonitor) && focus->getVisibility())
            offer(*it);
    }
    for (const EntryNode& node : snapshot) {
        if (!*alive)
            break;
        if (node.control == focus || (handled && !node.fMonitor))
            continue;
        if (changes_ != changesBefore && !controlExists(node.control))
            continue;
        if (node.control->getVisibility())
            offer(node);
    }
    return handled;
}

bool RegistryEntry::controlExists(const Control* control) const
{
    return findNode(control) != nullptr;
}

const EntryNode* RegistryEntry::findNode(const Control* control) const
{
    auto it = std::find_if(nodes_.begin(), nodes_.end(),
                           [control](const EntryNode& node) { return node.control == control; });
    return it == nodes_.end() ? nullptr : &*it;
}
