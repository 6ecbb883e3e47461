#include "Container.h"

#include "Layout.h"
#include "Screen.h"

#include <algorithm>

Container::Container() : Container(0, 0) {}

Container::Container(int width, int height) : Control(width, height)
{
    type = CONTROL_CONTAINER;
}

Container::~Container()
{
    deleteLayouts();
}

int Container::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (fFillBackground)
        hdc->fillRect({x, y, x + width, y + height},
                      hBackgroundBrush ? hBackgroundBrush.get() : &plat::Brush::stock(plat::Brush::Stock::White));
    int longest = 0;
    for (Layout* layout : layouts) {
        int delay = layout->renderControl(hdc, mask);
        if (delay < 0)
            return -1;
        longest = std::max(longest, delay);
    }
    return longest;
}

bool Container::addControl(Control* control)
{
    if (!control)
        return false;
    control->parent = this;
    Control* owner = getScreen();
    if (!owner)
        return false;
    control->screen = static_cast<Screen*>(owner);
    if (control->name.empty())
        return false;
    Control* previous = controls.getControl(control->name);
    if (previous && previous != control)
        detach(previous);
    return controls.addControl(control);
}

Control* Container::getControl(const std::string& name) const
{
    return name.empty() ? nullptr : controls.getControl(name);
}

bool Container::freeControl(const std::string& name)
{
    Control* control = getControl(name);
    if (!control)
        return false;
    detach(control);
    return controls.freeControl(name);
}

void Container::detach(Control* control)
{
    if (control->type == CONTROL_SCREEN)
        return;
    if (auto* inner = dynamic_cast<Container*>(control))
        for (Control* child : inner->controls.controls())
            inner->detach(child);
    if (control->screen)
        control->screen->forgetControl(control);
}

int Container::renderControl(const std::string& name, int px, int py, plat::DeviceContext* hdc, unsigned long mask,
                             int acc)
{
    if (!hdc)
        return -1;
    Control* control = getControl(name);
    if (!control)
        return -1;
    control->setPosition(px, py, false);
    int delay = control->renderControl(hdc, mask);
    return delay < 0 ? -1 : std::max(acc, delay);
}

int Container::renderControl(const std::string& name, plat::DeviceContext* hdc, unsigned long mask, int acc)
{
    if (!hdc)
        return -1;
    Control* control = getControl(name);
    if (!control)
        return -1;
    int delay = control->renderControl(hdc, mask);
    return delay < 0 ? -1 : std::max(acc, delay);
}

void Container::setBackgroundColor(uint8_t red, uint8_t green, uint8_t blue)
{
    hBackgroundBrush = std::make_unique<plat::Brush>(plat::rgb(red, green, blue));
}

std::optional<plat::Color> Container::getBackgroundColor() const
{
    if (!hBackgroundBrush)
        return std::nullopt;
    return hBackgroundBrush->color();
}

bool Container::addLayout(Layout* layout)
{
    if (!layout)
        return false;
    layout->container = this;
    layout->index = layoutCount;
    Control* owner = getScreen();
    if (!owner)
        return false;
    layout->screen = static_cast<Screen*>(owner);
    layouts.push_back(layout);
    ++layoutCount;
    if (!layout->fCreated) {
        if (!layout->create())
            return false;
        layout->fCreated = true;
    }
    return true;
}

Layout* Container::getLayout(int index) const
{
    if (index < 0 || index >= static_cast<int>(layouts.size()))
        return nullptr;
    return layouts[static_cast<size_t>(index)];
}

void Container::clearLayouts()
{
    layouts.clear();
}

void Container::deleteLayouts()
{
    auto listed = std::move(layouts);
    layouts.clear();
    for (Layout* layout : listed)
        delete layout;
}
