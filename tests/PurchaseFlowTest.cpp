// Buying and cancelling a premium package against the local test service, through the running
// application with its real screens, driven by keys.
#include "../Screens/tests/ScreenFixture.h"

#include "Guide.h"
#include "KeloService.h"
#include "ListBox.h"
#include "PremiumContentSubScreen.h"
#include "PremiumContentSubScreenLayout.h"
#include "PremiumPurchaseConfirmScreen.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "PurchaseErrorText.h"
#include "ScreenManager.h"
#include "Service.h"
#include "SubscriptionItem.h"
#include "VendingError.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr const char* MOVIES = "zv.premium.movies";

// The application with its real screens against the local test service, signed in as a new
// user, with Cinema One (of the Movie Pack) chosen for purchase as the guide screen chooses it.
// The streaming screen is a probe: reaching it is the switch to play.
class PurchaseFlow : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        kelosvc::Options options;
        options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
        options.keepAliveSeconds = 1;
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        // Screens not made here yet are probes: reaching one is the switch to it.
        for (ScreenType type : {SCREEN_STREAMING, SCREEN_MAIN_MENU})
            if (!ScreenManager::getConstructor(type))
                probed.push_back({type, ScreenManager::setConstructor(type, Probe::make)});
        start();
        KeloService::getInstance()->initNetwork(service->hostAndPort());
        show(SCREEN_MAIN_MENU); // events reach the service client only while a screen is current
        signIn();
        choosePremiumChannel();
    }
    void TearDown() override
    {
        stop();
        for (const auto& [type, constructor] : probed)
            ScreenManager::setConstructor(type, constructor);
        service.reset();
        ScreenFixture::TearDown();
    }

    // A screen that shows nothing.
    struct Probe : Screen {
        Probe() : Screen("Probe") {}
        Layout* createLayout(OrientationType) override { return new Layout(240, 268); }
        static Screen* make() { return new Probe(); }
    };

    // Dispatches messages, moving the virtual clock on, until the condition holds or 20 s pass.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            settle(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static bool serviceIdle()
    {
        const KeloService* client = KeloService::getInstance();
        return client->getQueuedCount() == 0 && client->getInFlightCount() == 0;
    }

    // The sign-in the splash screen makes for a first run.
    void signIn()
    {
        static bool signedIn;
        signedIn = false;
        ASSERT_TRUE(KeloService::Startup("", "15555550100", true, [](void*) { signedIn = true; }, nullptr,
                                         [](void*) {}, &signInError));
        ASSERT_TRUE(pumpUntil([] { return signedIn; })) << signInError.errorText;
        userId = KeloService::getInstance()->getUserId();
        ASSERT_FALSE(userId.empty());
    }

    void choosePremiumChannel()
    {
        ASSERT_TRUE(pumpUntil([] { return Guide::getLineup(0, -1) && Guide::getLineup(30, 0); }));
        GuideChannel* cinema = Guide::getLineup(30, 0)->getChannelById(301);
        ASSERT_NE(cinema, nullptr);
        Guide::setCurrentChannel(cinema, true);
        ASSERT_TRUE(pumpUntil(serviceIdle));
    }

    ScreenType currentType() const { return screen() ? screen()->screenType : SCREEN_NONE; }
    bool reaches(ScreenType type)
    {
        return pumpUntil([this, type] { return currentType() == type; });
    }
    // Requests of that element the service received.
    size_t received(const std::string& element) const
    {
        size_t n = 0;
        for (const auto& r : service->received())
            for (const auto& e : r.elements)
                n += e == element ? 1 : 0;
        return n;
    }
    // Whether a batch carried a client-log record with that name and value.
    bool logged(const std::string& name, const std::string& value)
    {
        (void)KeloService::sendLogs();
        return pumpUntil([&] {
            for (const auto& r : service->received())
                if (r.body.find("name=\"" + name + "\"") != std::string::npos &&
                    r.body.find("value=\"" + value + "\"") != std::string::npos)
                    return true;
            return false;
        });
    }
    std::string confirmation() const
    {
        auto* confirm = screenAs<PremiumPurchaseConfirmScreen>();
        return confirm ? confirm->getConfirmationText() : "(not on the confirmation screen)";
    }
    void fault(const std::string& command)
    {
        std::string error;
        ASSERT_TRUE(service->command(command, error)) << error;
    }
    // Buys the package from the purchase screen and waits for the confirmation.
    void buy()
    {
        show(SCREEN_PREMIUM_PURCHASE);
        press(plat::VK_RETURN);
        ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    }
    // Visits the subscriptions screen until its answer is in.
    PremiumContentSubScreen* listSubscriptions()
    {
        show(SCREEN_PREMIUM_CONTENT_SUB);
        auto* list = screenAs<PremiumContentSubScreen>();
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_TRUE(pumpUntil(
                [list] { return list->getRequestStatus() == PremiumContentSubScreen::REQUEST_ANSWERED; }));
        }
        settle();
        return list;
    }

    std::unique_ptr<kelosvc::Service> service;
    std::vector<std::pair<ScreenType, ScreenManager::Constructor>> probed;
    VendingError signInError;
    std::string userId;
};

