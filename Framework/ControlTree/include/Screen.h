#pragma once

#include "Container.h"
#include "EventRegistry.h"
#include "OrientationType.h"
#include "ScreenType.h"
#include "TabEntry.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class Layout;
class Softkey;

// One page of the application. It shows its content on each display size through one layout
// per orientation, made on first use by its layout factory and kept for its life, and keeps one
// event registry per orientation, so only the current layout's controls receive events. It
// holds the focus, the tab order, the z-order counter and its soft keys.
class Screen : public Container {
public:
    static constexpr int slotCount = ORIENTATION_NONE;

    explicit Screen(const std::string& name);
    // Deletes the tab entries, each layout and each registry, then (as a container) its controls.
    ~Screen() override;

    // The screen's own handler, then its soft keys, then the current registry with the focus first.
    bool handleEvent(Event* event) override;
    // Told when the application enters (true) or leaves (false) the screen, with the data word
    // of the set-screen event. Does nothing by default.
    virtual void screenSwitch(bool entering, long data);
    virtual void* queryDynamicData();

    // Makes the orientation's layout current (making its registry and layout on first use).
    // False when the screen has no layout for it: the previous layout stays on screen.
    bool selectLayout(OrientationType orientation);
    // Tells the current layout that its screen is left.
    void layoutExit();
    OrientationType getOrientation() const { return currentOrientation; }
    Layout* getLayoutSlot(OrientationType orientation) const;
    EventRegistry* getRegistry(OrientationType orientation) const;
    EventRegistry* getCurrentRegistry() const { return registry; }

    // Subscribes in the current registry; false without one.
    [[nodiscard]] bool registerEvent(KeloEvent event, Control* control, bool monitor);
    // Marks every entry of the current registry unsorted.
    void sortRegistry();
    // Hands out the next draw sequence number.
    unsigned getNextZ() { return nextZ++; }

    Control* getFocus() const { return focus; }
    // Stores the new focus and finds its tab position (-1 when absent); returns the old focus.
    Control* setFocus(Control* control);
    // Moves the focus along the tab order, without wrapping; null with an empty tab order.
    Control* tabForward();
    Control* tabBack();
    // Adds the control at that tab index (equal indexes keep their order of addition) and puts
    // the focus on the first entry. False for null or a negative index.
    bool addControlToTabOrder(Control* control, int index);
    void clearTabOrder();
    int getTabIndex() const { return tabIndex; }
    const std::vector<TabEntry>& getTabOrder() const { return tabOrder; }

    // Shows or hides the soft keys, or the blank menu bar for a screen without soft keys.
    void hideShowSoftkey(int showCommand);

    // Forgets a control that is about to be deleted: every registry, the tab order, the focus,
    // the soft keys.
    void forgetControl(Control* control);

    Softkey* softkey = nullptr;       // the screen's soft keys, a control of its name table
    ScreenType screenType = SCREEN_NONE;

protected:
    // Finds the control's tab position; false (and -1) for null or absent.
    bool setTabIndex(Control* control);

private:
    // The screen's layout factory: a new layout for that orientation, null when it has none.
    virtual Layout* createLayout(OrientationType orientation) = 0;

    Control* focus = nullptr;
    unsigned nextZ = 0;
    OrientationType currentOrientation = ORIENTATION_NONE;
    std::array<std::unique_ptr<Layout>, slotCount> layoutSlots;
    std::array<std::unique_ptr<EventRegistry>, slotCount> registries;
    EventRegistry* registry = nullptr;
    std::vector<TabEntry> tabOrder;
    int tabIndex = 0;
};
