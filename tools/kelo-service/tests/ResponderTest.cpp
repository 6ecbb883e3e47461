/*
 * Tests the responder that answers batches of requests, and the fault commands that bend its
 * answers. The test class gives each test its own responder, loaded with the default fixtures and
 * run on a fixed clock, so ids and times can be foretold. ask sends one batch and returns the
 * parsed reply; what one batch changes, such as a subscription, is seen by later batches of the
 * same test. The faults helper hands parsed faults straight to the responder, while the
 * FaultCommands tests drive the parser and the queue without one.
 */
#include "Faults.h"
#include "Fixtures.h"
#include "Responder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <sstream>

namespace {

// Every batch is answered as if at this second, so no result depends on the real clock.
constexpr int64_t kNow = 1'700'000'000;
// The responder starts two hours before the batches arrive, so kStart + 7200 is the same moment as
// kNow.
constexpr int64_t kStart = kNow - 7200;


class ResponderTest : public ::testing::Test {
protected:
    // It is static because it runs while the responder member is still being built. A failed load
    // is recorded by EXPECT, since ASSERT cannot be used in a function that returns a value, and
    // empty fixtures stand in.
    static kelosvc::Fixtures fixtures() {
        std::string error;
        auto f = kelosvc::Fixtures::load(std::filesystem::path(KELO_SERVICE_FIXTURES) / "default", error);
        EXPECT_TRUE(f) << error;
        return f ? *f : kelosvc::Fixtures{};
    }

    // The answers of one batch of the given request elements.
    pugi::xml_document ask(const std::string& requests, const std::vector<kelosvc::Fault>& faults = {}) {
        // The request text is pasted in unchecked, which lets a test send broken markup on
        // purpose. The batch's user is U7.
        const auto answer = responder.respond(
            R"(<kelotalkRequest version="1.5" userId="U7">)" + requests + "</kelotalkRequest>", faults, kNow);
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(answer.xml.c_str())) << answer.xml;
        return doc;
    }

    // Turns command lines, one fault to a line, into the list that respond takes. The repeat count
    // is read but dropped, because these faults bypass the queue and apply to the one batch they
    // are passed with.
    static std::vector<kelosvc::Fault> faults(const std::string& commands) {
        std::vector<kelosvc::Fault> all;
        std::istringstream in(commands);
        for (std::string line; std::getline(in, line);) {
            uint64_t times = 0;
            std::string error;
            auto f = kelosvc::parseFault(line, times, error);
            EXPECT_TRUE(f) << error;
            all.push_back(*f);
        }
        return all;
    }

    // gtest builds a new object of this class for each test, so subscriptions and id counters do
    // not leak from one test to the next.
    kelosvc::Responder responder{fixtures(), kStart};
};

