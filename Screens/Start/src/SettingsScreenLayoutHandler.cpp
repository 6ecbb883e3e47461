/*
 * Moves the settings screen's selected row with the up and down keys and asks for a render, during
 * which the layout focuses the matching check box.
 */
#include "SettingsScreenLayoutHandler.h"

#include "Control.h"
#include "Events.h"
#include "SettingsScreen.h"

bool SettingsScreenLayoutHandler::registerEvents()
{
    (void)registerEvent(EVENT_UP_PRESSED, true);
    (void)registerEvent(EVENT_DOWN_PRESSED, true);
    return true;
}

bool SettingsScreenLayoutHandler::handleEvent(Event* event)
{
    if (!event || !control)
        return false;
    auto* screen = dynamic_cast<SettingsScreen*>(control->screen);
    if (!screen)
        return false;
    int row = screen->getSelectedRow();
    // The selection stops at both ends: with 2 rows, Down moves 0 to 1, and Down on 1 returns
    // false without a render.
    if (event->type == EVENT_UP_PRESSED && row > 0)
        screen->setSelectedRow(row - 1);
    else if (event->type == EVENT_DOWN_PRESSED && row < screen->getRowCount() - 1)
        screen->setSelectedRow(row + 1);
    else
        return false;
    (void)Events::postEvent(EVENT_RENDER, -1);
    return true;
}
