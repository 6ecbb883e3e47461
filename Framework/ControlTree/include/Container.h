#pragma once

#include "Control.h"
#include "HashTable.h"
#include "plat/Color.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Layout;

// A control that owns named child controls and a list of layouts. It draws only its layouts, on
// an optional background fill; layouts draw the controls by name through renderControl.
class Container : public Control {
public:
    Container();
    Container(int width, int height);
    // Deletes the layouts still listed, then the controls of the name table (screens excepted).
    ~Container() override;

    // Fills the background when asked to, then renders each layout; -1 when one fails,
    // otherwise the largest delay.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    // Adopts the control under its name. False for null, for an empty name, or when this
    // container belongs to no screen (the parent is then set but the control not kept).
    // A different control already under that name is unsubscribed and deleted.
    [[nodiscard]] bool addControl(Control* control);
    Control* getControl(const std::string& name) const;
    // Unsubscribes the control (and any controls it contains) from the screen, drops it from
    // the tab order and the focus, and deletes it; false when the name is absent.
    bool freeControl(const std::string& name);

    // Moves the named control to (x, y) relative to its parent and renders it: -1 when it fails
    // or does not exist, otherwise the larger of acc and its delay.
    int renderControl(const std::string& name, int x, int y, plat::DeviceContext* hdc, unsigned long mask, int acc);
    // The same without moving it.
    int renderControl(const std::string& name, plat::DeviceContext* hdc, unsigned long mask, int acc);
    using Control::renderControl;

    void setBackgroundColor(uint8_t red, uint8_t green, uint8_t blue);
    // The colour set by setBackgroundColor; none before.
    std::optional<plat::Color> getBackgroundColor() const;

    // Adds the layout, tells it its container, index and screen, and creates it when it has not
    // been created. False for null, without a screen, or when its create fails (it stays listed).
    bool addLayout(Layout* layout);
    Layout* getLayout(int index) const;
    // Empties the list of layouts without deleting them.
    void clearLayouts();
    // Deletes every listed layout.
    void deleteLayouts();

    const HashTable& getControls() const { return controls; }

protected:
    // Removes a control leaving the name table from its screen: registries, tab order, focus,
    // soft keys; nested containers take their own controls along.
    void detach(Control* control);

    HashTable controls;
    int layoutCount = 0;
    std::vector<Layout*> layouts;
    std::unique_ptr<plat::Brush> hBackgroundBrush; // none: the stock white brush
    bool fFillBackground = false;
};
