// A user's walk with the service failing on command at its main steps, each of five ways: the
// user is told what the screens tell of a failed request, the client goes on (the step's next
// action succeeds) and what it had stored stays as it was. Plain HTTP on a free port and the
// simulated media engine; the stall time-out runs on a clock of the test's own.
#include "EndToEndFixture.h"

#include "PremiumContentSubScreen.h"
#include "PremiumPurchaseConfirmScreen.h"
#include "SubscriptionItem.h"

namespace {

namespace fs = std::filesystem;

// One way for the service to fail a batch, and what the screens then tell the user.
struct Failure {
    const char* name;
    const char* command;       // a fault command of the test service
    bool stalls;               // no answer at all: the client gives up after its stall time
    bool unreadable;           // the answer is no batch
    const char* signInText;    // the sign-in's error box
    const char* purchaseText;  // the confirmation of a failed purchase
};

constexpr const char* kNetworkText = "There was a problem connecting to the network. Please make sure your network "
                                     "connection is active and restart the application.";
constexpr const char* kPurchaseGeneral =
    "Sorry! Your subscription request cannot be completed at this moment. Please try again at a later time.";

constexpr const char* kCancelGeneral =
    "Sorry! Your unsubscription request cannot be completed at this moment. Please try again at a later time.";

const Failure failures[] = {
    {"status-500", "status 500", false, false, kNetworkText, kPurchaseGeneral},
    {"drop", "drop", false, false, kNetworkText, kPurchaseGeneral},
    {"stall", "slow 600000", true, false, kNetworkText, kPurchaseGeneral},
    {"garbage", "garbage", false, true, "The service sent no answer for this request.", kPurchaseGeneral},
    {"exception", "exception * 704 The service is busy.", false, false, "The service is busy.",
     "704 Unable to process request: Application error. We regret this inconvenience. Please try again later."},
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

constexpr DisplaySize kSize{240, 320};
constexpr const char* kUser = "U7";

// The time-out of a stalled exchange counts on this clock, which moves only when told to.
struct StallClock : plat::Clock {
    int64_t milliseconds() const override { return ms.load(); }
    int64_t epochSeconds() const override { return 0; }
    std::atomic<int64_t> ms{0};
};

// What the client keeps between runs: its settings and the files of its device root (the guide
// cache among them). The settings store's own file is compared through its values.
struct Stored {
    std::map<std::string, std::string> settings;
    std::map<std::string, std::string> files;
};

struct FaultWalk : EndToEndFixture, ::testing::WithParamInterface<Failure> {
    void SetUp() override
    {
        EndToEndFixture::SetUp();
        Network::setStallClock(&stallClock);
        for (const auto& old : fs::directory_iterator(stepDirectory())) // of an earlier run
            if (old.path().filename().string().find(frameName("")) != std::string::npos)
                fs::remove(old.path());
        startService();
    }
    void TearDown() override
    {
        EndToEndFixture::TearDown();
        Network::setStallClock(nullptr);
    }

    static bool serviceIdle()
    {
        const KeloService* client = KeloService::getInstance();
        return client && client->getQueuedCount() == 0 && client->getInFlightCount() == 0;
    }
    // The failure for the next batch whose request text holds target.
    void failOn(const std::string& target)
    {
        faultedBefore = faulted();
        arrivedBefore = service->arrivals();
        fault("on " + target + " " + GetParam().command);
    }
    size_t faulted() const
    {
        const auto all = service->received();
        return static_cast<size_t>(std::count_if(all.begin(), all.end(), [](const kelosvc::Received& r) {
            return !r.faults.empty();
        }));
    }
    // Waits until the failed batch has ended for the client; a stalled one once the stall clock
    // has passed the client's time-out (the service holds it until it stops).
    void failed()
    {
        if (GetParam().stalls) {
            ASSERT_TRUE(waitFor([this] { return service->held() > 0; })) << "the stalled batch";
            stallClock.ms += 30'000;
        } else {
            ASSERT_TRUE(waitFor([this] { return faulted() > faultedBefore; })) << "the failed batch";
        }
        ASSERT_TRUE(waitFor(serviceIdle));
        settle(100);
    }
    // The boxes shown since the last look: the unreadable answer's, then those the step expects.
    void expectTold(const std::vector<std::pair<std::string, std::string>>& expected)
    {
        std::vector<std::pair<std::string, std::string>> wanted;
        if (GetParam().unreadable)
            wanted.emplace_back("KeloService", "Cannot Unmarshall Kelotalk Response");
        wanted.insert(wanted.end(), expected.begin(), expected.end());
        std::vector<std::pair<std::string, std::string>> shown;
        for (size_t i = boxesSeen; i < boxes.records().size(); ++i)
            shown.emplace_back(boxes.records()[i].caption, boxes.records()[i].text);
        boxesSeen = boxes.records().size();
        EXPECT_EQ(shown, wanted);
    }

    Stored stored() const
    {
        Stored s;
        if (auto key = plat::RegistryKey::open(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta"))
            for (size_t i = 0; i < key->valueCount(); ++i)
                if (auto value = key->enumValue(i))
                    s.settings[value->name] = value->type == plat::REG_SZ ? value->text : std::to_string(value->dword);
        const fs::path store = plat::Registry::defaultStoreFile();
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().string().starts_with(store.string()))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            s.files[fs::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return s;
    }
    void expectKept(const Stored& before)
    {
        const Stored now = stored();
        EXPECT_EQ(now.settings, before.settings);
        for (const auto& [name, bytes] : before.files) {
            auto it = now.files.find(name);
            EXPECT_TRUE(it != now.files.end() && it->second == bytes) << name << " lost or changed";
        }
    }

    bool listed()
    {
        return waitFor([this] {
            auto* list = control<ListBox>("list");
            return onScreen(SCREEN_MAIN_MENU) && list && list->getItems() == 4;
        });
    }
    // From the main menu, the bookmark's guide, with its folder chosen.
    void bookmark(int index, const std::string& name)
    {
        ASSERT_TRUE(listed());
        pressTimes(plat::VK_DOWN, index);
        press(plat::VK_RETURN);
        ASSERT_TRUE(waitFor([this, name] { return onScreen(SCREEN_GUIDE) && selectedName() == name; }))
            << selectedName();
    }
    // Moves the guide's selection down to the entry.
    void choose(const std::string& name)
    {
        for (int i = 0; i < 8 && selectedName() != name; ++i)
            press(plat::VK_DOWN);
        ASSERT_EQ(selectedName(), name);
    }
    // Opens the chosen folder of the guide.
    void open(int lineupId, const std::string& first)
    {
        press(plat::VK_RETURN);
        ASSERT_TRUE(waitFor([this, lineupId, first] {
            return Guide::getLineupId() == lineupId && selectedName() == first;
        })) << selectedName();
    }
    std::string confirmation() const
    {
        auto* confirm = screenAs<PremiumPurchaseConfirmScreen>();
        return confirm ? confirm->getConfirmationText() : "(not on the confirmation screen)";
    }
    std::string frameName(const std::string& stepName) const
    {
        return std::string("fault-walk-") + GetParam().name + "-" + stepName;
    }
    // Keeps the frame of the unreadable answer's box over the step's screen.
    void keepUnreadableBox(const std::string& stepName)
    {
        if (!GetParam().unreadable)
            return;
        boxes.answer(plat::IDOK, 100);
        stepAtNextBox(kSize, frameName(stepName + "-box"));
    }

    // A later start signs in, with the stored user.
    void laterStart()
    {
        start(kSize.width, kSize.height);
        show(SCREEN_SPLASH);
    }

    void storeWhatAUserHas();
    void signIn();
    void menu();
    void details();
    void lineup();
    void failAtConfirmation(const char* element, const char* stepName, const std::string& text);
    void purchase();
    PremiumContentSubScreen* listSubscriptions();
    void subscriptions();
    void cancellation();

    StallClock stallClock;
    size_t faultedBefore = 0;
    size_t arrivedBefore = 0;
};

// A run without faults: the menu and the root line-up cached, a setting changed.
void FaultWalk::storeWhatAUserHas()
{
    start(kSize.width, kSize.height, {{"FTR", "0"}, {"NoDataWarningAtStartup", "1"}, {"UID", kUser}});
    show(SCREEN_SPLASH);
    ASSERT_TRUE(listed());
    show(SCREEN_SETTINGS);
    for (unsigned key : {plat::VK_DOWN, plat::VK_RETURN, plat::VK_F1}) // background play on, "Done"
        press(key);
    ASSERT_EQ(setting("AllowStreamingInBackground"), "1");
    bookmark(1, "News & Sport");
    ASSERT_TRUE(waitFor(serviceIdle));
    settle(1500);
    stop();
    expectNoBoxes(kSize);
}

// The sign-in fails: its box, then the end of the run; the next start signs in.
void FaultWalk::signIn()
{
    const Stored before = stored();
    failOn("authorizationRequest");
    start(kSize.width, kSize.height);
    boxes.answer(plat::IDOK, 100);
    stepAtNextBox(kSize, frameName("sign-in"));
    show(SCREEN_SPLASH);
    failed();
    ASSERT_TRUE(waitFor([this] { return exited; }));
    expectTold({{"Error", GetParam().signInText}});
    stop();
    expectKept(before);
}

// The menu's request fails at a later start: the cached menu stays, and a bookmark opens.
void FaultWalk::menu()
{
    const Stored before = stored();
    failOn("guideType=\"menu\"");
    laterStart();
    ASSERT_TRUE(listed()) << "the cached menu";
    failed();
    expectTold({});
    ASSERT_TRUE(listed());
    expectKept(before);
    bookmark(2, "Entertainment");
}

// The programmes and stream addresses of a folder fail: the guide goes on, and its channel
// cannot play yet.
void FaultWalk::details()
{
    ASSERT_TRUE(waitFor(serviceIdle));
    const Stored before = stored();
    failOn("lineupDetailRequest");
    open(20, "Comedy Hub");
    failed();
    expectTold({});
    press(plat::VK_RETURN);
    EXPECT_TRUE(onScreen(SCREEN_GUIDE)) << "a channel without its address stays in the guide";
    expectKept(before);
    press(plat::VK_F1); // "Back"
    ASSERT_TRUE(waitFor([] { return Guide::getLineupId() == 0; }));
}

// A folder's line-up fails: the guide goes on, and the next folder opens.
void FaultWalk::lineup()
{
    choose("News & Sport");
    ASSERT_TRUE(waitFor(serviceIdle));
    const Stored before = stored();
    failOn("folderId=\"10\"");
    keepUnreadableBox("line-up");
    press(plat::VK_RETURN);
    failed();
    step(kSize, frameName("line-up"));
    expectTold({});
    EXPECT_TRUE(onScreen(SCREEN_GUIDE));
    expectKept(before);
    press(plat::VK_F1);
    ASSERT_TRUE(waitFor([] { return Guide::getLineupId() == 0; }));
    // A setting changed after the failure is kept too.
    for (unsigned key : {plat::VK_F2, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RETURN}) // "Options", "Settings"
        press(key);
    ASSERT_TRUE(onScreen(SCREEN_SETTINGS));
    for (unsigned key : {plat::VK_DOWN, plat::VK_RETURN, plat::VK_F1}) // background play off, "Done"
        press(key);
    ASSERT_EQ(setting("AllowStreamingInBackground"), "0");
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_GUIDE); }));
    choose("Premium");
    open(30, "Cinema One");
    ASSERT_TRUE(waitFor(serviceIdle));
}