TEST_F(PurchaseFlow, BuysThePackageFetchesTheChannelAndDonePlaysIt)
{
    show(SCREEN_PREMIUM_PURCHASE);
    auto* purchase = screenAs<PremiumPurchaseScreen>();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->getPackageName(), MOVIES);
    EXPECT_EQ(purchase->getPackageDisplayName(), "Movie Pack");
    ASSERT_NE(screen()->getFocus(), nullptr);
    EXPECT_EQ(screen()->getFocus()->name, "Subscribe Button P");
    keepFrame("purchase-flow-1-offer");

    const size_t detailsBefore = received("lineupDetailRequest");
    press(plat::VK_RETURN);
    EXPECT_TRUE(purchase->requestInProgress());
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    EXPECT_EQ(confirmation(), "You have successfully subscribed to Movie Pack.");
    EXPECT_EQ(service->subscriptions(userId), std::vector<std::string>{MOVIES});
    keepFrame("purchase-flow-2-bought");

    // The bought channel's details are asked for again, now with its address; its line-up is
    // asked for again at its next use.
    ASSERT_TRUE(pumpUntil(serviceIdle));
    EXPECT_GT(received("lineupDetailRequest"), detailsBefore);
    ASSERT_TRUE(pumpUntil([] { return !Guide::getLineup(30, 0)->getChannelById(301)->url.empty(); }));

    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
    EXPECT_EQ(Guide::getCurrentChannel(false)->channelId, 301) << "the bought channel is the one to play";

    EXPECT_TRUE(logged("screen.show", "name=Premium Purchase, description=[package=zv.premium.movies,subscription=Two "
                                      "film channels, day and night.]"));
    EXPECT_TRUE(logged("subscribe.success", "'network=0,response='Success'"));
}

TEST_F(PurchaseFlow, CancelsThePackageAndTheNextVisitNoLongerListsIt)
{
    buy();
    PremiumContentSubScreen* list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSubscriptionItems().size(), 1u);
    EXPECT_EQ(list->getSubscriptionItems()[0]->displayName, "Movie Pack");
    auto* rows = control<ListBox>("list");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->getItems(), 1);
    keepFrame("purchase-flow-3-subscriptions");

    PremiumContentSubScreenLayout::onSubscriptionItemSelected(layout()); // the list's choice of its row
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_UNSUB));
    auto* unsub = screenAs<PremiumPurchaseUnsubScreen>();
    ASSERT_NE(unsub, nullptr);
    EXPECT_EQ(unsub->getPackageName(), MOVIES);
    EXPECT_EQ(unsub->getPackageDescription(), "Two film channels, day and night.");
    keepFrame("purchase-flow-4-unsubscribe");

    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    EXPECT_EQ(confirmation(), "You have successfully unsubscribed from Movie Pack.");
    EXPECT_TRUE(service->subscriptions(userId).empty());
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(reaches(SCREEN_MAIN_MENU));

    list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getSubscriptionItems().empty());
    EXPECT_EQ(list->getScreenText(), "You do not have additional subscriptions at this time.");
    EXPECT_TRUE(logged("unsubscribe.success", "'network=0,response='Success'"));
}

