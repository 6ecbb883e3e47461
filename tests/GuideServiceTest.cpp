// The guide, its icons and its interactive events against the local test service.
#include "ServiceClientFixture.h"

#include "ChannelOffer.h"
#include "Guide.h"
#include "GlobalEventRegistry.h"
#include "GuideCacheFile.h"
#include "IconManager.h"
#include "ImageManager.h"
#include "InteractionManager.h"
#include "ScheduledEvent.h"
#include "SmsOffer.h"
#include "Vending.h"
#include "WapOffer.h"
#include "Network.h"
#include "plat/DeviceContext.h"

#include <atomic>
#include <thread>

#include <algorithm>

namespace {

// How many requests of one kind reached the service.
size_t requestsOf(const kelosvc::Service& service, const std::string& element)
{
    // One batch can carry several request elements, so the matches are added up per batch: a batch
    // holding two lineupRequest elements counts as 2, not 1.
    size_t n = 0;
    for (const auto& r : service.received())
        n += static_cast<size_t>(std::count(r.elements.begin(), r.elements.end(), element));
    return n;
}

// Counts the events of one kind that the global registry hands round.
struct EventCounter : Control {
    int seen = 0;
    bool handleEvent(Event*) override
    {
        ++seen;
        return false;
    }
};

// Shared by the probe and the tests. SetUp puts it back to true, since a test that ended with it
// false would otherwise change the next one in the same process.
bool idle = true;
bool idleProbe() { return idle; }

} // namespace

// Runs the guide, icon and image managers against the local service. A test typically calls a
// getter, which starts a request when the data is not at hand, pumps with settle() until the
// client is empty, then looks at the result, the cache files and the requests the service
// received. The managers are static, so they are set up and torn down around each test.
class GuideService : public ServiceClientFixture {
protected:
    // The user id is set before the managers start, ahead of the first request. A failed ASSERT
    // here skips the test body, but gtest still runs TearDown, so the cleanups can follow a start
    // that got only part of the way.
    void SetUp() override
    {
        ServiceClientFixture::SetUp();
        client()->setUserId("U1");
        ASSERT_TRUE(ImageManager::init());
        ImageManager::setDC(&dc);
        ASSERT_TRUE(IconManager::init());
        ASSERT_TRUE(Guide::init());
        idle = true;
        Guide::setIdleProbe(idleProbe);
    }
    // Undoes SetUp in reverse order, the guide first and the service client's fixture last.
    void TearDown() override
    {
        Guide::setIdleProbe(nullptr);
        Guide::cleanup();
        IconManager::cleanup();
        ImageManager::cleanup();
        ServiceClientFixture::TearDown();
    }

    // Waits until the service client has nothing queued or out.
    static bool settle()
    {
        // Both counts have to be zero: a request still waiting to go out is not in flight, and one
        // already sent is no longer queued.
        return pumpUntil([] { return client()->getInFlightCount() == 0 && client()->getQueuedCount() == 0; });
    }
    // The guide of a new run on the same device.
    static void restartGuide()
    {
        // Only the guide's memory is dropped; the cache files, the client and the service's record
        // of requests stay. The ASSERT leaves just this helper, not the test that called it.
        Guide::cleanup();
        ASSERT_TRUE(Guide::init());
    }
    static bool cached(const std::string& dir, const std::string& name) { return GuideCacheFile::exists(dir, name); }

    // Declared before dc, which is built from it: members are initialised in order of declaration
    // and destroyed in reverse.
    plat::Surface surface{240, 320, 0xFF000000u};
    plat::DeviceContext dc{surface};
};