TEST_F(ResponderTest, AnswersEveryRequestKindOfTheClientInOrder)
{
    // Each pair holds a request and the name of the element expected in its answer. The position
    // in the list is part of the check, because answers are matched to requests by order.
    const std::vector<std::pair<std::string, std::string>> kinds{
        {"<startSessionRequest></startSessionRequest>", "startSessionResponse"},
        {R"(<newAccountRequest vendorUserId="5550100"/>)", "newAccountResponse"},
        {R"(<authorizationRequest vid="V" vendorUserId="5550100" connectHost=""/>)", "authorizationResponse"},
        {R"(<lineupRequest guideType="mobile" folderId="10" depth="1"/>)", "lineupResponse"},
        {R"(<lineupRequest guideType="menu" depth="1"/>)", "lineupResponse"},
        {R"(<lineupRequest guideType="welcome" depth="1"/>)", "lineupResponse"},
        {R"(<lineupDetailRequest guideType="mobile" idList="101"/>)", "lineupDetailResponse"},
        {R"(<iconRequest iconIdList="1.0"/>)", "iconResponse"},
        {R"(<smsServiceConfigRequest clientSupported="true"/>)", "smsServiceConfigResponse"},
        {R"(<smsRegistrationRequest optin="true"/>)", "smsRegistrationResponse"},
        {R"(<findResourceRequest name="help"/>)", "findResourceResponse"},
        {"<licenseConfigRequest>license.txt</licenseConfigRequest>", "licenseConfigResponse"},
        {"<breakTimerConfigRequest/>", "breakTimerConfigResponse"},
        {"<endSessionRequest></endSessionRequest>", "endSessionResponse"},
        {"<proxyConfigRequest/>", "proxyConfigResponse"},
        {R"(<interactionScheduleRequest channelIds="101"/>)", "interactionScheduleResponse"},
        {R"(<webPurchaseModelRequest><packageName>zv.premium.movies</packageName></webPurchaseModelRequest>)",
         "webPurchaseModelResponse"},
        {R"(<enumSubscriptionsRequest userId="U7"/>)", "enumSubscriptionsResponse"},
        {R"(<subscribeRequest packageName="zv.premium.movies"/>)", "subscribeResponse"},
        {R"(<unsubscribeRequest packageName="zv.premium.movies"/>)", "unsubscribeResponse"},
        {R"(<upgradeServiceRequest version="1.5.0"/>)", "upgradeServiceResponse"},
        {R"(<graphicsStreamRequest channelId="101"/>)", "graphicsStreamResponse"},
        {R"(<interactionRequest><querySpec channelId="101"/></interactionRequest>)", "interactionResponse"},
    };
    std::string batch;
    for (const auto& [request, answer] : kinds) {
        batch += "<request>" + request + "</request>";
    }
    const auto doc = ask(batch);
    const auto root = doc.child("kelotalkResponse");
    // The session data stands beside the responses under the root, so the loop below does not
    // count it.
    ASSERT_TRUE(root.child("sessionData"));
    size_t i = 0;
    for (auto response : root.children("response")) {
        // Stops the test before kinds is read past its end, should there be more answers than
        // requests; the count after the loop catches too few.
        ASSERT_LT(i, kinds.size());
        EXPECT_STREQ(response.first_child().name(), kinds[i].second.c_str()) << kinds[i].first;
        ++i;
    }
    EXPECT_EQ(i, kinds.size());
}

TEST_F(ResponderTest, IssuesFreshIdsAndFillsThePlaceholders)
{
    // Nothing was issued before this batch, so the first session, user and customer get the number
    // 1.
    const auto doc = ask("<request><startSessionRequest/></request><request><newAccountRequest/></request>"
                         "<request><lineupRequest guideType=\"mobile\"/></request>");
    auto responses = doc.child("kelotalkResponse").children("response").begin();
    EXPECT_STREQ(responses->child("startSessionResponse").attribute("sessionId").value(), "S1");
    ++responses;
    EXPECT_STREQ(responses->child("newAccountResponse").attribute("userId").value(), "U1");
    EXPECT_STREQ(responses->child("newAccountResponse").attribute("customerId").value(), "C1");
    ++responses;
    // The fixture's time placeholder must be filled with the time passed to respond, not with the
    // real one.
    EXPECT_EQ(responses->child("lineupResponse").attribute("serverTime").as_llong(), kNow);
}

