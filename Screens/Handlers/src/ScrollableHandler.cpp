/*
 * Turns the four direction keys into scroll steps of a scrollable control, using a table that
 * pairs each key with its axis and move.
 */
#include "ScrollableHandler.h"

#include "Events.h"
#include "Scrollable.h"

bool ScrollableHandler::registerEvents()
{
    for (KeloEvent e : {EVENT_LEFT_PRESSED, EVENT_RIGHT_PRESSED, EVENT_UP_PRESSED, EVENT_DOWN_PRESSED})
        (void)registerEvent(e);
    return true;
}

bool ScrollableHandler::handleEvent(Event* event)
{
    if (!event || !control || control->type != CONTROL_SCROLLABLE)
        return false;
    auto* scroller = static_cast<Scrollable*>(control);
    struct Step {
        KeloEvent event;
        bool vertical;
        void (Scrollable::*move)();
    };
    static constexpr Step steps[] = {
        {EVENT_LEFT_PRESSED, false, &Scrollable::left},
        {EVENT_RIGHT_PRESSED, false, &Scrollable::right},
        {EVENT_UP_PRESSED, true, &Scrollable::up},
        {EVENT_DOWN_PRESSED, true, &Scrollable::down},
    };
    // The first row with the event's type decides the outcome. If the control has no scroll for
    // that axis, the result is false, nothing moves and no redraw is posted; up, for example,
    // needs getVScroll to give a value that tests true.
    for (const Step& step : steps) {
        if (step.event != event->type)
            continue;
        if (!(step.vertical ? scroller->getVScroll() : scroller->getHScroll()))
            return false;
        (scroller->*step.move)();
        (void)Events::postEvent(EVENT_RENDER, -1);
        return true;
    }
    return false;
}