TEST_F(GuideService, ColdStartAsksForMenuAndRootAndCachesLineupsOnlyWhenIdle)
{
    // The null result also sets off the request for the root line-up, which is why two
    // lineupRequests are counted below although only the menu is asked for by name.
    EXPECT_EQ(Guide::getLineup(0, -1), nullptr);
    ASSERT_TRUE(Guide::requestMenu());
    ASSERT_TRUE(settle());
    // The menu files are written as the answer arrives.
    EXPECT_EQ(GuideCacheFile::read("menu", "mc").value_or(""), "4");
    EXPECT_EQ(GuideCacheFile::read("menu", "mi0").value_or(""), "Menu/@101\nZorvetta News");
    std::vector<Bookmark*>* menu = Guide::getMenuItems(nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->size(), 4u);
    EXPECT_EQ((*menu)[1]->lineupId, 0);
    // The bookmark points into the root line-up: line-up 0, channel 10, the first of the five ids
    // at the end of the cached l0 file.
    EXPECT_EQ((*menu)[1]->channelId, 10);

    GuideLineup* root = Guide::getLineup(0, -1);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChannelCount(), 5);
    EXPECT_EQ(root->getChannel(0)->name, "News & Sport");
    EXPECT_TRUE(root->getChannel(0)->fFolder);
    EXPECT_EQ(root->getPkgNameById(302), "zv.premium.movies");
    EXPECT_EQ(requestsOf(*service, "lineupRequest"), 2u); // the menu and the root, once each
    // Unlike the menu files, a line-up is not written when its answer arrives; it waits for
    // cacheGuide().
    EXPECT_FALSE(cached("lineups", "l0"));

    // Not idle: nothing is written and the cache stays dirty.
    idle = false;
    // The call returns true even though it writes nothing, so its result cannot tell whether the
    // guide was saved; the file and the dirty flag can.
    EXPECT_TRUE(Guide::cacheGuide());
    EXPECT_FALSE(cached("lineups", "l0"));
    EXPECT_TRUE(Guide::isCacheDirty());
    idle = true;
    EXPECT_TRUE(Guide::cacheGuide());
    EXPECT_FALSE(Guide::isCacheDirty());
    // The last five lines, 10, 20, 30, 50 and 101, agree with the channel count of 5 checked
    // above.
    EXPECT_EQ(GuideCacheFile::read("lineups", "l0").value_or(""), "none\n0\n-1\n1\n10\n20\n30\n50\n101\n");
    EXPECT_TRUE(cached("channels\\101", "c101"));
}

TEST_F(GuideService, WarmStartShowsTheCacheAtOnceAndRefreshesOnce)
{
    ASSERT_TRUE(Guide::requestMenu());
    Guide::getLineup(0, -1);
    ASSERT_TRUE(settle());
    // Needed before the restart: without this write the root line-up would not be on the device,
    // and the first getLineup of the new run would return null.
    ASSERT_TRUE(Guide::cacheGuide());
    restartGuide();
    const size_t before = requestsOf(*service, "lineupRequest");

    std::vector<Bookmark*>* menu = Guide::getMenuItems(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->size(), 4u);
    EXPECT_EQ((*menu)[0]->name, "Zorvetta News");
    GuideLineup* root = Guide::getLineup(0, -1);
    ASSERT_NE(root, nullptr); // from the cache, before any answer
    EXPECT_EQ(root->getChannelCount(), 5);
    EXPECT_EQ(root->getChannel(4)->name, "Zorvetta News");
    for (int i = 0; i < 5; ++i)
        Guide::getLineup(0, -1);
    ASSERT_TRUE(settle());
    // Six getLineup calls share one refresh. The menu also travels as a lineupRequest, but
    // requestMenu is not called in this run, so the one extra request is the root's.
    EXPECT_EQ(requestsOf(*service, "lineupRequest"), before + 1);
}