TEST_F(ResponderTest, DetailsKeepTheWindowAndGiveThePremiumAddressOnlyToSubscribers)
{
    // The window is the hour from kStart + 3600 to kStart + 7200. Of the three ids, 101 is an open
    // channel, 301 belongs to a package, and 999 is expected to be left out without an error.
    const std::string detail = "<request><lineupDetailRequest idList=\"101,301,999\" timeStart=\"" +
                               std::to_string(kStart + 3600) + "\" timeEnd=\"" + std::to_string(kStart + 7200) +
                               "\" includeNames=\"true\" includeContentUrls=\"true\" includeProgramData=\"true\"/></request>";
    auto doc = ask(detail);
    auto details = doc.child("kelotalkResponse").child("response").child("lineupDetailResponse");
    auto news = details.find_child_by_attribute("lineupDetail", "id", "101");
    auto cinema = details.find_child_by_attribute("lineupDetail", "id", "301");
    ASSERT_TRUE(news && cinema);
    EXPECT_FALSE(details.find_child_by_attribute("lineupDetail", "id", "999"));
    EXPECT_FALSE(news.attribute("description")) << "descriptions were not asked for";
    // The fixture's package mark is for the service alone and must not reach the client.
    EXPECT_FALSE(cinema.attribute("package"));
    for (auto program : news.children("program")) {
        const int64_t start = program.child("startTime").text().as_llong();
        const int64_t end = start + program.child("duration").text().as_llong();
        // A programme belongs to the window if it overlaps it, even when it began earlier. One
        // from kStart + 3000 lasting 1200 seconds ends at kStart + 4200 and is kept; one ending
        // exactly at kStart + 3600 is not.
        EXPECT_TRUE(start < kStart + 7200 && end > kStart + 3600) << start;
    }
    // Without a programme the loop above would pass with nothing checked.
    EXPECT_TRUE(news.child("program"));
    EXPECT_TRUE(news.child("contentUrl"));
    // U7 holds no package yet, so the channel is described but its stream address is withheld.
    EXPECT_FALSE(cinema.child("contentUrl"));

    ask("<request><subscribeRequest packageName=\"zv.premium.movies\"/></request>");
    // Assigning a new document ends the life of the old one, and pugixml nodes are only handles
    // into it. details is therefore fetched again, and news and cinema must not be used from here
    // on.
    doc = ask(detail);
    details = doc.child("kelotalkResponse").child("response").child("lineupDetailResponse");
    EXPECT_TRUE(details.find_child_by_attribute("lineupDetail", "id", "301").child("contentUrl"));
}

TEST_F(ResponderTest, KeepsEachUsersSubscriptionsAndRefusesUnknownPackages)
{
    // The five requests are carried out in order within one batch: the purchase in the third must
    // already show in the list that the fourth asks for, while U8 in the fifth is untouched by it.
    auto doc = ask("<request><subscribeRequest userId=\"U7\" packageName=\"zv.nothing\"/></request>"
                   "<request><unsubscribeRequest userId=\"U7\" packageName=\"zv.premium.movies\"/></request>"
                   "<request><subscribeRequest userId=\"U7\" packageName=\"zv.premium.movies\"/></request>"
                   "<request><enumSubscriptionsRequest userId=\"U7\"/></request>"
                   "<request><enumSubscriptionsRequest userId=\"U8\"/></request>");
    auto r = doc.child("kelotalkResponse").children("response").begin();
    // An unknown package is refused with 705, and cancelling one that is not held with 802. Each
    // check from here on moves the iterator to the next answer, so the lines depend on their
    // order.
    EXPECT_EQ(r->child("exception").attribute("errorCode").as_int(), 705);
    EXPECT_EQ((++r)->child("exception").attribute("errorCode").as_int(), 802);
    EXPECT_TRUE((++r)->child("subscribeResponse"));
    EXPECT_STREQ((++r)->child("enumSubscriptionsResponse").child("subscription").attribute("packageName").value(),
                 "zv.premium.movies");
    EXPECT_FALSE((++r)->child("enumSubscriptionsResponse").child("subscription")) << "another user holds nothing";
    EXPECT_EQ(responder.subscriptions("U7"), std::vector<std::string>{"zv.premium.movies"});
    EXPECT_TRUE(responder.subscriptions("U8").empty());

    // A request without its own user id belongs to the batch's user (U7 here).
    doc = ask("<request><unsubscribeRequest packageName=\"zv.premium.movies\"/></request>");
    EXPECT_TRUE(doc.child("kelotalkResponse").child("response").child("unsubscribeResponse"));
    EXPECT_TRUE(responder.subscriptions("U7").empty());

    // Buys the package again so that reset has something to clear.
    ask("<request><subscribeRequest userId=\"U7\" packageName=\"zv.premium.movies\"/></request>");
    responder.reset();
    EXPECT_TRUE(responder.subscriptions("U7").empty());
}

