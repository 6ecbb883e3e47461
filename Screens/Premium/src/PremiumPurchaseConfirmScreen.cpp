#include "PremiumPurchaseConfirmScreen.h"

#include "Events.h"
#include "Guide.h"
#include "PremiumPurchaseConfirmScreenLayout.h"
#include "SoftkeyMenu.h"

namespace {

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"Done",
                               "",
                               {{"Done", SoftkeyItem::callsBack, 0, EVENT_NONE, 0, PremiumPurchaseConfirmScreen::onDone}},
                               "PremiumPurchaseConfirmSoftkey"};
    return m;
}

void goToMainMenu()
{
    (void)Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_MAIN_MENU));
}

} // namespace

PremiumPurchaseConfirmScreen::PremiumPurchaseConfirmScreen() : Screen("PremiumPurchaseConfirmScreen") {}

bool PremiumPurchaseConfirmScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

void PremiumPurchaseConfirmScreen::screenSwitch(bool entering, long data)
{
    if (!entering)
        return;
    outcome = reinterpret_cast<const PurchaseOutcome*>(data);
    status = outcome ? outcome->status : 0;
}

std::string PremiumPurchaseConfirmScreen::getConfirmationText() const
{
    switch (status) {
    case OUTCOME_SUBSCRIBED:
        return "You have successfully subscribed" + (outcome ? " to " + outcome->displayName + "." : std::string());
    case OUTCOME_UNSUBSCRIBED:
        return "You have successfully unsubscribed" + (outcome ? " from " + outcome->displayName + "." : std::string());
    case OUTCOME_FAILED:
        return outcome ? outcome->message : std::string();
    default:
        return {};
    }
}

void PremiumPurchaseConfirmScreen::performDoneButtonAction()
{
    switch (status) {
    case OUTCOME_FAILED:
    case OUTCOME_UNSUBSCRIBED:
        goToMainMenu();
        break;
    case OUTCOME_SUBSCRIBED:
        subscriptionDoneButtonAction();
        break;
    default:
        break;
    }
}

void PremiumPurchaseConfirmScreen::subscriptionDoneButtonAction()
{
    const ChannelInfo* bought = Guide::getCurrentChannel(true);
    GuideLineup* lineup = bought ? Guide::getLineup(bought->lineupId, -1) : nullptr;
    GuideChannel* channel = lineup ? lineup->getChannelById(bought->channelId) : nullptr;
    if (channel && channel->fFolder) {
        Guide::setCurrentChannel(channel, false);
        (void)Guide::jump(lineup->id, channel->id);
    } else if (channel && !channel->url.empty()) {
        Guide::setCurrentChannel(channel, false);
        (void)Events::postEvent(EVENT_SET_SCREEN, static_cast<int>(SCREEN_STREAMING), 0);
    } else {
        goToMainMenu();
    }
}

void PremiumPurchaseConfirmScreen::onDone(void* screen)
{
    if (auto* self = static_cast<PremiumPurchaseConfirmScreen*>(screen))
        self->performDoneButtonAction();
}

Layout* PremiumPurchaseConfirmScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<PremiumPurchaseConfirmScreen240x320Layout, void,
                         PremiumPurchaseConfirmScreen320x240Layout, PremiumPurchaseConfirmScreen320x320Layout>(orientation);
}
