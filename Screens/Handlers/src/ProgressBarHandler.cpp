/*
 * Sets a progress bar to the first parameter of a progress event and asks for a redraw; the number
 * is passed on without a range check here.
 */
#include "ProgressBarHandler.h"

#include "Events.h"
#include "ProgressBar.h"

bool ProgressBarHandler::registerEvents()
{
    (void)registerEvent(EVENT_PROGRESS);
    return true;
}

bool ProgressBarHandler::handleEvent(Event* event)
{
    if (!event || !control || control->type != CONTROL_PROGRESS_BAR || event->type != EVENT_PROGRESS)
        return false;
    static_cast<ProgressBar*>(control)->setPercent(static_cast<int>(event->getParam(0)));
    (void)Events::postEvent(EVENT_RENDER, -1);
    return true;
}
