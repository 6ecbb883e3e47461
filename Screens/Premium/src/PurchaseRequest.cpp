/*
 * Queues a purchase request unless the caller's flag says that one is still running. The flag
 * stays true after SENT and nothing here clears it, so later calls return BUSY until other code
 * does.
 */
#include "PurchaseRequest.h"

#include "Events.h"
#include "Utils.h"

PurchaseRequest::Result PurchaseRequest::send(bool& inProgress, const std::string& packageName, QueueOperation queue,
                                              KeloService::ServiceCallback onSuccess,
                                              KeloService::ServiceCallback onException, void* screen,
                                              const char* noPackageText, const char* refusedText)
{
    if (inProgress)
        return BUSY;
    if (packageName.empty()) {
        Utils::KeloAlert(noPackageText, CAPTION, "ERROR");
        return NO_PACKAGE;
    }
    // Set before queueing: the answer may come back through the message loop at any later point.
    inProgress = true;
    // A refused request gets no answer to wait for, so the flag must drop here or the next try
    // would be BUSY.
    if (!queue(packageName, onSuccess, screen, onException, screen)) {
        inProgress = false;
        Utils::KeloAlert(refusedText, CAPTION, "ERROR");
        return REFUSED;
    }
    Events::postEvent(EVENT_RENDER);
    return SENT;
}