TEST_F(GuideService, UnauthorizedUserIsToldAndTheAppExits)
{
    // The fixture may have boxes on record already, so the test checks for exactly one more than
    // before.
    const size_t shown = boxes.records().size();
    fault("exception lineupRequest 15001 Unauthorized");
    Guide::getLineup(0, -1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(boxes.records().size(), shown + 1);
    EXPECT_EQ(boxes.records().back().text, "Unauthorized user. Zorvetta will now exit.");
    EXPECT_EQ(boxes.records().back().caption, "Error");
    // The failed line-up is not asked for again during the run.
    Guide::getLineup(0, -1);
    ASSERT_TRUE(settle());
    // The refused request counts too, as it did reach the service. A total of 1 therefore means
    // the second getLineup sent nothing.
    EXPECT_EQ(requestsOf(*service, "lineupRequest"), 1u);
}

// An answer that trickles a byte at a time fails as a stalled one does: the line-up is not asked
// for again in the run, and the requests after it go on. The transport's stall time counts on a
// clock that a thread moves twenty times as fast as real time, while the service sends a byte of
// the answer every 100 ms: a byte every 2 s of that clock, never 30 s without one.
TEST_F(GuideService, ATrickledLineupFailsAsAStallAndTheQueueGoesOn)
{
    struct FastClock : plat::Clock {
        int64_t milliseconds() const override { return ms.load(); }
        int64_t epochSeconds() const override { return 0; }
        std::atomic<int64_t> ms{0};
    } stallClock;
    Network::setStallClock(&stallClock);
    client()->initNetwork(service->hostAndPort());
    std::atomic<bool> running{true};
    std::thread mover([&] {
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stallClock.ms += 1000;
        }
    });
    fault("on guideType=\"mobile\" slow 100 1");
    Guide::getLineup(0, -1);
    const bool ended = settle();
    running = false;
    mover.join();
    Network::setStallClock(nullptr);
    ASSERT_TRUE(ended) << "the trickled answer held the queue";
    EXPECT_EQ(Guide::getLineup(0, -1), nullptr);
    EXPECT_GE(service->received().size(), 1u);
    EXPECT_EQ(requestsOf(*service, "lineupRequest"), 1u) << "asked for again";
    // The next request goes out and is answered.
    ASSERT_TRUE(Guide::requestMenu());
    ASSERT_TRUE(settle());
    std::vector<Bookmark*>* menu = Guide::getMenuItems(nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->size(), 4u);
}

TEST_F(GuideService, FoldersThreeDeepEndWithTheirBackEntries)
{
    Guide::getLineup(0, -1);
    ASSERT_TRUE(settle());
    // The second argument is the line-up the folder was opened from: 20 from the root, 21 from 20,
    // 22 from 21. It decides where the first back entry leads.
    Guide::getLineup(20, 0);
    ASSERT_TRUE(settle());
    Guide::getLineup(21, 20);
    ASSERT_TRUE(settle());
    Guide::getLineup(22, 21);
    ASSERT_TRUE(settle());
    GuideLineup* deepest = Guide::getLineup(22, 21);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->name, "Classics");
    // One entry of its own plus two back entries. The path is 0, 20, 21, 22, but only the direct
    // parent 21 and the root 0 get a way back; 20 gets none.
    ASSERT_EQ(deepest->getChannelCount(), 3);
    EXPECT_EQ(deepest->getChannel(1)->name, "Back to Music & Radio");
    EXPECT_EQ(deepest->getChannel(1)->id, 22001);
    EXPECT_EQ(deepest->getChannel(1)->targetLineupId, 21);
    EXPECT_EQ(deepest->getChannel(2)->name, "Back to Guide");
    EXPECT_EQ(deepest->getChannel(2)->targetLineupId, 0);
}