// Select sends the request, which fails: the confirmation screen says so with the text, the
// request went out once, and nothing stored changed.
void FaultWalk::failAtConfirmation(const char* element, const char* stepName, const std::string& text)
{
    ASSERT_TRUE(waitFor(serviceIdle));
    const Stored before = stored();
    failOn(element);
    keepUnreadableBox(stepName);
    press(plat::VK_RETURN);
    failed();
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_CONFIRM); }));
    EXPECT_EQ(confirmation(), text);
    step(kSize, frameName(stepName));
    expectTold({});
    EXPECT_EQ(service->arrivals() - arrivedBefore, 1u) << stepName << ": the request went out once";
    expectKept(before);
}

// The purchase fails: the confirmation says so, the purchase went out once, and buying again
// from the main menu succeeds.
void FaultWalk::purchase()
{
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE); }));
    failAtConfirmation("subscribeRequest", "purchase", GetParam().purchaseText); // "Subscribe"
    if (HasFatalFailure())
        return;
    press(plat::VK_F1); // "Done"
    bookmark(3, "Premium");
    open(30, "Cinema One");
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE); }));
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_CONFIRM); }));
    EXPECT_EQ(confirmation(), "You have successfully subscribed to Movie Pack.");
    EXPECT_EQ(service->subscriptions(kUser), std::vector<std::string>{"zv.premium.movies"});
    press(plat::VK_F1); // "Done" plays the bought channel
    EXPECT_TRUE(waitFor([this] { return onScreen(SCREEN_STREAMING) && !playing().empty(); }));
}

