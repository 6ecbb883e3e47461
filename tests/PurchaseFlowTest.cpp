// Buying and cancelling a premium package against the local test service, through the running
// application with its real screens, driven by keys.
#include "PurchaseFlowFixture.h"

#include "ListBox.h"
#include "PremiumContentSubScreenLayout.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "PurchaseErrorText.h"
#include "SubscriptionItem.h"

namespace {

// Set-up has already signed in a new user and made channel 301 the current one, so the purchase
// screen is shown without a parameter and must find its package through that channel.
TEST_F(PurchaseFlow, BuysThePackageFetchesTheChannelAndDonePlaysIt)
{
    show(SCREEN_PREMIUM_PURCHASE);
    auto* purchase = screenAs<PremiumPurchaseScreen>();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getPackageName(), MOVIES);
    EXPECT_EQ(purchase->getPackageDisplayName(), "Movie Pack");
    // The Return key goes to the focused control, so the later press buys only because this button
    // holds the focus when the screen opens.
    ASSERT_NE(screen()->getFocus(), nullptr);
    EXPECT_EQ(screen()->getFocus()->name, "Subscribe Button P");
    keepFrame("purchase-flow-1-offer");

    // Choosing the channel in the set-up may already have asked for details, so only growth over
    // this count, taken before the press, proves a new request.
    const size_t detailsBefore = received("lineupDetailRequest");
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    EXPECT_EQ(confirmation(), "You have successfully subscribed to Movie Pack.");
    // Asks the service itself, since the confirmation text alone shows only what the client
    // believes.
    EXPECT_EQ(service->subscriptions(userId), std::vector<std::string>{MOVIES});
    keepFrame("purchase-flow-2-bought");

    // The bought channel's details are asked for again, now with its address; its line-up is
    // asked for again at its next use.
    ASSERT_TRUE(waitFor(serviceIdle));
    EXPECT_GT(received("lineupDetailRequest"), detailsBefore);
    ASSERT_TRUE(waitFor([] { return !Guide::getLineup(30, 0)->getChannelById(301)->url.empty(); }));

    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
    EXPECT_EQ(Guide::getCurrentChannel(false)->channelId, 301) << "the bought channel is the one to play";

    EXPECT_TRUE(logged("screen.show", "name=Premium Purchase, description=[package=zv.premium.movies,subscription=Two "
                                      "film channels, day and night.]"));
    // The record carries the second of the answer, which the test can't know, so each second since
    // the start is tried: with a start of 1000 and a present of 1002, the values tried begin
    // 'network=1000, 'network=1001 and 'network=1002. The rest must run to the end of the value.
    EXPECT_TRUE(loggedPurchase("subscribe.success", ",response='Success'"));
}

TEST_F(PurchaseFlow, CancelsThePackageAndTheNextVisitNoLongerListsIt)
{
    buy();
    PremiumContentSubScreen* list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(list->getSubscriptionItems().size(), 1u);
    EXPECT_EQ(list->getSubscriptionItems()[0]->displayName, "Movie Pack");
    auto* rows = control<ListBox>("list");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->getItems(), 1);
    keepFrame("purchase-flow-3-subscriptions");

    press(plat::VK_RETURN); // the highlighted row
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_UNSUB));
    auto* unsub = screenAs<PremiumPurchaseUnsubScreen>();
    ASSERT_NE(unsub, nullptr);
    // The unsubscribe screen got its package from the row that was chosen; the test passes it
    // nothing.
    EXPECT_EQ(unsub->getPackageName(), MOVIES);
    EXPECT_EQ(unsub->getPackageDescription(), "Two film channels, day and night.");
    keepFrame("purchase-flow-4-unsubscribe");

    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    EXPECT_EQ(confirmation(), "You have successfully unsubscribed from Movie Pack.");
    EXPECT_TRUE(service->subscriptions(userId).empty());
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));

    // A fresh visit makes a new request, so the empty list is the service's present answer and not
    // the rows of the earlier visit.
    list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getSubscriptionItems().empty());
    EXPECT_EQ(list->getScreenText(), "You do not have additional subscriptions at this time.");
    EXPECT_TRUE(loggedPurchase("unsubscribe.success", ",response='Success'"));
}

// One refusal: the code the service is told to answer with, and the whole text the confirmation
// screen must then show.
struct Refusal {
    int code;
    std::string text;
};

