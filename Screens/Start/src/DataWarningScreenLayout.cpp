/*
 * Describes the data warning as one table for four display sizes and ties its check box to the
 * screen's flag. The engine makes and draws the controls from the table; this class adds only the
 * copying of the state. Entering loads the box from the flag, and each complete render loads the
 * flag from the box, so the flag is up to date when "Continue" stores it.
 */
#include "DataWarningScreenLayout.h"

#include "CheckBox.h"
#include "CheckBoxHandler.h"
#include "DataWarningScreen.h"
#include "ScrollableHandler.h"

namespace {

EventHandler* scrollHandler(Screen&)
{
    return new ScrollableHandler();
}

EventHandler* boxHandler(Screen&)
{
    return new CheckBoxHandler();
}

LayoutTable makeTable()
{
    const LayoutRgb white{255, 255, 255};
    const LayoutRgb black{0, 0, 0};
    LayoutTable t;
    t.screen = "DataWarningScreen";
    // Each bySize list runs portrait, square, landscape, square 320. The area is lower than the
    // display: 320 - 268 = 52 in portrait, 240 - 188 = 52 in square and landscape, 320 - 250 = 70
    // in square 320.
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 250});
    t.background = black;
    // The scroller names the text row by its key and has the same rectangle at each size, so a
    // change to one place must be made in both rows.
    t.rows = {
        {.key = "title",
         .image = true,
         .at = bySize<LayoutPlace>({"DW Titlebar P", 0, 0, 0, 0, IMAGE_DATA_WARNING_TITLE_PORT},
                                   {"DW Titlebar S", 0, 0, 0, 0, IMAGE_DATA_WARNING_TITLE_PORT},
                                   {"DW Titlebar L", 0, 0, 0, 0, IMAGE_DATA_WARNING_TITLE_LAND},
                                   {"DW Titlebar S320", 0, 0, 0, 0, IMAGE_DATA_WARNING_TITLE_LAND})},
        {.key = "footer",
         .image = true,
         .at = bySize<LayoutPlace>({"DW Footer P", 0, 252, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"DW Footer S", 0, 172, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"DW Footer L", 0, 168, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE},
                                   {"DW Footer S320", 0, 230, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE})},
        {.key = "text",
         .type = CONTROL_TEXT_BOX,
         .at = bySize<LayoutPlace>({"DataWarningText P", 8, 45, 224, 182}, {"DataWarningText S", 8, 40, 224, 105},
                                   {"DataWarningText L", 8, 44, 304, 94}, {"DataWarningText S320", 8, 44, 304, 160}),
         .style = {.font = {"Verdana", 15, 0},
                   .textColor = white,
                   .background = black,
                   .placement = std::pair{VERTICAL_CENTER, HORIZONTAL_CENTER},
                   .multiLine = true,
                   .growsToText = true,
                   .text = "Press CONTINUE to allow this application to connect to the Pellix Veltrix Network."}},
        {.key = "scroller",
         .type = CONTROL_SCROLLABLE,
         .at = bySize<LayoutPlace>({"DataWarningScrollable P", 8, 45, 224, 182},
                                   {"DataWarningScrollable S", 8, 40, 224, 105},
                                   {"DataWarningScrollable L", 8, 44, 304, 94},
                                   {"DataWarningScrollable S320", 8, 44, 304, 160}),
         .handler = scrollHandler,
         .scrolls = "text",
         .step = 5},
        {.key = "checkBox",
         .type = CONTROL_CHECK_BOX,
         .at = bySize<LayoutPlace>({"DataWarningCheckBox P", 16, 215, 200, 25},
                                   {"DataWarningCheckBox S", 16, 130, 200, 25},
                                   {"DataWarningCheckBox L", 55, 130, 200, 25},
                                   {"DataWarningCheckBox S320", 55, 185, 200, 25}),
         .tabIndex = 0,
         .handler = boxHandler,
         .style = {.text = "Don't show this message again"},
         .states = {IMAGE_CHECK_BOX_UNCHECKED, IMAGE_CHECK_BOX_CHECKED}},
    };
    // These names must match the row keys. The check box comes last because its place overlaps the
    // text's: in portrait the text reaches down to 45 + 182 = 227, while the box begins at 215.
    t.draws = {{"title"}, {"footer"}, {"text"}, {"scroller"}, {"checkBox"}};
    return t;
}

} // namespace

// Built on the first call and then shared by the layouts of all four sizes, so it must stay
// unchanged.
const LayoutTable& DataWarningScreenLayout::table()
{
    static const LayoutTable t = makeTable();
    return t;
}

DataWarningScreenLayout::DataWarningScreenLayout(OrientationType size) : LayoutEngine(table(), size) {}

bool DataWarningScreenLayout::create()
{
    // The controls have to exist before the box can be looked up by its key.
    bool made = LayoutEngine::create();
    checkBox = find<CheckBox>("checkBox");
    return made;
}

int DataWarningScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<DataWarningScreen>();
    if (!owner)
        return -1;
    int delay = LayoutEngine::render(hdc, mask);
    // A negative result means that the drawing did not finish, and the flag then keeps its value.
    // Otherwise the box overwrites the flag, so a box not loaded on entering would wipe out the
    // stored choice.
    if (delay >= 0 && checkBox)
        owner->setNoWarning(checkBox->getState() == CHECKBOX_CHECKED);
    return delay;
}

void DataWarningScreenLayout::layoutSwitch(bool entering, bool)
{
    auto* owner = screenAs<DataWarningScreen>();
    // Nothing is copied on leaving, since the last complete render has already done it.
    if (!entering || !owner || !checkBox)
        return;
    checkBox->setState(owner->getNoWarning() ? CHECKBOX_CHECKED : CHECKBOX_UNCHECKED);
    owner->setFocus(checkBox);
}
