/*
 * Keeps one visit's subscriptions together with the text and status the layouts draw from.
 * Entering queues a request with the screen itself as datum; the service later runs one of the two
 * static callbacks, which cast that datum back and finish in answered(). A request that cannot be
 * queued goes straight to answered() as well. From there a render event leads the layout to read
 * the new text, status and items and to rebuild its rows.
 */
#include "PremiumContentSubScreen.h"

#include "CallbackData.h"
#include "EnumSubscriptionsResponseType.h"
#include "Events.h"
#include "Guide.h"
#include "KeloService.h"
#include "PremiumContentSubScreenLayout.h"
#include "SimpleResponseType.h"
#include "SoftkeyMenu.h"
#include "SubscriptionType.h"

namespace {

const SoftkeyMenu& menu()
{
    static const SoftkeyMenu m{"Done",
                               "Options",
                               {{"Shortcuts", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_MAIN_MENU},
                                {"Settings", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_SETTINGS},
                                {"Help", SoftkeyItem::posts, 1, EVENT_SET_SCREEN, SCREEN_HELP},
                                {"Exit", SoftkeyItem::posts, 1, EVENT_EXIT},
                                {"Back", SoftkeyItem::posts, 0, EVENT_BACK}}, "PremiumPurchaseSoftkey"};
    return m;
}

// The name a package is shown under: its display name in the guide, else its service name.
std::string displayNameOf(const std::string& packageName)
{
    // A package the guide does not know, or knows without a display name, gets its service name as
    // the row's label.
    const ChannelPackageMap* package = Guide::getChannelPackageMap(packageName);
    return package && !package->displayName.empty() ? package->displayName : packageName;
}

} // namespace

PremiumContentSubScreen::PremiumContentSubScreen() : Screen("PremiumContentSubScreen") {}

bool PremiumContentSubScreen::create()
{
    (void)menu().makeFor(*this);
    return true;
}

void PremiumContentSubScreen::screenSwitch(bool entering, long)
{
    clearSubItems();
    if (!entering) {
        requestStatus = REQUEST_NONE;
        return;
    }
    screenText = RETRIEVING;
    // Set before queuing, because a refused request runs answered() at once; setting it afterwards
    // would overwrite REQUEST_ANSWERED and the screen would go on showing progress.
    requestStatus = REQUEST_UNDER_WAY;
    // Without a session no answer would ever come: say so now rather than wait for the visit's end.
    if (!KeloService::queueEnumSubscriptionsRequest(onRequestSuccess, this, onRequestException, this))
        answered(CANNOT_RETRIEVE);
}

// The vector is the caller's own, but its pointers still belong to the screen and dangle after the
// next clearSubItems(), so use them at once and do not store them.
std::vector<const SubscriptionItem*> PremiumContentSubScreen::getSubscriptionItems() const
{
    std::vector<const SubscriptionItem*> items;
    for (const auto& item : subscriptionItems)
        items.push_back(item.get());
    return items;
}

// The item ends up in a unique_ptr, so it must come from new and have no other owner.
void PremiumContentSubScreen::addSubItem(SubscriptionItem* item)
{
    if (item)
        subscriptionItems.emplace_back(item);
}

const SubscriptionItem* PremiumContentSubScreen::getSubItem(const std::string& packageName) const
{
    for (const auto& item : subscriptionItems)
        if (item->packageName == packageName)
            return item.get();
    return nullptr;
}

const SubscriptionItem* PremiumContentSubScreen::getSubItemByDisplayName(const std::string& displayName) const
{
    for (const auto& item : subscriptionItems)
        if (item->displayName == displayName)
            return item.get();
    return nullptr;
}

void PremiumContentSubScreen::clearSubItems()
{
    subscriptionItems.clear();
}

void PremiumContentSubScreen::answered(const std::string& text)
{
    screenText = text;
    requestStatus = REQUEST_ANSWERED;
    // Failures count too, so a layout that has already made rows for an earlier answer of the same
    // visit sees a different number and rebuilds them.
    ++answerCount;
    (void)Events::postEvent(EVENT_RENDER);
}

void PremiumContentSubScreen::onRequestSuccess(void* data)
{
    // Held in a unique_ptr so that the early return below deletes the data as well.
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    // The cast is valid because screenSwitch passes its own this, of exactly this type, as the
    // datum.
    auto* screen = result ? static_cast<PremiumContentSubScreen*>(result->data) : nullptr;
    const EnumSubscriptionsResponseType* list =
        result && result->response ? result->response->getEnumSubscriptionsResponse() : nullptr;
    if (!screen || !list)
        return;
    // The answer is the whole list: an earlier visit's late answer leaves nothing behind.
    screen->clearSubItems();
    const unsigned n = list->getSubscriptionLength();
    for (unsigned i = 0; i < n; ++i) {
        const SubscriptionType* entry = list->getSubscription(i);
        if (!entry)
            continue;
        const std::string packageName = entry->getPackageName() ? entry->getPackageName() : "";
        // The description stays empty here; the layout takes it from the guide when the row is
        // chosen.
        screen->addSubItem(new SubscriptionItem(packageName, displayNameOf(packageName), ""));
    }
    screen->answered(n > 0 ? "You are currently subscribed to the following packages. Select a package to view its "
                             "description."
                           : "You do not have additional subscriptions at this time.");
}

void PremiumContentSubScreen::onRequestException(void* data)
{
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    // Only text, status and count change here; the items are left as they stand.
    if (auto* screen = result ? static_cast<PremiumContentSubScreen*>(result->data) : nullptr)
        screen->answered(CANNOT_RETRIEVE);
}

Layout* PremiumContentSubScreen::createLayout(OrientationType orientation)
{
    return makeLayoutFor<PremiumContentSubScreen240x320Layout, PremiumContentSubScreen240x240Layout,
                         PremiumContentSubScreen320x240Layout, PremiumContentSubScreen320x320Layout>(orientation);
}
