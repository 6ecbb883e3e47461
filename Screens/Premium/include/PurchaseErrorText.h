#pragma once

#include <string>

// The texts a user sees when the service refuses a purchase or a cancellation, chosen by the
// refusal's error code from two tables; a code missing from its table gives the table's
// general text. The customer-care number and the carrier's web site that some texts embed are
// the settings PropertyManager::CUSTOMER_CARE_NUMBER and PropertyManager::CARRIER_WEB_SITE,
// read when the text is made.
class PurchaseErrorText {
public:
    // The purchase screen's text for a refused Subscribe request (701 to 705, else general).
    static std::string forSubscribe(int errorCode);
    // The unsubscribe screen's text for a refused Unsubscribe request (800, 802, 803, else general).
    static std::string forUnsubscribe(int errorCode);

    // The general texts of the two tables; also what a request that could not be sent shows.
    static const char* const SUBSCRIBE_GENERAL;
    static const char* const UNSUBSCRIBE_GENERAL;
    // What the screens say when they have no package to send a request for.
    static const char* const NO_PACKAGE_TO_BUY;
    static const char* const NO_PACKAGE_TO_CANCEL;
};
