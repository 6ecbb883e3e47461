/*
 * Defines the two program-wide purchase outcomes, one for each request direction.
 */
#include "PurchaseOutcome.h"

PurchaseOutcome subscribeOutcome;
PurchaseOutcome unsubscribeOutcome;