TEST_F(GuideService, TheGridAsksForTheProgrammesOfItsRows)
{
    Guide::getLineup(50, 0);
    ASSERT_TRUE(settle());
    GuideLineup* all = Guide::getLineup(50, 0);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->getChannelCount(), 501); // 500 channels and "Back to Guide"
    const int now = epochNow();
    // Rounds down to the half hour, 1800 seconds: a time of 5000 gives 5000 - 1400 = 3600.
    const int start = now - now % 1800;
    ASSERT_TRUE(all->checkProgramData(start, 3600, 0, 6, 0));
    ASSERT_TRUE(settle());
    // Twelve entries around the selection: the last six of the list and the first six.
    for (int i : {0, 5, 495, 499}) {
        GuideChannel* c = all->getChannel(i);
        EXPECT_FALSE(c->fDetailPending) << i;
        EXPECT_FALSE(c->programs.empty()) << i;
        EXPECT_FALSE(c->url.empty()) << i;
    }
    // Index 6 is the first entry past the window, so its empty list shows that the request stopped
    // at the rows needed.
    EXPECT_TRUE(all->getChannel(6)->programs.empty());
    // The "Back to" entry at index 500 needs nothing and is left out of the list.
    size_t gridRequests = 0;
    // The window wraps round the end of the list: indexes 495 to 499, then 0 to 5, each id being
    // 5000 plus the index. The eleven ids must travel in this order in a single request.
    for (const auto& r : service->received())
        if (r.body.find("idList=\"5495,5496,5497,5498,5499,5000,5001,5002,5003,5004,5005\"") != std::string::npos)
            ++gridRequests;
    EXPECT_EQ(gridRequests, 1u);
}

TEST_F(GuideService, IconsComeFromMemoryThenTheCacheThenTheServiceEachAskedOnce)
{
    EXPECT_EQ(IconManager::getIcon(3, true), nullptr);
    EXPECT_EQ(IconManager::getIcon(3, true), nullptr); // outstanding: not asked again
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(*service, "iconRequest"), 1u);
    // Asked for as id and cached version: none yet.
    bool asked = false;
    for (const auto& r : service->received())
        asked = asked || r.body.find("iconIdList=\"3.0\"") != std::string::npos;
    EXPECT_TRUE(asked);
    Image* icon = IconManager::getIcon(3, true);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(cached("icons", "i3"));
    EXPECT_EQ(GuideCacheFile::read("icons", "iv3").value_or(""), "1");

    // A new run: the picture comes from the cache without a request.
    ImageManager::cleanup();
    ASSERT_TRUE(ImageManager::init());
    ImageManager::setDC(&dc);
    IconManager::cleanup();
    ASSERT_TRUE(IconManager::init());
    EXPECT_NE(IconManager::getIcon(3, true), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(*service, "iconRequest"), 1u);
}

// Entries without an icon carry 0 or -1; those ids are asked for like any other, once a run.
TEST_F(GuideService, IconIdsOfZeroOrLessAreAskedForOnceLikeAnyOther)
{
    for (int round = 0; round < 2; ++round) {
        for (int id : {0, -1})
            EXPECT_EQ(IconManager::getIcon(id, true), nullptr);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(requestsOf(*service, "iconRequest"), 2u);
    std::string bodies;
    for (const auto& r : service->received())
        bodies += r.body;
    EXPECT_NE(bodies.find("iconIdList=\"0.0\""), std::string::npos);
    EXPECT_NE(bodies.find("iconIdList=\"-1.0\""), std::string::npos);
    EXPECT_TRUE(IconManager::getInstance()->findIconRequest(0)) << "the service had no such icon";
    EXPECT_TRUE(IconManager::getInstance()->findIconRequest(-1));
}

TEST_F(GuideService, ABrokenIconIsNeitherCachedNorAskedForAgain)
{
    fault("nopart iconRequest");
    EXPECT_EQ(IconManager::getIcon(4, true), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(IconManager::getIcon(4, true), nullptr);
    EXPECT_FALSE(cached("icons", "i4"));
    // Pumps once more so that a request sent by the second getIcon would have reached the service
    // before the count is taken.
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(*service, "iconRequest"), 1u);
}

TEST_F(GuideService, TheWelcomeClipsAddressArrivesThroughItsCallback)
{
    // Starts with a value so that the check below shows the call clearing it when no address is
    // known yet.
    std::string url = "stale";
    std::vector<std::string> told;
    // False means the address will come later through the callback. The lambda holds told by
    // reference, so told has to outlive the answer, which the pumpUntil below waits for.
    EXPECT_FALSE(Guide::getWelcomeUrl(url, [&](std::string u) { told.push_back(u); }));
    EXPECT_EQ(url, "");
    ASSERT_TRUE(pumpUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"http://127.0.0.1:8554/clips/welcome.ogv"});
    // The address is now kept, so the call returns true, fills url at once and needs no callback.
    EXPECT_TRUE(Guide::getWelcomeUrl(url, nullptr));
    EXPECT_EQ(url, "http://127.0.0.1:8554/clips/welcome.ogv");
}

