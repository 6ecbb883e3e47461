/*
 * Checks whether a select or tap concerns the attached button, logs the command and runs the
 * stored action. The constructors only fill in that action; nothing runs until an event arrives.
 */
#include "ButtonHandler.h"

#include "Control.h"
#include "Logging.h"
#include "Screen.h"

ButtonHandler::ButtonHandler(ButtonAction kind, intptr_t target, intptr_t argument)
{
    action.action = kind;
    action.target = target;
    action.argument = argument;
}

ButtonHandler::ButtonHandler(CallbackFunction function, void* data)
{
    action.action = BUTTON_CALLBACK;
    action.function = function;
    action.data = data;
}

bool ButtonHandler::registerEvents()
{
    (void)registerEvent(EVENT_TAP);
    (void)registerEvent(EVENT_SELECT_PRESSED);
    return true;
}

bool ButtonHandler::concernsButton(const Event& event) const
{
    Screen* screen = control->screen;
    if (event.type == EVENT_SELECT_PRESSED)
        return screen && screen->getFocus() == control;
    if (event.type != EVENT_TAP || !screen)
        return false;
    if (!control->isInBounds(static_cast<int>(event.getParam(0)), static_cast<int>(event.getParam(1))))
        return false;
    // The focus moves during the check, so a tap changes it even when the action is none or fails.
    screen->setFocus(control);
    return true;
}

bool ButtonHandler::handleEvent(Event* event)
{
    if (!event || !control || control->type != CONTROL_BUTTON || !concernsButton(*event))
        return false;
    // Consumed, but not logged.
    if (action.action == BUTTON_NONE)
        return true;
    Logging::logMsoTVAppCommandFired(control->name);
    // A failed action returns false, leaving the event unconsumed although the command is already
    // logged.
    return action.run();
}
