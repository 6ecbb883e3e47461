/*
 * Builds and draws a screen's controls for one display size from a LayoutTable. Creation walks the
 * rows in order: each control is made in the container, styled by a function chosen from its type,
 * and then given to the row's setup step. Drawing walks the draw list instead and finds the
 * controls again by name through the container, so the names in the table tie the two halves
 * together. The container and screen must be set before either half can work.
 */
#include "LayoutEngine.h"

#include "Button.h"
#include "CheckBox.h"
#include "Container.h"
#include "EventHandler.h"
#include "Image.h"
#include "ListBox.h"
#include "Screen.h"
#include "Scrollable.h"
#include "TextBox.h"

namespace {

// What the row's data says about each kind of widget, applied right after it is made.
using Styler = bool (*)(Control& control, const LayoutRow& row, const LayoutPlace& place, LayoutEngine& layout);

// Only the font can fail here. Parts left empty in the style keep the control's own values, but
// the line mode is set every time, also to false.
bool styleTextBox(Control& control, const LayoutRow& row, const LayoutPlace&, LayoutEngine&)
{
    auto& box = static_cast<TextBox&>(control);
    const LayoutStyle& s = row.style;
    if (s.font.face && !box.setFont(s.font.face, s.font.height, s.font.style))
        return false;
    if (s.placement)
        box.setPlacement(s.placement->first, s.placement->second);
    if (s.textColor)
        box.setTextColor(s.textColor->red, s.textColor->green, s.textColor->blue);
    if (s.background)
        box.setBkColor(s.background->red, s.background->green, s.background->blue, true);
    box.useMultipleLines(s.multiLine);
    if (s.growsToText)
        box.setScrollable(true, false);
    if (s.text)
        box.setText(s.text);
    return true;
}

bool styleCheckBox(Control& control, const LayoutRow& row, const LayoutPlace&, LayoutEngine&)
{
    auto& box = static_cast<CheckBox&>(control);
    const LayoutStyle& s = row.style;
    if (s.font.face && !box.setFont(s.font.face, s.font.height, s.font.style))
        return false;
    if (s.textColor)
        box.setColor(s.textColor->red, s.textColor->green, s.textColor->blue);
    if (s.background)
        box.setBkColor(s.background->red, s.background->green, s.background->blue, true);
    // The index doubles as the state, so the first picture is for unchecked and the second for
    // checked. A noImage entry is skipped.
    for (int state = 0; state < 2; ++state)
        if (row.states[static_cast<size_t>(state)] != noImage &&
            !box.setImage(static_cast<CheckBoxState>(state), row.states[static_cast<size_t>(state)]))
            return false;
    if (s.text)
        box.setText(s.text);
    return true;
}

bool styleListBox(Control& control, const LayoutRow& row, const LayoutPlace& place, LayoutEngine&)
{
    auto& list = static_cast<ListBox&>(control);
    const LayoutStyle& s = row.style;
    if (s.placement)
        list.setPlacement(s.placement->first, s.placement->second);
    // For a list, the picture of the place is the highlight, so it can differ by size.
    if (place.image != noImage && !list.setHlImage(place.image))
        return false;
    if (s.font.face && !list.setFont(s.font.face, s.font.height, s.font.style))
        return false;
    if (s.textColor)
        list.setTextColor(s.textColor->red, s.textColor->green, s.textColor->blue);
    return true;
}

bool styleButton(Control& control, const LayoutRow&, const LayoutPlace& place, LayoutEngine&)
{
    auto& button = static_cast<Button&>(control);
    // The same picture serves the normal and the focused look; without one the button is left as
    // made.
    return place.image == noImage || (button.setImage(place.image) && button.setFocusedImage(place.image));
}

bool styleScrollable(Control& control, const LayoutRow& row, const LayoutPlace&, LayoutEngine& layout)
{
    auto& scroller = static_cast<Scrollable&>(control);
    // The child is looked up among the controls already made, so its row must stand above the
    // scroller's in the table.
    if (row.scrolls && !scroller.setControl(layout.find(row.scrolls)))
        return false;
    // One number sets both axes, and 0 or less leaves the scroller's own steps.
    return row.step <= 0 || (scroller.setVStep(row.step) && scroller.setHStep(row.step));
}

struct KindStyle {
    ControlType type;
    Styler style;
};

// A new kind of styled control needs its row here; types that are not listed are made without
// styling, and their style data has no effect.
constexpr KindStyle styles[] = {
    {CONTROL_TEXT_BOX, styleTextBox}, {CONTROL_CHECK_BOX, styleCheckBox}, {CONTROL_LIST_BOX, styleListBox},
    {CONTROL_BUTTON, styleButton},    {CONTROL_SCROLLABLE, styleScrollable},
};

Styler stylerOf(ControlType type)
{
    for (const KindStyle& k : styles)
        if (k.type == type)
            return k.style;
    return nullptr;
}

} // namespace

