#pragma once

// The application with its real screens against the local test service, for the purchase
// screens' tests.
#include "../Screens/tests/ScreenFixture.h"

#include "Guide.h"
#include "KeloService.h"
#include "PremiumContentSubScreen.h"
#include "PremiumPurchaseConfirmScreen.h"
#include "ScreenManager.h"
#include "Service.h"
#include "VendingError.h"

#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

inline constexpr const char* MOVIES = "zv.premium.movies";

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
        const auto [width, height] = display();
        start(width, height);
        installClockFunctions(); // as the program does: records and requests carry the time
        startEpoch = plat::epochSeconds();
        KeloService::getInstance()->initNetwork(service->hostAndPort());
        // Events reach the service client only while a screen is current: one that asks for nothing.
        show(SCREEN_PREMIUM_PURCHASE_CONFIRM);
        if (signsIn()) {
            signIn();
            choosePremiumChannel();
        }
    }
    void TearDown() override
    {
        stop();
        for (const auto& [type, constructor] : probed)
            ScreenManager::setConstructor(type, constructor);
        service.reset();
        ScreenFixture::TearDown();
    }

    // Whether the set-up signs in and chooses the purchase channel.
    virtual bool signsIn() const { return true; }
    // The display the application starts on.
    virtual std::pair<int, int> display() const { return {240, 320}; }

    // A screen that shows nothing.
    struct Probe : Screen {
        Probe() : Screen("Probe") {}
        Layout* createLayout(OrientationType) override { return new Layout(240, 268); }
        static Screen* make() { return new Probe(); }
    };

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
        ASSERT_TRUE(waitFor([] { return signedIn; })) << signInError.errorText;
        userId = KeloService::getInstance()->getUserId();
        ASSERT_FALSE(userId.empty());
    }

    void choosePremiumChannel()
    {
        ASSERT_TRUE(waitFor([] { return Guide::getLineup(0, -1) && Guide::getLineup(30, 0); }));
        GuideChannel* cinema = Guide::getLineup(30, 0)->getChannelById(301);
        ASSERT_NE(cinema, nullptr);
        Guide::setCurrentChannel(cinema, true);
        ASSERT_TRUE(waitFor(serviceIdle));
    }

    ScreenType currentType() const { return screen() ? screen()->screenType : SCREEN_NONE; }
    bool reaches(ScreenType type)
    {
        return waitFor([this, type] { return currentType() == type; });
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
        return waitFor([&] { return sent(name, value); });
    }
    // Whether a batch carried a purchase record of that name whose value is the network field
    // (which holds the epoch time of the answer, as the purchase screens log it: a second since
    // the start) followed by the rest.
    bool loggedPurchase(const std::string& name, const std::string& rest)
    {
        (void)KeloService::sendLogs();
        return waitFor([&] {
            for (int64_t t = startEpoch; t <= plat::epochSeconds(); ++t)
                if (sent(name, "'network=" + std::to_string(t) + rest))
                    return true;
            return false;
        });
    }
    bool sent(const std::string& name, const std::string& value) const
    {
        for (const auto& r : service->received())
            if (r.body.find("name=\"" + name + "\"") != std::string::npos &&
                r.body.find("value=\"" + value + "\"") != std::string::npos)
                return true;
        return false;
    }
    std::string confirmation() const
    {
        auto* confirm = screenAs<PremiumPurchaseConfirmScreen>();
        return confirm ? confirm->getConfirmationText() : "(not on the confirmation screen)";
    }
    // Gives the service a fault command for the next batch, once nothing else is under way.
    void fault(const std::string& command)
    {
        ASSERT_TRUE(waitFor(serviceIdle));
        std::string error;
        ASSERT_TRUE(service->command(command, error)) << error;
    }
    // Buys the package from the purchase screen, the service given the fault command first when
    // there is one, and waits for the confirmation.
    void buy(const std::string& command = "")
    {
        show(SCREEN_PREMIUM_PURCHASE);
        if (!command.empty())
            fault(command);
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
            EXPECT_TRUE(waitFor(
                [list] { return list->getRequestStatus() == PremiumContentSubScreen::REQUEST_ANSWERED; }));
        }
        settle();
        return list;
    }

    std::unique_ptr<kelosvc::Service> service;
    std::vector<std::pair<ScreenType, ScreenManager::Constructor>> probed;
    VendingError signInError;
    int64_t startEpoch = 0;
    std::string userId;
};

