/*
 * Shows an alert with the button's name when the button is tapped or selected.
 */
#include "InteractiveButtonHandler.h"

#include "Button.h"
#include "Screen.h"
#include "Utils.h"

bool InteractiveButtonHandler::registerEvents()
{
    (void)registerEvent(EVENT_TAP);
    (void)registerEvent(EVENT_SELECT_PRESSED);
    return true;
}

bool InteractiveButtonHandler::handleEvent(Event* event)
{
    // The cast also gives null for a null control, so one test covers both cases.
    auto* button = dynamic_cast<Button*>(control);
    if (!event || !button || button->type != CONTROL_BUTTON)
        return false;
    Screen* screen = button->screen;
    // Select counts only while this button already has the focus.
    if (event->type == EVENT_SELECT_PRESSED && screen && screen->getFocus() == button) {
        Utils::KeloAlert(button->name, "Interactive Button Select", "ERROR");
        return true;
    }
    if (event->type == EVENT_TAP && screen &&
        button->isInBounds(static_cast<int>(event->getParam(0)), static_cast<int>(event->getParam(1)))) {
        // A tap moves the focus here first, so a following select press reaches the branch above.
        screen->setFocus(button);
        Utils::KeloAlert(button->name, "Interactive Button Tap", "ERROR");
        return true;
    }
    return false;
}
