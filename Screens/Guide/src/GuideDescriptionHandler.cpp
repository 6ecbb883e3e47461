/*
 * Puts the description of the guide view carried by an event into the attached text box, then asks
 * for a render. Events of another type, or without a guide view, are left unconsumed.
 */
#include "GuideDescriptionHandler.h"

#include "Events.h"
#include "GuideView.h"
#include "TextBox.h"

bool GuideDescriptionHandler::registerEvents()
{
    (void)registerEvent(EVENT_GUIDE_DESCRIPTION);
    return true;
}

bool GuideDescriptionHandler::handleEvent(Event* event)
{
    if (!event || !control || event->type != EVENT_GUIDE_DESCRIPTION || control->type != CONTROL_TEXT_BOX)
        return false;
    // The parameter holds a Control pointer as a number, so its type is checked before the
    // downcast.
    auto* view = reinterpret_cast<Control*>(event->getParam(0));
    if (!view || view->type != CONTROL_GUIDE_VIEW)
        return false;
    static_cast<TextBox*>(control)->setText(static_cast<GuideView*>(view)->getDescription());
    (void)Events::postEvent(EVENT_RENDER, -1);
    return true;
}