// Visits the subscriptions screen until its answer is in.
PremiumContentSubScreen* FaultWalk::listSubscriptions()
{
    show(SCREEN_PREMIUM_CONTENT_SUB);
    auto* list = screenAs<PremiumContentSubScreen>();
    EXPECT_TRUE(list && waitFor([list] {
                    return list->getRequestStatus() == PremiumContentSubScreen::REQUEST_ANSWERED;
                }));
    settle(100);
    return list;
}

// The list of subscriptions fails: the screen says so; the next visit lists the package. On a
// start of its own: the root line-up of this run came from the cache, which keeps no packages.
void FaultWalk::subscriptions()
{
    stop();
    laterStart();
    ASSERT_TRUE(listed());
    ASSERT_TRUE(waitFor([] { return Guide::getChannelPackageMap("zv.premium.movies") != nullptr; }));
    ASSERT_TRUE(waitFor(serviceIdle));
    const Stored before = stored();
    failOn("enumSubscriptionsRequest");
    keepUnreadableBox("subscriptions");
    show(SCREEN_PREMIUM_CONTENT_SUB);
    failed();
    auto* list = screenAs<PremiumContentSubScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getRequestStatus(), PremiumContentSubScreen::REQUEST_ANSWERED);
    EXPECT_EQ(list->getScreenText(), "Cannot retrieve subscription at the moment. Please try again in a moment");
    EXPECT_TRUE(list->getSubscriptionItems().empty());
    step(kSize, frameName("subscriptions"));
    expectTold({});
    expectKept(before);
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(listed());
    list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSubscriptionItems().size(), 1u);
    EXPECT_EQ(list->getSubscriptionItems()[0]->displayName, "Movie Pack");
}

