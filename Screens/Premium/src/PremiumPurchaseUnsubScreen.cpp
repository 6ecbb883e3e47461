#include "PremiumPurchaseUnsubScreen.h"

#include "CallbackData.h"
#include "Events.h"
#include "ExceptionType.h"
#include "Guide.h"
#include "Logging.h"
#include "PremiumPurchaseUnsubScreenLayout.h"
#include "PurchaseErrorText.h"
#include "PurchaseOutcome.h"
#include "PurchaseRequest.h"
#include "SoftkeyMenu.h"
#include "Utils.h"

namespace {

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"Back", "", {{"Back", SoftkeyItem::posts, 0, EVENT_BACK}}, "PremiumPurchaseSoftkey"};
    return m;
}

// The screen of a service callback, with the request-in-progress flag cleared.
PremiumPurchaseUnsubScreen* answeredScreen(const std::unique_ptr<CallbackData>& data)
{
    auto* screen = data ? static_cast<PremiumPurchaseUnsubScreen*>(data->data) : nullptr;
    if (screen) {
        screen->setRequestInProgress(false);
        (void)Events::postEvent(EVENT_RENDER);
    }
    return screen;
}

void showOutcome(const PremiumPurchaseUnsubScreen& screen, int status, const std::string& message)
{
    unsubscribeOutcome = {screen.getPackageDisplayName(), message, status};
    (void)Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_PREMIUM_PURCHASE_CONFIRM), &unsubscribeOutcome);
}

} // namespace

PremiumPurchaseUnsubScreen::PremiumPurchaseUnsubScreen() : Screen("PremiumPurchaseUnsubScreen") {}

bool PremiumPurchaseUnsubScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

void PremiumPurchaseUnsubScreen::screenSwitch(bool entering, long data)
{
    if (entering && data != 0)
        item.reset(reinterpret_cast<SubscriptionItem*>(data));
    else if (!entering)
        item.reset();
    fRequestInProgress = false;
}

void PremiumPurchaseUnsubScreen::handleUnsubscribe(void* data)
{
    auto* screen = static_cast<PremiumPurchaseUnsubScreen*>(data);
    if (!screen || !screen->item)
        return;
    (void)PurchaseRequest::send(screen->fRequestInProgress, screen->getPackageName(),
                                KeloService::queueUnsubscribeRequest, onUnsubscribeSuccess, onUnsubscribeException,
                                screen, PurchaseErrorText::NO_PACKAGE_TO_CANCEL, PurchaseErrorText::UNSUBSCRIBE_GENERAL);
}

void PremiumPurchaseUnsubScreen::onUnsubscribeSuccess(void* data)
{
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    PremiumPurchaseUnsubScreen* screen = answeredScreen(result);
    if (!screen)
        return;
    Logging::logUnsubscribeSuccess("", Utils::getEpochTime(), "Success");
    showOutcome(*screen, OUTCOME_UNSUBSCRIBED, "");
    (void)Guide::refreshPackage(screen->getPackageName());
}

void PremiumPurchaseUnsubScreen::onUnsubscribeException(void* data)
{
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    PremiumPurchaseUnsubScreen* screen = answeredScreen(result);
    if (!screen)
        return;
    const int code = result->exception ? result->exception->getErrorCode() : 0;
    Logging::logUnsubscribeException("", Utils::getEpochTime(), "exception", nullptr);
    showOutcome(*screen, OUTCOME_FAILED, PurchaseErrorText::forUnsubscribe(code));
}

Layout* PremiumPurchaseUnsubScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<PremiumPurchaseUnsubScreen240x320Layout, PremiumPurchaseUnsubScreen240x240Layout,
                         PremiumPurchaseUnsubScreen320x240Layout, PremiumPurchaseUnsubScreen320x320Layout>(orientation);
}
