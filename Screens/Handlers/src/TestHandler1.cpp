/*
 * Shows an alert with a fixed text when its control is tapped; unlike a select press, this needs
 * no focus.
 */
#include "TestHandler1.h"

#include "Control.h"
#include "Utils.h"

#include <utility>

// The parameter hides the member, so the inner name is the argument being moved from.
TestHandler1::TestHandler1(std::string text) : text(std::move(text)) {}

bool TestHandler1::registerEvents()
{
    (void)registerEvent(EVENT_TAP);
    return true;
}

bool TestHandler1::handleEvent(Event* event)
{
    if (!event || !control || event->type != EVENT_TAP ||
        !control->isInBounds(static_cast<int>(event->getParam(0)), static_cast<int>(event->getParam(1))))
        return false;
    Utils::KeloAlert(text, caption, "ERROR");
    return true;
}