struct Refusal {
    int code;
    std::string text;
};

TEST_F(PurchaseFlow, ThePurchaseScreenShowsEachRefusalOfTheService)
{
    const Refusal refusals[] = {
        {701, "701 Purchase Declined: This purchase would put you over your account spending limit.If you are the "
              "person responsible for paying this account, please make a payment on your account or, you can call "
              "us at 1-800-555-0142 to have the problem corrected."},
        {702, "702 Purchase Declined: This phone number is not authorized for premium service purchases. Log into "
              "www.pellix.example and select My Personal Information and Authorize Content Catalog Purchases."},
        {703, PurchaseErrorText::forSubscribe(703)},
        {704, "704 Unable to process request: Application error. We regret this inconvenience. Please try again "
              "later."},
        {705, PurchaseErrorText::forSubscribe(705)},
        {700, PurchaseErrorText::SUBSCRIBE_GENERAL},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.code);
        fault("exception subscribeRequest " + std::to_string(r.code) + " refused");
        buy();
        EXPECT_EQ(confirmation(), r.text);
        if (r.code == 703)
            keepFrame("purchase-flow-refused-703");
    }
    EXPECT_NE(PurchaseErrorText::forSubscribe(703).find("Quorin Service"), std::string::npos);
    EXPECT_TRUE(service->subscriptions(userId).empty());
    EXPECT_TRUE(logged("subscribe.exception", "'network=0,response='Exception',excep=,try=0"));
}

TEST_F(PurchaseFlow, TheUnsubscribeScreenShowsEachRefusalOfTheService)
{
    buy();
    const Refusal refusals[] = {
        {800, "800 License is inactive"},
        {802, "802 License does not exist"},
        {803, "803 Unable to process request"},
        {801, PurchaseErrorText::UNSUBSCRIBE_GENERAL},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.code);
        fault("exception unsubscribeRequest " + std::to_string(r.code) + " refused");
        show(SCREEN_PREMIUM_PURCHASE_UNSUB, reinterpret_cast<long>(new SubscriptionItem(MOVIES, "Movie Pack", "")));
        press(plat::VK_RETURN);
        ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
        EXPECT_EQ(confirmation(), r.text);
    }
    EXPECT_EQ(service->subscriptions(userId), std::vector<std::string>{MOVIES}) << "nothing was cancelled";
    EXPECT_TRUE(logged("unsubscribe.exception", "'network=0,response='exception',excep=,try=0"));
}

TEST_F(PurchaseFlow, ADoublePressSendsOneRequest)
{
    show(SCREEN_PREMIUM_PURCHASE);
    fault("slow 300");
    plat::injectKeyPress(plat::VK_RETURN);
    settle(60);
    plat::injectKeyPress(plat::VK_RETURN);
    settle(60);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    ASSERT_TRUE(pumpUntil(serviceIdle));
    EXPECT_EQ(received("subscribeRequest"), 1u);
}

TEST_F(PurchaseFlow, ADroppedPurchaseEndsWithAMessageAndTheListShowsWhatTheServiceHolds)
{
    fault("drop");
    buy();
    EXPECT_EQ(confirmation(), PurchaseErrorText::SUBSCRIBE_GENERAL);

    PremiumContentSubScreen* list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSubscriptionItems().size(), 1u) << "the service took the purchase before the line dropped";
    EXPECT_EQ(list->getSubscriptionItems()[0]->packageName, MOVIES);
}

} // namespace
