// The four premium screens at each display size and their edge cases, against the local test
// service.
#include "PurchaseFlowFixture.h"

#include "CallbackData.h"
#include "ListBox.h"
#include "PremiumContentSubScreenLayout.h"
#include "PremiumPurchaseScreen.h"
#include "PremiumPurchaseScreenLayout.h"
#include "PremiumPurchaseUnsubScreen.h"
#include "PurchaseErrorText.h"
#include "PurchaseOutcome.h"
#include "SubscriptionItem.h"
#include "TextBox.h"

#include "plat/Color.h"
#include "plat/Presentation.h"
#include "plat/Window.h"

namespace {

// One run of the parameterized test. The name goes into picture names and into the test's own
// name, where GoogleTest accepts only letters, digits and underscores, and orientation is the
// value the layout must report for this width and height.
struct Size {
    const char* name;
    int width;
    int height;
    OrientationType orientation;
};

// Both square displays are listed because they use different orientations: 240x240 expects
// ORIENTATION_SQUARE and 320x320 expects ORIENTATION_SQUARE_320, so the shape alone does not tell
// which layout is right.
const Size sizes[] = {
    {"240x320", 240, 320, ORIENTATION_PORTRAIT},
    {"240x240", 240, 240, ORIENTATION_SQUARE},
    {"320x240", 320, 240, ORIENTATION_LANDSCAPE},
    {"320x320", 320, 320, ORIENTATION_SQUARE_320},
};

class PremiumSheet : public PurchaseFlow, public ::testing::WithParamInterface<Size> {
protected:
    // The fixture's SetUp asks for this before it starts the application, so the very first layout
    // is already made for the size under test.
    std::pair<int, int> display() const override { return {GetParam().width, GetParam().height}; }
    std::string frame(const char* screen) const { return std::string("premium-") + screen + "-" + GetParam().name; }
    // The current screen drew its own layout of this size.
    void drewItsLayout()
    {
        ASSERT_NE(layout(), nullptr);
        EXPECT_EQ(layout()->getSize(), GetParam().orientation);
        EXPECT_GE(layout()->render(Utils::getDrawDC(), 0), 0);
    }
};

// Each screen pictured at each size, the subscriptions screen with its options menu open too.
TEST_P(PremiumSheet, EveryScreenShowsItsContent)
{
    show(SCREEN_PREMIUM_PURCHASE);
    drewItsLayout();
    keepFrame(frame("purchase"));

    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
    settle();
    EXPECT_EQ(confirmation(), "You have successfully subscribed to Movie Pack.");
    if (GetParam().orientation == ORIENTATION_SQUARE) {
        // The confirmation has no layout here: the purchase screen's picture stays, and "Done"
        // still moves on.
        EXPECT_EQ(layout(), nullptr);
        keepFrame(frame("confirmation"));
        press(plat::VK_F1);
        EXPECT_TRUE(waitFor([this] { return currentType() != SCREEN_PREMIUM_PURCHASE_CONFIRM; }));
    } else {
        drewItsLayout();
        EXPECT_EQ(control<TextBox>("text")->getText(), "You have successfully subscribed to Movie Pack.");
        keepFrame(frame("confirmation"));
    }

    show(SCREEN_PREMIUM_PURCHASE_UNSUB,
         reinterpret_cast<long>(new SubscriptionItem(MOVIES, "Movie Pack", "Two film channels, day and night.")));
    drewItsLayout();
    keepFrame(frame("unsubscribe"));

    ASSERT_NE(listSubscriptions(), nullptr);
    drewItsLayout();
    keepFrame(frame("subscriptions"));
    press(plat::VK_F2);
    keepFrame(frame("subscriptions-options"));
}

// The prefix makes instance names such as Sizes/PremiumSheet.EveryScreenShowsItsContent/d240x320,
// which can be used to filter for one size.
INSTANTIATE_TEST_SUITE_P(Sizes, PremiumSheet, ::testing::ValuesIn(sizes),
                         [](const auto& info) { return std::string("d") + info.param.name; });

using PremiumScreens = PurchaseFlow;

// The first visit is there to leave a package name behind. The second goes through the same screen
// pointer, so a name not cleared between visits would show up as "zv.premium.movies" instead of
// the empty string.
TEST_F(PremiumScreens, AVisitWithoutAPackageShowsNoneAndBuysNothing)
{
    show(SCREEN_PREMIUM_PURCHASE);
    auto* purchase = screenAs<PremiumPurchaseScreen>();
    ASSERT_NE(purchase, nullptr);
    ASSERT_EQ(purchase->getPackageName(), MOVIES);
    ASSERT_TRUE(Events::postEvent(EVENT_BACK));
    settle();

    // Zorvetta News belongs to no package.
    Guide::setCurrentChannel(Guide::getLineup(0, -1)->getChannelById(101), true);
    show(SCREEN_PREMIUM_PURCHASE);
    EXPECT_EQ(purchase->getPackageName(), "") << "the earlier visit's package stays behind";
    EXPECT_EQ(control<TextBox>("description")->getText(), PremiumPurchaseScreenLayout::NO_DESCRIPTION);
    press(plat::VK_RETURN);
    // Requests are counted only once the client has nothing queued or in flight; counting earlier
    // could miss one still on its way and pass wrongly.
    ASSERT_TRUE(waitFor(serviceIdle));
    EXPECT_EQ(received("subscribeRequest"), 0u) << "neither an empty nor a made-up package name is sent";
    ASSERT_FALSE(boxes.records().empty());
    EXPECT_EQ(boxes.records().back().text, PurchaseErrorText::NO_PACKAGE_TO_BUY);
    EXPECT_EQ(currentType(), SCREEN_PREMIUM_PURCHASE);
    EXPECT_FALSE(purchase->requestInProgress());
}

TEST_F(PremiumScreens, WithoutAPreviewTheFocusStaysOnSubscribeAndThePreviewLabelIsGrey)
{
    // A preview channel whose address has not come (yet).
    ASSERT_TRUE(waitFor([] { return Guide::findPreviewChannel(310) != nullptr; }));
    Guide::findPreviewChannel(310)->url.clear();
    show(SCREEN_PREMIUM_PURCHASE);
    auto* purchase = screenAs<PremiumPurchaseScreen>();
    ASSERT_NE(purchase, nullptr);
    ASSERT_FALSE(purchase->hasPreview()) << "the preview channel has no address";
    auto* subscribe = control<Control>("subscribeButton");
    for (unsigned key : {plat::VK_LEFT, plat::VK_RIGHT, plat::VK_LEFT}) {
        press(key);
        EXPECT_EQ(screen()->getFocus(), subscribe);
    }
    EXPECT_EQ(control<TextBox>("previewText")->getTextColor(), plat::rgb(128, 128, 128));
    EXPECT_EQ(control<TextBox>("subscribeText")->getTextColor(), plat::rgb(255, 255, 255));
    press(plat::VK_RETURN); // Preview does nothing, Subscribe still subscribes
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_CONFIRM));
}

