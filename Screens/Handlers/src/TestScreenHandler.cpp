/*
 * Moves the focus of a screen back or forward with the left and right keys and asks for a redraw;
 * registerEvents itself registers nothing.
 */
#include "TestScreenHandler.h"

#include "Events.h"
#include "Screen.h"

bool TestScreenHandler::registerEvents()
{
    return true;
}

bool TestScreenHandler::handleEvent(Event* event)
{
    auto* screen = dynamic_cast<Screen*>(control);
    if (!event || !screen)
        return false;
    if (event->type == EVENT_LEFT_PRESSED)
        screen->tabBack();
    else if (event->type == EVENT_RIGHT_PRESSED)
        screen->tabForward();
    else
        return false;
    (void)Events::postEvent(EVENT_RENDER, -1);
    return true;
}
