#pragma once

#include "KeloService.h"

#include <string>

// Sends a purchase screen's Subscribe or Unsubscribe request, one at a time: while one is under
// way a press does nothing, no request leaves without a package name, and a request the
// service client refuses to queue leaves the screen ready for the next press.
class PurchaseRequest {
public:
    enum Result {
        SENT,       // queued; inProgress is set and a render asked for
        BUSY,       // a request is under way already; nothing sent
        NO_PACKAGE, // no package name; nothing sent, the user told noPackageText
        REFUSED,    // the service client did not queue it; inProgress cleared, the user told refusedText
    };

    // The queue operation of the request (KeloService::queueSubscribeRequest or
    // KeloService::queueUnsubscribeRequest).
    using QueueOperation = bool (*)(std::string packageName, KeloService::ServiceCallback onSuccess,
                                    void* successData, KeloService::ServiceCallback onException,
                                    void* exceptionData);

    // Sends the request for packageName with the screen as the datum of both callbacks.
    // inProgress is the screen's own request-in-progress flag.
    static Result send(bool& inProgress, const std::string& packageName, QueueOperation queue,
                       KeloService::ServiceCallback onSuccess, KeloService::ServiceCallback onException,
                       void* screen, const char* noPackageText, const char* refusedText);

    // The caption of the boxes that tell the user why nothing was sent.
    static constexpr const char* CAPTION = "Zorvetta";
};