TEST_F(PremiumScreens, WithAPreviewLeftChoosesPreviewWhichPlaysTheClip)
{
    // The package's preview is a clip that a user without the package may watch.
    ASSERT_TRUE(waitFor([] {
        const ChannelInfo* preview = Guide::findPreviewChannel(310);
        return preview && !preview->url.empty();
    }));
    show(SCREEN_PREMIUM_PURCHASE);
    auto* purchase = screenAs<PremiumPurchaseScreen>();
    ASSERT_NE(purchase, nullptr);
    ASSERT_TRUE(purchase->hasPreview());
    EXPECT_EQ(control<TextBox>("previewText")->getTextColor(), plat::rgb(255, 255, 255));
    press(plat::VK_LEFT);
    EXPECT_EQ(screen()->getFocus(), control<Control>("previewButton"));
    press(plat::VK_RIGHT);
    EXPECT_EQ(screen()->getFocus(), control<Control>("subscribeButton"));
    press(plat::VK_LEFT);
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_STREAMING));
}

// The Preview label is drawn grey while there is no preview and white once there is one: where
// the two frames differ inside the label, the first shows grey text and the second white.
TEST_F(PremiumScreens, ThePreviewLabelIsDrawnGreyWithoutAPreviewAndWhiteWithOne)
{
    auto frameOfTheOffer = [this](bool preview) {
        show(SCREEN_PREMIUM_PURCHASE);
        auto* purchase = screenAs<PremiumPurchaseScreen>();
        EXPECT_TRUE(purchase && purchase->hasPreview() == preview);
        return plat::composeFrame();
    };
    // The preview channel without its address, then with it back.
    ASSERT_TRUE(waitFor([] {
        const ChannelInfo* preview = Guide::findPreviewChannel(310);
        return preview && !preview->url.empty();
    }));
    ChannelInfo* preview = Guide::findPreviewChannel(310);
    const std::string address = preview->url;
    preview->url.clear();
    const plat::Surface grey = frameOfTheOffer(false);
    preview->url = address;
    const plat::Surface white = frameOfTheOffer(true);
    const auto* label = control<TextBox>("previewText");
    ASSERT_NE(label, nullptr);
    const plat::WindowRect origin = plat::windowRect(window);
    int inked = 0;
    for (int y = label->getY(); y < label->getY() + label->getHeight(); ++y)
        for (int x = label->getX(); x < label->getX() + label->getWidth(); ++x) {
            const plat::Color before = plat::colorOf(grey.row(origin.top + y)[origin.left + x]);
            const plat::Color after = plat::colorOf(white.row(origin.top + y)[origin.left + x]);
            if (before != plat::rgb(128, 128, 128))
                continue;
            // Full ink there: white, give or take the rounding of the text's edge.
            for (int shift : {0, 8, 16})
                EXPECT_GE((after >> shift) & 0xFF, 253u) << x << "," << y;
            ++inked;
        }
    EXPECT_GT(inked, 0) << "the label's text is drawn in grey";
}

