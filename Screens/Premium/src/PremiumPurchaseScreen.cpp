#include "PremiumPurchaseScreen.h"

#include "CallbackData.h"
#include "Events.h"
#include "ExceptionType.h"
#include "Guide.h"
#include "Logging.h"
#include "PremiumPurchaseScreenLayout.h"
#include "PurchaseErrorText.h"
#include "PurchaseOutcome.h"
#include "PurchaseRequest.h"
#include "SoftkeyMenu.h"
#include "Utils.h"

#include <memory>

namespace {

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"Back", "", {{"Back", SoftkeyItem::posts, 0, EVENT_BACK}}, "PremiumPurchaseSoftkey"};
    return m;
}

// The screen a service callback was given; the record is deleted with the returned holder.
PremiumPurchaseScreen* screenOf(const std::unique_ptr<CallbackData>& data)
{
    return data ? static_cast<PremiumPurchaseScreen*>(data->data) : nullptr;
}

void showOutcome(PurchaseOutcome& outcome, const std::string& displayName, int status, const std::string& message)
{
    outcome = {displayName, message, status};
    (void)Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_PREMIUM_PURCHASE_CONFIRM), &outcome);
}

} // namespace

PremiumPurchaseScreen::PremiumPurchaseScreen() : Screen("PremiumPurchaseScreen") {}

bool PremiumPurchaseScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

void PremiumPurchaseScreen::screenSwitch(bool entering, long)
{
    if (entering) {
        (void)getPackageInfo();
        Logging::logMsoTVAppShowScreen("Premium Purchase",
                                       "[package=" + packageName + ",subscription=" + description + "]");
    }
    fRequestInProgress = false;
}

bool PremiumPurchaseScreen::getPackageInfo()
{
    const ChannelInfo* channel = Guide::getCurrentChannel(true);
    const ChannelPackageMap* package = channel ? Guide::getChannelPackageMap(channel->lineupId, channel->channelId)
                                               : nullptr;
    // A visit without a package shows none, rather than an earlier visit's, and buys nothing.
    packageName = package ? package->packageName : "";
    displayName = package ? package->displayName : "";
    description = package ? package->description : "";
    idList = package ? package->idList : "";
    previewChannelId = package ? package->previewChannelId : 0;
    return package != nullptr;
}

bool PremiumPurchaseScreen::hasPreview() const
{
    if (previewChannelId == 0)
        return false;
    const ChannelInfo* preview = Guide::findPreviewChannel(previewChannelId);
    return preview && !preview->url.empty();
}

void PremiumPurchaseScreen::handlePreview(void* data)
{
    auto* screen = static_cast<PremiumPurchaseScreen*>(data);
    if (!screen || !screen->hasPreview())
        return;
    const ChannelInfo* preview = Guide::findPreviewChannel(screen->previewChannelId);
    auto clip = std::make_unique<ChannelInfo>();
    clip->name = preview->name;
    clip->description = preview->description;
    clip->url = preview->url;
    clip->icon = preview->icon;
    clip->number = preview->number;
    clip->channelId = preview->channelId;
    clip->fVod = true;
    // The streaming screen owns the record once the switch is posted.
    if (Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_STREAMING), clip.get()))
        (void)clip.release();
}

void PremiumPurchaseScreen::handleSubscribe(void* data)
{
    auto* screen = static_cast<PremiumPurchaseScreen*>(data);
    if (!screen)
        return;
    (void)PurchaseRequest::send(screen->fRequestInProgress, screen->packageName, KeloService::queueSubscribeRequest,
                                onSubscribeSuccess, onSubscribeException, screen, PurchaseErrorText::NO_PACKAGE_TO_BUY,
                                PurchaseErrorText::SUBSCRIBE_GENERAL);
}

void PremiumPurchaseScreen::onSubscribeSuccess(void* data)
{
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    PremiumPurchaseScreen* screen = screenOf(result);
    if (!screen)
        return;
    screen->fRequestInProgress = false;
    (void)Events::postEvent(EVENT_RENDER);
    Logging::logSubscribeSuccess("", Utils::getEpochTime(), "Success");
    showOutcome(subscribeOutcome, screen->displayName, OUTCOME_SUBSCRIBED, "");
    (void)Guide::refreshPackage(screen->packageName);
    // The bought channel's programmes and address are fetched afresh.
    const ChannelInfo* bought = Guide::getCurrentChannel(true);
    if (GuideLineup* lineup = bought ? Guide::getLineup(bought->lineupId, -1) : nullptr)
        (void)lineup->getChannelLineupDetail(bought->channelId);
}

void PremiumPurchaseScreen::onSubscribeException(void* data)
{
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    PremiumPurchaseScreen* screen = screenOf(result);
    if (!screen)
        return;
    const int code = result->exception ? result->exception->getErrorCode() : 0;
    Logging::logSubscribeException("", Utils::getEpochTime(), "Exception", nullptr);
    showOutcome(subscribeOutcome, screen->displayName, OUTCOME_FAILED, PurchaseErrorText::forSubscribe(code));
}

Layout* PremiumPurchaseScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<PremiumPurchaseScreen240x320Layout, PremiumPurchaseScreen240x240Layout,
                         PremiumPurchaseScreen320x240Layout, PremiumPurchaseScreen320x320Layout>(orientation);
}