TEST_F(GuideService, ARefreshedPackageAsksAgainForTheLineupThatHoldsIt)
{
    Guide::getLineup(0, -1);
    ASSERT_TRUE(settle());
    Guide::getLineup(30, 0);
    ASSERT_TRUE(settle());
    const size_t before = requestsOf(*service, "lineupRequest");
    EXPECT_FALSE(Guide::refreshPackage("zv.unknown"));
    ASSERT_TRUE(Guide::refreshPackage("zv.premium.movies"));
    EXPECT_NE(Guide::getLineup(30, 0), nullptr); // shown meanwhile, and asked for again
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(*service, "lineupRequest"), before + 1);
    EXPECT_TRUE(Guide::getLineup(30, 0)->fCurrent);
    // The package's preview channel was asked for when the root arrived.
    ChannelInfo* preview = Guide::findPreviewChannel(310);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->name, "Movie Pack Preview");
}

// Interactive events need a signed-in session.
class InteractionService : public GuideService {
protected:
    void SetUp() override
    {
        GuideService::SetUp();
        ASSERT_TRUE(Vending::init());
        // The callback ignores the result; success is read from the session id once the answer has
        // been handled.
        ASSERT_TRUE(Vending::authenticate([](AuthInfo*, void*) {}, nullptr));
        ASSERT_TRUE(settle());
        ASSERT_FALSE(client()->getSessionId().empty());
        ASSERT_TRUE(InteractionManager::init());
    }
    void TearDown() override
    {
        InteractionManager::cleanup();
        Vending::cleanup();
        GuideService::TearDown();
    }
};

TEST_F(InteractionService, TheLastScheduleOfAnAnswerStaysUnderTheRequestedChannel)
{
    EXPECT_EQ(InteractionManager::getScheduledEvent(101), nullptr);
    // A second channel while the request is out asks for nothing.
    EXPECT_EQ(InteractionManager::getScheduledEvent(102), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(*service, "interactionScheduleRequest"), 1u);
    InteractionManager* manager = InteractionManager::getInstance();
    EXPECT_FALSE(manager->isRequestPending());
    ChannelEvents* events = manager->findChannelEvents(101);
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->events.size(), 3u);
    EXPECT_EQ(events->checkBackTime, epochNow() + 600);
    ScheduledEvent* now = InteractionManager::getScheduledEvent(101);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->kind, ScheduledEvent::KIND_CALL_TO_ACTION);
    ASSERT_EQ(now->offers.size(), 4u); // the merchandise offer is left out
    // The offers are held through a base type. The cast gives null for another kind of offer,
    // hence the ASSERT before each use.
    auto* channel = dynamic_cast<ChannelOffer*>(now->offers[0].get());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->channelId, 103);
    auto* sms = dynamic_cast<SmsOffer*>(now->offers[1].get());
    ASSERT_NE(sms, nullptr);
    EXPECT_EQ(sms->shortCode, "55555");
    EXPECT_EQ(sms->input.digits, 1);
    EXPECT_EQ(sms->body.references, std::vector<std::string>{"choice"});
    auto* wap = dynamic_cast<WapOffer*>(now->offers[2].get());
    ASSERT_NE(wap, nullptr);
    EXPECT_EQ(wap->input.name, "zip");
    // The banner's icon was asked for as the schedule arrived.
    EXPECT_TRUE(IconManager::getInstance()->findIconRequest(3) || ImageManager::getIcon(3) != nullptr);
    for (const auto& e : events->events)
        EXPECT_EQ(e->channelId, 101);
}