TEST_F(PurchaseFlow, ThePurchaseScreenShowsEachRefusalOfTheService)
{
    // Codes 701 to 705 have texts of their own that begin with the code; 700 has none and gets the
    // general sentence without a number.
    const Refusal refusals[] = {
        {701, "701 Purchase Declined: This purchase would put you over your account spending limit.If you are the "
              "person responsible for paying this account, please make a payment on your account or, you can call "
              "us at 1-800-555-0142 to have the problem corrected."},
        {702, "702 Purchase Declined: This phone number is not authorized for premium service purchases. Log into "
              "www.pellix.example and select My Personal Information and Authorize Content Catalog Purchases."},
        {703, "703 Purchase Declined: We are sorry, but your Quorin Service is currently disabled. If you are the "
              "person responsible for paying this account, please pay your current invoice. Or, you can call us at "
              "1-800-555-0142 to have the problem corrected."},
        {704, "704 Unable to process request: Application error. We regret this inconvenience. Please try again "
              "later."},
        {705, "705 Unable to process request: This product version is not available for purchase on this device."},
        {700, "Sorry! Your subscription request cannot be completed at this moment. Please try again at a later "
              "time."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.code);
        // For the first row this sends "exception subscribeRequest 701 refused". The word
        // "refused" must not turn up on the screen, as the text is compared whole. A refused
        // purchase leaves nothing behind, so the same package can be tried again in each round.
        buy("exception subscribeRequest " + std::to_string(r.code) + " refused");
        EXPECT_EQ(confirmation(), r.text);
        if (r.code == 703)
            keepFrame("purchase-flow-refused-703");
    }
    EXPECT_TRUE(service->subscriptions(userId).empty());
    EXPECT_TRUE(loggedPurchase("subscribe.exception", ",response='Exception',excep=,try=0"));
}

TEST_F(PurchaseFlow, TheUnsubscribeScreenShowsEachRefusalOfTheService)
{
    // The package must really be held first, so that the check at the end can show that no refusal
    // removed it.
    buy();
    const Refusal refusals[] = {
        {800, "800 License is inactive"},
        {802, "802 License does not exist"},
        {803, "803 Unable to process request"},
        {801, "Sorry! Your unsubscription request cannot be completed at this moment. Please try again at a later "
              "time."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.code);
        // The subscriptions list is skipped: the screen takes its item as a pointer carried in a
        // long, and each visit gets a new one. Showing this screen also leaves the previous
        // round's confirmation, which would otherwise satisfy reaches() at once.
        show(SCREEN_PREMIUM_PURCHASE_UNSUB, reinterpret_cast<long>(new SubscriptionItem(MOVIES, "Movie Pack", "")));
        // Given after the screen is shown and the client is idle, so that the fault meets the
        // unsubscribe request and not an earlier batch.
        fault("exception unsubscribeRequest " + std::to_string(r.code) + " refused");
        press(plat::VK_RETURN);
        ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
        EXPECT_EQ(confirmation(), r.text);
    }
    EXPECT_EQ(service->subscriptions(userId), std::vector<std::string>{MOVIES}) << "nothing was cancelled";
    // The match is case-sensitive: this record says 'exception', while the one for subscribing
    // says 'Exception'.
    EXPECT_TRUE(loggedPurchase("unsubscribe.exception", ",response='exception',excep=,try=0"));
}

// "Done" after a refusal leads to the main menu, not back to the screen that made the request.
TEST_F(PurchaseFlow, DoneAfterARefusalLeadsToTheMainMenu)
{
    // The last two screens of the history, oldest first. With five entries it starts at index 3;
    // with one it starts at 0 and returns just that one, so a short history fails the comparison
    // instead of being read before its beginning.
    auto lastTwo = [this] {
        const auto& entries = app->getHistory()->entries();
        return std::vector<ScreenType>(entries.end() - std::min<size_t>(2, entries.size()), entries.end());
    };
    buy("exception subscribeRequest 704 refused");
    // The screen that made the request lies directly behind the confirmation, so a plain step back
    // would land on it; this makes the main menu below a meaningful result.
    ASSERT_EQ(lastTwo(), (std::vector<ScreenType>{SCREEN_PREMIUM_PURCHASE, SCREEN_PREMIUM_PURCHASE_CONFIRM}));
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));

    // The first purchase was refused, so one that succeeds is needed before there is anything to
    // cancel.
    buy();
    show(SCREEN_PREMIUM_PURCHASE_UNSUB, reinterpret_cast<long>(new SubscriptionItem(MOVIES, "Movie Pack", "")));
    fault("exception unsubscribeRequest 800 refused");
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    ASSERT_EQ(lastTwo(), (std::vector<ScreenType>{SCREEN_PREMIUM_PURCHASE_UNSUB, SCREEN_PREMIUM_PURCHASE_CONFIRM}));
    press(plat::VK_F1);
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));
}

TEST_F(PurchaseFlow, ADoublePressSendsOneRequest)
{
    show(SCREEN_PREMIUM_PURCHASE);
    // The slowed answer keeps the first request under way while the second key arrives.
    fault("slow 300");
    plat::injectKeyPress(plat::VK_RETURN);
    settle(60);
    plat::injectKeyPress(plat::VK_RETURN);
    settle(60);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    // A second request could still be queued behind the first when the confirmation appears;
    // counting before the client is idle could miss it.
    ASSERT_TRUE(waitFor(serviceIdle));
    EXPECT_EQ(received("subscribeRequest"), 1u);
}

TEST_F(PurchaseFlow, ADroppedPurchaseEndsWithAMessageAndTheListShowsWhatTheServiceHolds)
{
    buy("drop");
    // With the answer lost, the client has no code to explain and falls back on the general text,
    // although the purchase went through.
    EXPECT_EQ(confirmation(), PurchaseErrorText::SUBSCRIBE_GENERAL);

    PremiumContentSubScreen* list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSubscriptionItems().size(), 1u) << "the service took the purchase before the line dropped";
    EXPECT_EQ(list->getSubscriptionItems()[0]->packageName, MOVIES);
}

} // namespace
