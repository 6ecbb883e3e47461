#include "EventHandler.h"

#include "Control.h"
#include "GlobalEventRegistry.h"
#include "Screen.h"

bool EventHandler::registerEvent(KeloEvent event, bool monitor)
{
    if (!control)
        return false;
    if (Screen* screen = control->screen)
        return screen->registerEvent(event, control, monitor);
    control->fGlobal = true;
    return GlobalEventRegistry::registerEvent(event, control, monitor);
}
