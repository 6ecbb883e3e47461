#include "PremiumPurchaseScreenLayoutHandler.h"

#include "Events.h"
#include "PremiumPurchaseScreenLayout.h"

bool PremiumPurchaseScreenLayoutHandler::registerEvents()
{
    for (KeloEvent e : {EVENT_LEFT_PRESSED, EVENT_RIGHT_PRESSED, EVENT_SELECT_PRESSED, EVENT_TAP})
        (void)registerEvent(e, true);
    return true;
}

bool PremiumPurchaseScreenLayoutHandler::handleEvent(Event* event)
{
    auto* layout = dynamic_cast<PremiumPurchaseScreenLayout*>(control);
    if (!event || !layout)
        return false;
    if (layout->isPreviewAvailable() && event->type == EVENT_LEFT_PRESSED)
        layout->setFocus(0);
    else if (layout->isPreviewAvailable() && event->type == EVENT_RIGHT_PRESSED)
        layout->setFocus(1);
    (void)Events::postEvent(EVENT_RENDER);
    return false;
}