// The cancellation fails: the confirmation says so, it went out once, the list then shows what
// the service holds, and cancelling again (when there is still something to cancel) succeeds.
void FaultWalk::cancellation()
{
    press(plat::VK_RETURN); // the package's row
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_UNSUB); }));
    failAtConfirmation("unsubscribeRequest", "cancellation", kCancelGeneral); // "Unsubscribe"
    if (HasFatalFailure())
        return;
    press(plat::VK_F1); // "Done"
    ASSERT_TRUE(listed());
    // Only a refusal leaves the package; the others lost the answer of a cancellation made.
    const std::vector<std::string> held = service->subscriptions(kUser);
    PremiumContentSubScreen* list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSubscriptionItems().size(), held.size());
    if (held.empty())
        return;
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_UNSUB); }));
    press(plat::VK_RETURN);
    ASSERT_TRUE(waitFor([this] { return onScreen(SCREEN_PREMIUM_PURCHASE_CONFIRM); }));
    EXPECT_EQ(confirmation(), "You have successfully unsubscribed from Movie Pack.");
    EXPECT_TRUE(service->subscriptions(kUser).empty());
}

TEST_P(FaultWalk, TellsGoesOnAndKeepsWhatItStored)
{
    storeWhatAUserHas();
    if (HasFatalFailure())
        return;
    for (void (FaultWalk::*walkStep)() : {&FaultWalk::signIn, &FaultWalk::menu, &FaultWalk::details,
                                          &FaultWalk::lineup, &FaultWalk::purchase, &FaultWalk::subscriptions,
                                          &FaultWalk::cancellation}) {
        (this->*walkStep)();
        if (HasFatalFailure())
            return;
    }
    expectNoBoxes(kSize);
    stop();
    plat::Registry::load(plat::Registry::defaultStoreFile()); // as the next start reads it
    EXPECT_EQ(stored().settings.at("UID"), kUser);
    EXPECT_EQ(stored().settings.at("AllowStreamingInBackground"), "0");
}

INSTANTIATE_TEST_SUITE_P(EachWay, FaultWalk, ::testing::ValuesIn(failures),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
