/*
 * Lays out the settings screen's title, footer and two check boxes, and moves their states to and
 * from the screen. While create runs, each box made adds one to the screen's row count, which
 * limits how far the up and down keys can move the selection. Each render focuses the selected
 * box, draws, and then copies both box states into the screen's flags, which are what Done stores.
 * Entering a layout goes the other way and sets the boxes from the flags, so a change of size
 * keeps unsaved choices.
 */
#include "SettingsScreenLayout.h"

#include "CheckBox.h"
#include "CheckBoxHandler.h"
#include "SettingsScreen.h"
#include "SettingsScreenLayoutHandler.h"

namespace {

EventHandler* rowsHandler(Screen&)
{
    return new SettingsScreenLayoutHandler();
}

EventHandler* boxHandler(Screen&)
{
    return new CheckBoxHandler();
}

// Each check box made is one more row.
bool countRow(Control&, LayoutEngine& layout)
{
    auto* screen = layout.screenAs<SettingsScreen>();
    if (!screen)
        return false;
    // Runs as the setup step of both check box rows, so the count ends at 2 when both are made. It
    // relies on create having set it to 0 first.
    screen->setRowCount(screen->getRowCount() + 1);
    return true;
}

// Both boxes share everything but key, tab index, text and places. The setup step must stay in
// here, or a box would not be counted as a row.
LayoutRow checkBoxRow(const char* key, int tabIndex, const char* text, std::array<LayoutPlace, layoutSizes> at)
{
    return {.key = key,
            .type = CONTROL_CHECK_BOX,
            .at = at,
            .tabIndex = tabIndex,
            .handler = boxHandler,
            .style = {.text = text},
            .states = {IMAGE_CHECK_BOX_UNCHECKED, IMAGE_CHECK_BOX_CHECKED},
            .setup = countRow};
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "SettingsScreen";
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 250});
    t.background = LayoutRgb{0, 0, 0};
    t.layoutHandler = rowsHandler;
    t.rows = {
        {.key = "title",
         .image = true,
         .at = bySize<LayoutPlace>({"Settings Titlebar P", 0, 0, 0, 0, IMAGE_SETTINGS_TITLE_BAR_PORTRAIT},
                                   {"Settings Titlebar S", 0, 0, 0, 0, IMAGE_SETTINGS_TITLE_BAR_PORTRAIT},
                                   {"Settings Titlebar L", 0, 0, 0, 0, IMAGE_SETTINGS_TITLE_BAR_LANDSCAPE},
                                   {"Settings Titlebar S320", 0, 0, 0, 0, IMAGE_SETTINGS_TITLE_BAR_LANDSCAPE})},
        {.key = "footer",
         .image = true,
         .at = bySize<LayoutPlace>({"Settings Footer P", 0, 252, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"Settings Footer S", 0, 172, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"Settings Footer L", 0, 168, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE},
                                   {"Settings Footer S320", 0, 230, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE})},
        checkBoxRow("fullScreen", 0, "Always open application to full screen mode.",
                    bySize<LayoutPlace>({"Always Fullscreen P", 15, 55, 193, 25}, {"Always Fullscreen S", 15, 55, 193, 25},
                                        {"Always Fullscreen L", 10, 55, 286, 25},
                                        {"Always Fullscreen S320", 10, 55, 286, 25})),
        checkBoxRow("background", 1, "Continue playing content in the background when application is minimized.",
                    bySize<LayoutPlace>({"Allow Streaming P", 15, 110, 203, 27}, {"Allow Streaming S", 15, 110, 203, 27},
                                        {"Allow Streaming L", 10, 95, 270, 25},
                                        {"Allow Streaming S320", 10, 95, 270, 25})),
    };
    t.draws = {{"title"}, {"footer"}, {"fullScreen"}, {"background"}};
    return t;
}

CheckBoxState stateOf(bool on)
{
    return on ? CHECKBOX_CHECKED : CHECKBOX_UNCHECKED;
}

} // namespace

const LayoutTable& SettingsScreenLayout::table()
{
    static const LayoutTable t = makeTable();
    return t;
}

SettingsScreenLayout::SettingsScreenLayout(OrientationType size) : LayoutEngine(table(), size) {}

bool SettingsScreenLayout::create()
{
    auto* owner = screenAs<SettingsScreen>();
    if (!owner)
        return false;
    // The count belongs to the screen and outlives a layout. Without this reset a second layout
    // would raise it from 2 to 4, and Down could select rows that have no box.
    owner->setRowCount(0);
    bool made = LayoutEngine::create();
    // The position in this array is the selected row's number: row 0 is full screen and row 1 is
    // background. The order must match the tab indexes in the table.
    checkBoxes = {find<CheckBox>("fullScreen"), find<CheckBox>("background")};
    return made;
}

void SettingsScreenLayout::updateCheckBoxFocus()
{
    auto* owner = screenAs<SettingsScreen>();
    int row = owner ? owner->getSelectedRow() : -1;
    // A missing screen gives row -1, which fails the range test before the array or owner is used.
    // The 2 is the number of boxes in the array.
    if (row >= 0 && row < 2 && checkBoxes[static_cast<size_t>(row)])
        owner->setFocus(checkBoxes[static_cast<size_t>(row)]);
}

int SettingsScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<SettingsScreen>();
    if (!hdc || !owner)
        return -1;
    updateCheckBoxFocus();
    // When drawing fails the screen's flags keep their earlier values.
    if (LayoutEngine::render(hdc, mask) < 0)
        return -1;
    // The flags are copied only as a pair, so a layout lacking one box changes neither.
    if (checkBoxes[0] && checkBoxes[1]) {
        owner->setFullScreenFlag(checkBoxes[0]->getState() == CHECKBOX_CHECKED);
        owner->setBackgroundFlag(checkBoxes[1]->getState() == CHECKBOX_CHECKED);
    }
    return 0;
}

void SettingsScreenLayout::layoutSwitch(bool entering, bool)
{
    auto* owner = screenAs<SettingsScreen>();
    // Nothing needs saving on leaving, because render has already copied the states to the screen.
    if (!entering || !owner || !checkBoxes[0] || !checkBoxes[1])
        return;
    checkBoxes[0]->setState(stateOf(owner->getFullScreenFlag()));
    checkBoxes[1]->setState(stateOf(owner->getBackgroundFlag()));
}
