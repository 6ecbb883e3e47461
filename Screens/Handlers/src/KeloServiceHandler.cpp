/*
 * Passes the completion or failure of a request on to the service that this handler is attached
 * to.
 */
#include "KeloServiceHandler.h"

#include "KeloService.h"

bool KeloServiceHandler::registerEvents() {
    // Both results are stored before they are combined, so a failed first registration does not
    // skip the second.
    const bool complete = registerEvent(EVENT_REQUEST_COMPLETE);
    const bool failed = registerEvent(EVENT_REQUEST_FAILED);
    return complete && failed;
}

bool KeloServiceHandler::handleEvent(Event* event) {
    auto* service = dynamic_cast<KeloService*>(control);
    if (event == nullptr || service == nullptr) {
        return false;
    }
    switch (event->type) {
    case EVENT_REQUEST_COMPLETE:
        service->handleRequestComplete();
        return true;
    case EVENT_REQUEST_FAILED:
        service->handleRequestFailed();
        return true;
    default:
        return false;
    }
}
