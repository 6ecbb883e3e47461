/*
 * Turns the error code of a failed purchase or cancellation into a message text. Two tables, one
 * for each direction, go through the same lookup, and each public function pairs its table with
 * its own general text for codes the table does not hold. A refusal is kept in pieces because its
 * sentence may have a property in the middle, which is read anew at each call.
 */
#include "PurchaseErrorText.h"

#include "PropertyManager.h"

#include <span>

namespace {

// One refusal: the text before the embedded setting, the setting (null for none) and the text after it.
struct Refusal {
    int code;
    const char* before;
    const char* setting;
    const char* after;
};

// Rows are found by code, so their order is free, but of two rows with the same code only the
// first would show. The after text must not be null even when there is nothing to add, since
// textFor appends it to a std::string; only the setting may be null.
const Refusal subscribeRefusals[] = {
    {701,
     "701 Purchase Declined: This purchase would put you over your account spending limit.If you are the person "
     "responsible for paying this account, please make a payment on your account or, you can call us at ",
     PropertyManager::CUSTOMER_CARE_NUMBER, " to have the problem corrected."},
    {702, "702 Purchase Declined: This phone number is not authorized for premium service purchases. Log into ",
     PropertyManager::CARRIER_WEB_SITE,
     " and select My Personal Information and Authorize Content Catalog Purchases."},
    {703,
     "703 Purchase Declined: We are sorry, but your Quorin Service is currently disabled. If you are the person "
     "responsible for paying this account, please pay your current invoice. Or, you can call us at ",
     PropertyManager::CUSTOMER_CARE_NUMBER, " to have the problem corrected."},
    {704,
     "704 Unable to process request: Application error. We regret this inconvenience. Please try again later.",
     nullptr, ""},
    {705, "705 Unable to process request: This product version is not available for purchase on this device.",
     nullptr, ""},
};

const Refusal unsubscribeRefusals[] = {
    {800, "800 License is inactive", nullptr, ""},
    {802, "802 License does not exist", nullptr, ""},
    {803, "803 Unable to process request", nullptr, ""},
};

// Code 702 gives the row's first text, the current value of CARRIER_WEB_SITE and the row's last
// text; code 999 matches no row and gives the general text unchanged.
std::string textFor(std::span<const Refusal> table, int code, const char* general)
{
    for (const Refusal& r : table) {
        if (r.code == code)
            return std::string(r.before) + (r.setting ? PropertyManager::getProperty(r.setting) : "") + r.after;
    }
    return general;
}

} // namespace

const char* const PurchaseErrorText::SUBSCRIBE_GENERAL =
    "Sorry! Your subscription request cannot be completed at this moment. Please try again at a later time.";
const char* const PurchaseErrorText::UNSUBSCRIBE_GENERAL =
    "Sorry! Your unsubscription request cannot be completed at this moment. Please try again at a later time.";
const char* const PurchaseErrorText::NO_PACKAGE_TO_BUY =
    "No package is known for this channel, so nothing was bought. Please choose the channel in the guide again.";
const char* const PurchaseErrorText::NO_PACKAGE_TO_CANCEL =
    "No package is known for this subscription, so nothing was cancelled. Please choose it in the list again.";

std::string PurchaseErrorText::forSubscribe(int errorCode)
{
    return textFor(subscribeRefusals, errorCode, SUBSCRIBE_GENERAL);
}

std::string PurchaseErrorText::forUnsubscribe(int errorCode)
{
    return textFor(unsubscribeRefusals, errorCode, UNSUBSCRIBE_GENERAL);
}
