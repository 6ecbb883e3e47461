#pragma once

#include "Screen.h"
#include "SubscriptionItem.h"

#include <memory>
#include <string>
#include <vector>

// Lists the premium packages the user is subscribed to. Every visit asks the service for the
// list; a status text shows meanwhile and with the answer. Choosing a row opens the unsubscribe
// screen for that package.
class PremiumContentSubScreen : public Screen {
public:
    // requestStatus values.
    enum { REQUEST_NONE = 0, REQUEST_UNDER_WAY = 1, REQUEST_ANSWERED = 2 };

    PremiumContentSubScreen();

    // Makes the soft keys "Done" (back) and "Options".
    bool create() override;
    // Both ways forget the items. Entering asks the service for the list; when the request
    // cannot be sent the failure text shows at once. Leaving ends the visit's request status.
    void screenSwitch(bool entering, long data) override;

    std::string getScreenText() const { return screenText; }
    void setScreenText(const std::string& text) { screenText = text; }
    int getRequestStatus() const { return requestStatus; }
    void setRequestStatus(int status) { requestStatus = status; }
    // The items in the order of the answer; the screen keeps them.
    std::vector<const SubscriptionItem*> getSubscriptionItems() const;
    // Takes over the item; ignores null.
    void addSubItem(SubscriptionItem* item);
    // The first item of that package name, or null.
    const SubscriptionItem* getSubItem(const std::string& packageName) const;
    // The first item of that display name, or null.
    const SubscriptionItem* getSubItemByDisplayName(const std::string& displayName) const;
    void clearSubItems();
    // Counts the answers taken in; the layouts rebuild their rows when it changes.
    unsigned getAnswerCount() const { return answerCount; }

    // Service callbacks; each deletes the CallbackData it gets.
    static void onRequestSuccess(void* data);
    static void onRequestException(void* data);

    static constexpr const char* RETRIEVING = "Retrieving subscription information ...";
    static constexpr const char* CANNOT_RETRIEVE =
        "Cannot retrieve subscription at the moment. Please try again in a moment";

    static Screen* make() { return new PremiumContentSubScreen(); }

private:
    Layout* createLayout(OrientationType orientation) override;
    void answered(const std::string& text);

    std::string screenText;
    std::vector<std::unique_ptr<SubscriptionItem>> subscriptionItems;
    int requestStatus = REQUEST_NONE;
    unsigned answerCount = 0;
};
