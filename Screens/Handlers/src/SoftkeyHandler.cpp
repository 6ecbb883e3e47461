/*
 * Passes a softkey command to the softkey control and logs the label of the chosen item.
 */
#include "SoftkeyHandler.h"

#include "Logging.h"
#include "Softkey.h"

bool SoftkeyHandler::registerEvents()
{
    (void)registerEvent(EVENT_COMMAND);
    return true;
}

bool SoftkeyHandler::handleEvent(Event* event)
{
    auto* softkey = dynamic_cast<Softkey*>(control);
    if (!event || !softkey || event->type != EVENT_COMMAND)
        return false;
    // Only the low 16 bits name the command: 0x00010065 gives 0x65, which is 101.
    int command = static_cast<int>(event->getParam(0) & 0xFFFF);
    (void)softkey->handleItemSelected(command);
    Logging::logMsoTVAppCommandFired(softkey->getMenuItemLabel(command));
    return true;
}