TEST_F(InteractionService, ACheckBackTimeHoldsTheNextRequest)
{
    ASSERT_EQ(InteractionManager::getScheduledEvent(101), nullptr);
    ASSERT_TRUE(settle());
    InteractionManager* manager = InteractionManager::getInstance();
    EXPECT_FALSE(manager->requestInteractions(101)); // before the check-back time
    // The clock counts milliseconds: 601 seconds takes it one second past the check-back time, 600
    // seconds after the answer.
    clock.advance(601'000);
    EXPECT_TRUE(manager->requestInteractions(101));
    ASSERT_TRUE(settle());
    // The first request and the last; the call refused before the check-back time sent nothing.
    EXPECT_EQ(requestsOf(*service, "interactionScheduleRequest"), 2u);
}

TEST_F(InteractionService, ARefusedQueueOperationEndsTheRequestsOfTheRun)
{
    // Taking the client away makes the next queue operation fail.
    KeloService::cleanup();
    InteractionManager* manager = InteractionManager::getInstance();
    EXPECT_FALSE(manager->requestInteractions(101));
    // The refusal leaves the pending mark set, and with nothing sent no answer will come to clear
    // it. That is why the calls below get nothing even with a new client in place.
    EXPECT_TRUE(manager->isRequestPending());
    ASSERT_TRUE(KeloService::init(new KeloServiceHandler()));
    client()->initNetwork(service->hostAndPort());
    EXPECT_FALSE(manager->requestInteractions(101));
    EXPECT_EQ(InteractionManager::getScheduledEvent(101), nullptr);
}

// The schedule is asked for the channel from now for 900 s; its arrival is announced.
TEST_F(InteractionService, TheScheduleIsAskedFromNowFor900SecondsAndItsArrivalIsAnnounced)
{
    EventCounter updates;
    ASSERT_TRUE(GlobalEventRegistry::registerEvent(EVENT_INTERACTIONS_UPDATED, &updates, false));
    const int asked = epochNow();
    EXPECT_EQ(InteractionManager::getScheduledEvent(101), nullptr);
    EXPECT_EQ(updates.seen, 0);
    ASSERT_TRUE(settle());
    const auto received = service->received();
    const auto batch = std::find_if(received.begin(), received.end(), [](const kelosvc::Received& r) {
        return std::count(r.elements.begin(), r.elements.end(), "interactionScheduleRequest") > 0;
    });
    ASSERT_NE(batch, received.end());
    const std::string attributes[] = {"channelIds=\"101\"", "startTime=\"" + std::to_string(asked) + "\"",
                                      "duration=\"900\""};
    for (const std::string& attribute : attributes)
        EXPECT_NE(batch->body.find(attribute), std::string::npos) << attribute << " in " << batch->body;
    EXPECT_EQ(updates.seen, 1);
    GlobalEventRegistry::unregisterEvents(&updates);
}

// A failed schedule request is not tried again in the run, and announces nothing.
TEST_F(InteractionService, AFailedScheduleRequestEndsTheRequestsOfTheRun)
{
    EventCounter updates;
    ASSERT_TRUE(GlobalEventRegistry::registerEvent(EVENT_INTERACTIONS_UPDATED, &updates, false));
    fault("exception interactionScheduleRequest 500 No schedule");
    EXPECT_EQ(InteractionManager::getScheduledEvent(101), nullptr);
    ASSERT_TRUE(settle());
    InteractionManager* manager = InteractionManager::getInstance();
    EXPECT_TRUE(manager->isRequestPending());
    EXPECT_EQ(manager->findChannelEvents(101), nullptr);
    clock.advance(3'600'000);
    EXPECT_EQ(InteractionManager::getScheduledEvent(101), nullptr);
    EXPECT_FALSE(manager->requestInteractions(102));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsOf(*service, "interactionScheduleRequest"), 1u);
    EXPECT_EQ(updates.seen, 0);
    GlobalEventRegistry::unregisterEvents(&updates);
}
