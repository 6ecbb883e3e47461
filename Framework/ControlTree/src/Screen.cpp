#include "Screen.h"

#include "Layout.h"
#include "Softkey.h"

#include <algorithm>

Screen::Screen(const std::string& screenName)
{
    name = screenName;
    type = CONTROL_SCREEN;
    fFillBackground = true;
}

Screen::~Screen()
{
    tabOrder.clear();
    clearLayouts();
    for (auto& layout : layoutSlots)
        layout.reset();
    registry = nullptr;
    for (auto& slot : registries)
        slot.reset();
    focus = nullptr;
    softkey = nullptr;
}

bool Screen::handleEvent(Event* event)
{
    if (!event)
        return false;
    if (Control::handleEvent(event))
        return true;
    if (softkey && softkey->handleEvent(event))
        return true;
    bool handled = false;
    return registry && registry->handleRegisteredEvent(event, handled, focus);
}

void Screen::screenSwitch(bool, long) {}

void* Screen::queryDynamicData()
{
    return nullptr;
}

bool Screen::selectLayout(OrientationType orientation)
{
    if (orientation < ORIENTATION_PORTRAIT || orientation >= ORIENTATION_NONE)
        return false;
    auto slot = static_cast<size_t>(orientation);
    if (orientation == currentOrientation) {
        if (layoutSlots[slot])
            layoutSlots[slot]->layoutSwitch(true, false);
        return true;
    }
    if (Layout* current = getLayoutSlot(currentOrientation))
        current->layoutSwitch(false, false);
    // The registry comes first, so the controls that the new layout makes subscribe in it.
    if (!registries[slot])
        registries[slot] = std::make_unique<EventRegistry>();
    registry = registries[slot].get();
    if (!layoutSlots[slot]) {
        Layout* made = createLayout(orientation);
        if (!made)
            return false;
        layoutSlots[slot].reset(made);
    }
    Layout* layout = layoutSlots[slot].get();
    clearLayouts();
    setDimensions(layout->getWidth(), layout->getHeight());
    addLayout(layout); // a failed create is retried at the next selection
    layout->layoutSwitch(true, false);
    currentOrientation = orientation;
    return true;
}

void Screen::layoutExit()
{
    if (Layout* current = getLayoutSlot(currentOrientation))
        current->layoutSwitch(false, true);
}

Layout* Screen::getLayoutSlot(OrientationType orientation) const
{
    if (orientation < ORIENTATION_PORTRAIT || orientation >= ORIENTATION_NONE)
        return nullptr;
    return layoutSlots[static_cast<size_t>(orientation)].get();
}

EventRegistry* Screen::getRegistry(OrientationType orientation) const
{
    if (orientation < ORIENTATION_PORTRAIT || orientation >= ORIENTATION_NONE)
        return nullptr;
    return registries[static_cast<size_t>(orientation)].get();
}

bool Screen::registerEvent(KeloEvent event, Control* control, bool monitor)
{
    return registry && registry->registerEvent(event, control, monitor);
}

void Screen::sortRegistry()
{
    if (registry)
        registry->sortRegistry();
}

Control* Screen::setFocus(Control* control)
{
    Control* previous = focus;
    focus = control;
    setTabIndex(control);
    return previous;
}

bool Screen::setTabIndex(Control* control)
{
    auto it = std::find_if(tabOrder.begin(), tabOrder.end(),
                           [control](const TabEntry& entry) { return entry.control == control; });
    if (!control || it == tabOrder.end()) {
        tabIndex = -1;
        return false;
    }
    tabIndex = static_cast<int>(it - tabOrder.begin());
    return true;
}

Control* Screen::tabForward()
{
    if (tabOrder.empty())
        return nullptr;
    int last = static_cast<int>(tabOrder.size()) - 1;
    tabIndex = std::clamp(tabIndex + 1, 0, last);
    focus = tabOrder[static_cast<size_t>(tabIndex)].control;
    return focus;
}

Control* Screen::tabBack()
{
    if (tabOrder.empty())
        return nullptr;
    int last = static_cast<int>(tabOrder.size()) - 1;
    // From a focus outside the tab order (-1) this also lands on the first entry.
    tabIndex = std::clamp(tabIndex - 1, 0, last);
    focus = tabOrder[static_cast<size_t>(tabIndex)].control;
    return focus;
}

bool Screen::addControlToTabOrder(Control* control, int index)
{
    if (!control || index < 0)
        return false;
    tabOrder.push_back(TabEntry{control, index});
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const TabEntry& a, const TabEntry& b) { return a.index < b.index; });
    tabIndex = 0;
    focus = tabOrder.front().control;
    return true;
}

void Screen::clearTabOrder()
{
    tabOrder.clear();
}

void Screen::hideShowSoftkey(int showCommand)
{
    if (softkey)
        softkey->hideShowSoftkey(showCommand);
    else
        Softkey::hideShowBlankMenuBar(showCommand);
}

void Screen::forgetControl(Control* control)
{
    for (auto& slot : registries)
        if (slot)
            slot->unregisterEvents(control);
    std::erase_if(tabOrder, [control](const TabEntry& entry) { return entry.control == control; });
    if (focus == control) {
        focus = nullptr;
        tabIndex = -1;
    } else if (focus) {
        setTabIndex(focus);
    }
    if (softkey && static_cast<Control*>(softkey) == control)
        softkey = nullptr;
}