TEST_F(ResponderTest, RefusesPurchasesAndCancellationsWithTheCodeAskedForAndKeepsWhatIsHeld)
{
    // U7 must hold the package first, or a refused cancellation could not be told from one that
    // was carried out.
    ask("<request><subscribeRequest packageName=\"zv.premium.movies\"/></request>");
    const std::pair<const char*, const char*> kinds[] = {{"subscribeRequest", "zv.premium.movies"},
                                                         {"unsubscribeRequest", "zv.premium.movies"}};
    for (const auto& [element, package] : kinds) {
        for (int code : {701, 702, 703, 704, 705, 700, 800, 801, 802, 803}) {
            // The command reads, for example, "exception subscribeRequest 701 refused". The faults
            // are made anew for each call, so every round refuses exactly its own batch.
            const auto doc = ask(std::string("<request><") + element + " packageName=\"" + package + "\"/></request>",
                                 faults("exception " + std::string(element) + " " + std::to_string(code) + " refused"));
            const auto e = doc.child("kelotalkResponse").child("response").child("exception");
            EXPECT_EQ(e.attribute("errorCode").as_int(), code) << element;
            EXPECT_EQ(responder.subscriptions("U7"), std::vector<std::string>{"zv.premium.movies"})
                << element << " refused with " << code << " changed what is held";
        }
    }
}

TEST_F(ResponderTest, BendsTheAnswerAsTheFaultsSay)
{
    const std::string three = "<request><startSessionRequest/></request><request><authorizationRequest/></request>"
                              "<request><newAccountRequest/></request>";
    // The first fault replaces the answer to one request and leaves its neighbours alone; the
    // second adds an exception directly under the root. All the words after the code 7 form the
    // detail text.
    auto doc = ask(three, faults("exception authorizationRequest 7 Not this phone\nbatch-exception 9 busy"));
    auto root = doc.child("kelotalkResponse");
    auto r = root.children("response").begin();
    EXPECT_TRUE(r->child("startSessionResponse"));
    const auto e = (++r)->child("exception");
    EXPECT_EQ(e.attribute("errorCode").as_int(), 7);
    EXPECT_STREQ(e.attribute("errorDetail").value(), "Not this phone");
    EXPECT_EQ(root.child("exception").attribute("errorCode").as_int(), 9);

    // Three requests go in and only the first two are answered.
    doc = ask(three, faults("answers 2\nnopart startSessionRequest"));
    root = doc.child("kelotalkResponse");
    EXPECT_EQ(std::distance(root.children("response").begin(), root.children("response").end()), 2);
    // nopart empties the response element but leaves it in place, so the later answers keep their
    // positions.
    EXPECT_FALSE(root.child("response").first_child());

    // The unclosed element makes the whole batch unreadable, so the error stands under the root
    // and not in a response.
    doc = ask("<request>");
    EXPECT_EQ(doc.child("kelotalkResponse").child("exception").attribute("errorCode").as_int(), 3);
}

