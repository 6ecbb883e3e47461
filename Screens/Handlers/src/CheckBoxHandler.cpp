/*
 * Toggles a check box when it is tapped or when select is pressed while it has the focus, then
 * runs the action given at construction. A handler carries either a target and argument or a
 * callback with its data, depending on the constructor used.
 */
#include "CheckBoxHandler.h"

#include "CheckBox.h"
#include "Events.h"
#include "Screen.h"

CheckBoxHandler::CheckBoxHandler(CheckBoxAction kind, intptr_t target, intptr_t argument)
{
    action.action = kind;
    action.target = target;
    action.argument = argument;
}

CheckBoxHandler::CheckBoxHandler(CallbackFunction function, void* data)
{
    action.action = CHECKBOX_ACTION_CALLBACK;
    action.function = function;
    action.data = data;
}

bool CheckBoxHandler::registerEvents()
{
    (void)registerEvent(EVENT_TAP);
    (void)registerEvent(EVENT_SELECT_PRESSED);
    return true;
}

bool CheckBoxHandler::concernsBox(const Event& event) const
{
    // Select carries no position, so the focus decides; a tap is matched by its x and y
    // parameters.
    if (event.type == EVENT_SELECT_PRESSED)
        return control->screen && control->screen->getFocus() == control;
    return event.type == EVENT_TAP &&
           control->isInBounds(static_cast<int>(event.getParam(0)), static_cast<int>(event.getParam(1)));
}

bool CheckBoxHandler::handleEvent(Event* event)
{
    if (!event || !control || control->type != CONTROL_CHECK_BOX || !concernsBox(*event))
        return false;
    auto* box = static_cast<CheckBox*>(control);
    // A state other than checked becomes checked.
    box->setState(box->getState() == CHECKBOX_CHECKED ? CHECKBOX_UNCHECKED : CHECKBOX_CHECKED);
    (void)Events::postEvent(EVENT_RENDER, -1);
    // With no action the toggle alone counts as handled; otherwise the result is that of the
    // action, which runs after the new state is set.
    if (action.action == CHECKBOX_ACTION_NONE)
        return true;
    return action.run();
}