TEST_F(PremiumScreens, TwoPackagesOfOneNameCancelTheOneChosen)
{
    // A second package under the same display name, known to the guide and held by the user.
    auto* twin = new ChannelPackageMap();
    // Only this name and the description set the twin apart from the package in MOVIES; the
    // display name is the same on purpose.
    twin->packageName = "zv.premium.movies.hd";
    twin->displayName = "Movie Pack";
    twin->description = "The films in high definition.";
    ASSERT_TRUE(Guide::getLineup(0, -1)->addChannelPkgMap(twin));
    buy();
    // Static, because the callbacks are lambdas without captures and can reach only such a
    // variable. It is initialized once per process, so it is reset by hand for repeated runs.
    static bool bought;
    bought = false;
    auto done = [](void* data) {
        delete static_cast<CallbackData*>(data);
        bought = true;
    };
    // The same callback fills both places, so the wait ends whichever one is called. It proves
    // only that an answer came; the two subscriptions counted below prove that the purchase took
    // effect.
    ASSERT_TRUE(KeloService::queueSubscribeRequest("zv.premium.movies.hd", done, nullptr, done, nullptr));
    ASSERT_TRUE(waitFor([] { return bought; }));

    PremiumContentSubScreen* list = listSubscriptions();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getSubscriptionItems().size(), 2u);
    auto* rows = control<ListBox>("list");
    ASSERT_EQ(rows->getItems(), 2);
    press(plat::VK_DOWN); // the second "Movie Pack"
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_UNSUB));
    // Both rows read "Movie Pack", so a lookup by display name could hand over
    // "zv.premium.movies". The package name and description checked here belong to the second
    // package alone.
    EXPECT_EQ(screenAs<PremiumPurchaseUnsubScreen>()->getPackageName(), "zv.premium.movies.hd");
    EXPECT_EQ(screenAs<PremiumPurchaseUnsubScreen>()->getPackageDescription(), "The films in high definition.");
}

TEST_F(PremiumScreens, ARotationAfterTheAnswerShowsTheWholeListInTheNewLayout)
{
    buy();
    ASSERT_NE(listSubscriptions(), nullptr);
    ASSERT_EQ(control<ListBox>("list")->getItems(), 1);
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_LANDSCAPE));
    ASSERT_TRUE(Events::postEvent(EVENT_RENDER));
    settle();
    ASSERT_EQ(layout()->getSize(), ORIENTATION_LANDSCAPE);
    // The list is looked up again after the rotation because the landscape layout has a list of
    // its own, which the name checked below identifies.
    auto* rows = control<ListBox>("list");
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->name, "Subscriptions L");
    EXPECT_EQ(rows->getItems(), 1) << "the new layout fills its rows at its first render";
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_UNSUB));
}

