#pragma once

#include <string>

// How a subscribe or unsubscribe request ended.
enum OutcomeStatus {
    OUTCOME_FAILED = 1,
    OUTCOME_SUBSCRIBED = 2,
    OUTCOME_UNSUBSCRIBED = 3,
};

// The outcome of a subscribe or unsubscribe request, as the confirmation screen shows it.
struct PurchaseOutcome {
    std::string displayName; // the package's display name
    std::string message;     // the error text to show; empty unless the request failed
    int status = 0;          // an OutcomeStatus; 0 while nothing was asked
};

// The two process-wide records, both empty at start. The purchase screen's callbacks write
// only the first, the unsubscribe screen's only the second; the confirmation screen reads the
// one whose address it is given and never frees it.
extern PurchaseOutcome subscribeOutcome;
extern PurchaseOutcome unsubscribeOutcome;