TEST(FaultCommands, ParseOrSayWhy)
{
    struct Case {
        const char* line;
        bool ok;
        uint64_t times;
    };
    // A command without "times" counts once. A zero is refused both as a repeat count and as the
    // second number of slow, and a prefix such as "on" needs its condition before the fault.
    for (const Case c : {Case{"status 500", true, 1}, Case{"times 3 drop", true, 3}, Case{"slow", false, 0},
                         Case{"status x", false, 0}, Case{"times 0 drop", false, 0}, Case{"frobnicate", false, 0},
                         Case{"exception * 15001 Unauthorized user", true, 1}, Case{"nopart", false, 0},
                         Case{"times 2 on subscribeRequest drop", true, 2}, Case{"on drop", false, 0},
                         Case{"slow 1000 1", true, 1}, Case{"slow 1000 0", false, 0}, Case{"slow 10 x", false, 0}}) {
        // Starting from 0 shows that parseFault itself sets the count, even when the command names
        // none.
        uint64_t times = 0;
        std::string error;
        const auto fault = kelosvc::parseFault(c.line, times, error);
        EXPECT_EQ(fault.has_value(), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(times, c.times) << c.line;
        } else {
            EXPECT_FALSE(error.empty()) << c.line;
        }
    }
    kelosvc::FaultQueue queue;
    std::string error;
    // The first line is valid, yet it must not be queued when a later line is bad.
    EXPECT_FALSE(queue.add("drop\nbogus", error));
    EXPECT_TRUE(queue.takeForBatch().empty()) << "a bad line adds nothing";
    // The slow fault is good for two batches and the status fault for one, so the next three
    // batches get 2, 1 and 0 faults.
    ASSERT_TRUE(queue.add("times 2 slow 10\nstatus 503", error));
    EXPECT_EQ(queue.takeForBatch().size(), 2u);
    EXPECT_EQ(queue.takeForBatch().size(), 1u);
    EXPECT_TRUE(queue.takeForBatch().empty());
    // A fault for some batches only lets the others pass without counting them.
    ASSERT_TRUE(queue.add("on guideType=\"menu\" status 500", error));
    EXPECT_TRUE(queue.takeForBatch(R"(<lineupRequest guideType="mobile"/>)").empty());
    // The fault is still there because the mobile batch did not use it up; this batch does, so the
    // same request afterwards gets nothing.
    ASSERT_EQ(queue.takeForBatch(R"(<lineupRequest guideType="menu"/>)").size(), 1u);
    EXPECT_TRUE(queue.takeForBatch(R"(<lineupRequest guideType="menu"/>)").empty());
}

// A fault that names a request element waits for the next batch that holds such a request; "*"
// and the faults of the whole batch take the next batch, whatever it holds.
TEST(FaultCommands, WaitForTheBatchThatHoldsTheirElement)
{
    const std::string buy = R"(<request><subscribeRequest packageName="p"/></request>)";
    const std::string guide = R"(<request><lineupRequest guideType="menu"/></request>)";
    const std::string both = guide + buy;
    struct Case {
        const char* commands;
        std::vector<std::string> batches;
        std::vector<size_t> faults; // how many faults each batch gets
    };
    // In the third case the fault skips the buy batches, is used by guide and by both, and is
    // spent when the last guide comes. In the last case status takes the first batch although the
    // nopart command before it is still waiting, so a waiting fault does not hold up those behind
    // it.
    const Case cases[] = {
        {"exception subscribeRequest 701", {guide, guide, buy, buy}, {0, 0, 1, 0}},
        {"nopart subscribeRequest", {guide, both, buy}, {0, 1, 0}},
        {"times 2 exception lineupRequest 4", {buy, guide, buy, both, guide}, {0, 1, 0, 1, 0}},
        {"exception * 15001", {buy, guide}, {1, 0}},
        {"exception lineup 4", {guide, R"(<lineup/>)"}, {0, 1}}, // a name is matched whole
        {"on guideType=\"mobile\" exception lineupRequest 4", {buy, guide, R"(<lineupRequest guideType="mobile"/>)"},
         {0, 0, 1}},
        {"nopart subscribeRequest\nstatus 503", {guide, buy}, {1, 1}},
    };
    for (const Case& c : cases) {
        // A new queue for each case keeps unspent faults from reaching the next one.
        kelosvc::FaultQueue queue;
        std::string error;
        ASSERT_TRUE(queue.add(c.commands, error)) << c.commands << ": " << error;
        std::vector<size_t> got;
        for (const std::string& batch : c.batches) {
            // The count is taken batch by batch, so a mismatch shows at which batch a fault came
            // too early or too late.
            got.push_back(queue.takeForBatch("<kelotalkRequest>" + batch + "</kelotalkRequest>").size());
        }
        EXPECT_EQ(got, c.faults) << c.commands;
    }
}

} // namespace