// The base is initialised before the members, so the names here mean the parameters. A size the
// table lacks gives a 0 x 0 layout, which create then refuses.
LayoutEngine::LayoutEngine(const LayoutTable& table, OrientationType size)
    : Layout(table.hasSize(size) ? table.area[static_cast<size_t>(size)].width : 0,
             table.hasSize(size) ? table.area[static_cast<size_t>(size)].height : 0),
      table(table), size(size)
{
}

bool LayoutEngine::create()
{
    if (!container || !screen || !table.hasSize(size))
        return false;
    if (table.layoutHandler) {
        // The handler must point back at this layout before it is installed. A factory may return
        // null, and then setEventHandler decides whether creation goes on.
        EventHandler* handler = table.layoutHandler(*screen);
        if (handler)
            handler->control = this;
        if (!setEventHandler(handler))
            return false;
    }
    if (table.background)
        container->setBackgroundColor(table.background->red, table.background->green, table.background->blue);
    // Rows without a name at this size are skipped and are no failure. Table order matters, since
    // a row's styler or setup can look up only the controls made before it.
    for (const LayoutRow& row : table.rows)
        if (row.at[static_cast<size_t>(size)].name && !makeRow(row))
            return false;
    return true;
}

bool LayoutEngine::makeRow(const LayoutRow& row)
{
    const LayoutPlace& place = row.at[static_cast<size_t>(size)];
    // The factory runs once for each row made, so controls do not share a handler unless the
    // factory itself returns the same one.
    EventHandler* handler = row.handler ? row.handler(*screen) : nullptr;
    Control* made = nullptr;
    if (row.image) {
        // The picture's natural size is used, so the place's width and height are ignored. A place
        // of (0, 0) means the image is not moved.
        made = Control::createImage(place.image, place.name, container, handler);
        if (made && (place.x != 0 || place.y != 0))
            made->setPosition(place.x, place.y, false);
    } else if (row.make) {
        made = row.make(place, *this, handler);
    } else {
        made = Control::createControl(row.type, place.name, place.x, place.y, place.width, place.height, container,
                                      handler, row.tabIndex);
    }
    if (!made)
        return false;
    // Controls from a row's own make function are styled too. The stylers cast without a check, so
    // such a control must really be of the class its row type stands for.
    if (Styler style = stylerOf(row.type); style && !row.image && !style(*made, row, place, *this))
        return false;
    // Setup comes last and so sees a styled control and can override what the table set.
    return !row.setup || row.setup(*made, *this);
}

int LayoutEngine::render(plat::DeviceContext* hdc, unsigned long mask)
{
    if (!hdc || !container || !screen)
        return -1;
    // The running delay goes into every draw call and is replaced by the result; a negative result
    // stops the drawing, and the steps after it are not drawn.
    int delay = 0;
    for (const LayoutDraw& step : table.draws) {
        if (!drawnHere(step))
            continue;
        std::string name = nameOf(step.key);
        const LayoutRow* row = table.row(step.key);
        if (!row)
            return -1;
        // A positioned step draws at the table's coordinates for this size, which undoes any move
        // since the last drawing; other steps draw the control where it is.
        if (step.positioned) {
            const LayoutPlace& place = row->at[static_cast<size_t>(size)];
            delay = container->renderControl(name, place.x, place.y, hdc, mask, delay);
        } else {
            delay = container->renderControl(name, hdc, mask, delay);
        }
        if (delay < 0)
            return -1;
    }
    return delay;
}

void LayoutEngine::layoutSwitch(bool entering, bool)
{
    // Leaving the layout changes nothing here. If the focus row has no control at this size, the
    // focus stays where it was.
    if (!entering || !table.focusOnEntering || !screen)
        return;
    if (Control* control = find(table.focusOnEntering))
        screen->setFocus(control);
}

bool LayoutEngine::drawnHere(const LayoutDraw& step) const
{
    // Size is tested before the condition, so a condition is not called at sizes its step
    // excludes. With sizes 5 (bits 0 and 2), a step is drawn at 240x320 and 320x240 only.
    if (step.sizes != 0 && (step.sizes & layoutSizeBit(size)) == 0)
        return false;
    return !step.when || step.when(*this);
}

std::string LayoutEngine::nameOf(const char* key) const
{
    const LayoutRow* row = table.row(key);
    // The size is used as an array index, so a value outside the table must stop here.
    if (!row || size < 0 || size >= layoutSizes)
        return {};
    const char* name = row->at[static_cast<size_t>(size)].name;
    return name ? name : "";
}

Control* LayoutEngine::find(const char* key) const
{
    std::string name = nameOf(key);
    // An empty name means that the row has no control here, and the container is not asked.
    return name.empty() || !container ? nullptr : container->getControl(name);
}