TEST_F(PremiumScreens, BackFromUnsubscribeAsksForTheListAgain)
{
    buy();
    ASSERT_NE(listSubscriptions(), nullptr);
    // The service's count runs from its start and already includes the first visit, so the test
    // compares with this value instead of a fixed number.
    const size_t asked = received("enumSubscriptionsRequest");
    press(plat::VK_RETURN);
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_PURCHASE_UNSUB));
    press(plat::VK_F1); // "Back"
    ASSERT_TRUE(reaches(SCREEN_PREMIUM_CONTENT_SUB));
    // Waiting for idle lets the new answer arrive before the items are read, and lets a surplus
    // request be counted, which the exact asked + 1 would then reject.
    ASSERT_TRUE(waitFor(serviceIdle));
    EXPECT_EQ(received("enumSubscriptionsRequest"), asked + 1);
    EXPECT_EQ(screenAs<PremiumContentSubScreen>()->getSubscriptionItems().size(), 1u);
}

// "Done" after each outcome: a bought folder opens in the guide, a bought channel without an
// address and every other outcome lead to the main menu (a bought channel with an address
// plays: the purchase flow shows it).
TEST_F(PremiumScreens, DoneLeadsWhereTheOutcomeSays)
{
    struct Case {
        const char* name;
        int lineup;
        int channel;
        int status;
        ScreenType next;
    };
    // Lineup and channel pick the current channel: 30 is a folder within line-up 0, while 301 and
    // 302 are channels inside line-up 30. The set-up has waited for both line-ups, so they can be
    // used at once.
    const Case cases[] = {
        {"bought folder", 0, 30, OUTCOME_SUBSCRIBED, SCREEN_GUIDE},
        {"bought channel without address", 30, 302, OUTCOME_SUBSCRIBED, SCREEN_MAIN_MENU},
        {"failed", 30, 301, OUTCOME_FAILED, SCREEN_MAIN_MENU},
        {"unsubscribed", 30, 301, OUTCOME_UNSUBSCRIBED, SCREEN_MAIN_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Guide::setCurrentChannel(Guide::getLineup(c.lineup, -1)->getChannelById(c.channel), true);
        // The screen receives the outcome's address, so the values go into an object that outlives
        // this pass of the loop. A failed purchase uses the subscribe outcome too; only
        // OUTCOME_UNSUBSCRIBED selects the other.
        PurchaseOutcome& outcome = c.status == OUTCOME_UNSUBSCRIBED ? unsubscribeOutcome : subscribeOutcome;
        outcome = {"Movie Pack", c.status == OUTCOME_FAILED ? "704 Unable to process request" : "", c.status};
        show(SCREEN_PREMIUM_PURCHASE_CONFIRM, reinterpret_cast<long>(&outcome));
        press(plat::VK_F1);
        EXPECT_TRUE(reaches(c.next)) << currentType();
        if (c.next == SCREEN_GUIDE) {
            EXPECT_EQ(Guide::getCurrentChannel(false)->channelId, 30) << "the folder is the guide's channel now";
        }
    }
}

// Without a session the list cannot be asked for: the screen says so at once.
class SubscriptionsWithoutSession : public PurchaseFlow {
protected:
    // With false the set-up skips both the sign-in and the choice of a channel, so the client has
    // no session when the test begins.
    bool signsIn() const override { return false; }
};

TEST_F(SubscriptionsWithoutSession, TheFailureShowsAtOnce)
{
    show(SCREEN_PREMIUM_CONTENT_SUB);
    auto* list = screenAs<PremiumContentSubScreen>();
    ASSERT_NE(list, nullptr);
    // Nothing waits between show and this check, so the screen must have reached its answered
    // state during the visit itself, without any reply from the service.
    EXPECT_EQ(list->getRequestStatus(), PremiumContentSubScreen::REQUEST_ANSWERED);
    EXPECT_EQ(list->getScreenText(), PremiumContentSubScreen::CANNOT_RETRIEVE);
    EXPECT_EQ(control<TextBox>("status")->getText(), PremiumContentSubScreen::CANNOT_RETRIEVE);
    EXPECT_EQ(received("enumSubscriptionsRequest"), 0u);
}

} // namespace
