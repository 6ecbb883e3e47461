/*
 * Runs the service client against the local test service and checks both ends: what the service
 * received and what the callbacks or the sign-in reported. A test typically sets the user id,
 * gives the service a fault command, queues requests, then dispatches messages until the expected
 * number of results is in. Requests queued while a batch is out wait and travel together in the
 * next one, so delays and waits decide how requests are grouped. Results and sign-in outcomes
 * collect in static vectors cleared by the set-up, and tests check their exact count to catch a
 * request answered twice.
 */
#include "ServiceClientFixture.h"

#include "Network.h"
#include "Pellix.h"
#include "Vending.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The callback datum is a void pointer, so the const is cast away; record() reads the text back as
// const and does not write to it. String literals suit it because they live for the whole run.
void* tag(const char* text) { return const_cast<char*>(text); }

using Fixture = ServiceClientFixture;

// Both callbacks get the same tag, so a result names its request whether it succeeded or failed.
// The return value tells whether the client accepted the request, not whether it was answered.
bool queueBreakTimer(const char* t) {
    return KeloService::queueBreakTimerConfigRequest(Fixture::onSuccess, tag(t), Fixture::onException, tag(t));
}

bool queueUpgrade(const char* t) {
    return KeloService::queueUpgradeRequest(Fixture::onSuccess, tag(t), Fixture::onException, tag(t));
}

bool queueIcon(const char* t) {
    return KeloService::queueIconRequest("1.0,2.0", Fixture::onSuccess, tag(t), Fixture::onException, tag(t));
}

// Builds the complete expected request, headers in order, for comparison as one string.
// Content-Length is taken from the body, so a body of 200 bytes gives "Content-Length: 200", and a
// changed body needs no change here.
std::string http(int port, const std::string& body) {
    return "POST /?action=kelotalk&pad=0 HTTP/1.1\r\n"
           "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"
           "User-Agent: Torvan\r\n"
           "Accept: */*\r\n"
           "Content-Type: application/xml\r\n"
           "Connection: Keep-Alive\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n"
           "\r\n" + body;
}

TEST_F(ServiceClientFixture, SendsEachBatchByteForByte)
{
    ASSERT_TRUE(queueBreakTimer("timer"));
    // Waiting for the answer before queueing more forces a second batch, which can then carry the
    // session data and log records that the first exchange produced.
    ASSERT_TRUE(waitForResults(1));
    // Set after the first batch has gone, so that the first request has no userId attribute and
    // the second has one. The second batch would also be held back without an id.
    client()->setUserId("U1");
    ASSERT_TRUE(queueUpgrade("upgrade"));
    ASSERT_TRUE(waitForResults(2));
    const auto received = service->received();
    ASSERT_EQ(received.size(), 2u);
    ASSERT_TRUE(received[0].rawExact && received[1].rawExact);
    // The log element is empty because the set-up dropped the waiting records, and there is no
    // sessionData element because no answer has brought any yet.
    const std::string first = "<kelotalkRequest version=\"1.5\">\n"
                              " <clientlog></clientlog>\n"
                              " <request>\n"
                              "  <breakTimerConfigRequest/></request></kelotalkRequest>";
    EXPECT_EQ(received[0].raw, http(service->port(), first));
    // The first answer, as the service writes it, whose length the client log reports.
    const std::string firstAnswer = "<kelotalkResponse><sessionData>kelo;batch=1</sessionData><response>"
                                    "<breakTimerConfigResponse warning=\"3600\" shutdown=\"120\"/></response>"
                                    "</kelotalkResponse>";
    // The session data of the first answer comes back unchanged, and the log holds the two records
    // of the first exchange. Their times equal the start of the virtual clock, which stands still.
    // The byte count is the length of the answer text above: 154.
    const std::string second =
        "<kelotalkRequest version=\"1.5\" userId=\"U1\">\n"
        " <sessionData>kelo;batch=1</sessionData>\n"
        " <clientlog>\n"
        "  <event time=\"1800000000\" level=\"reporting\" class=\"Kelotalk\" location=\"request\" "
        "name=\"request.break timer.success\" value=\"queued=0,try=1\"/>\n"
        "  <event time=\"1800000000\" level=\"reporting\" class=\"Kelotalk\" location=\"kelotalk\" "
        "name=\"kelotalk.success\" value=\"n=1, bytes=" + std::to_string(firstAnswer.size()) + "\"/></clientlog>\n"
        " <request>\n"
        "  <upgradeServiceRequest version=\"1.5.0\"/></request></kelotalkRequest>";
    EXPECT_EQ(received[1].raw, http(service->port(), second));
}

TEST_F(ServiceClientFixture, SendsRequestsQueuedWhileABatchIsOutTogetherInOrder)
{
    // The delay keeps the first batch out while the next three requests are queued; with a quick
    // answer they could be split over several batches.
    fault("slow 300");
    ASSERT_TRUE(queueBreakTimer("first"));
    // No message has been dispatched yet, so this shows that queueing on an idle client sends at
    // once.
    ASSERT_TRUE(batchOut());
    client()->setUserId("U1");
    ASSERT_TRUE(queueUpgrade("a"));
    ASSERT_TRUE(queueIcon("b"));
    ASSERT_TRUE(queueBreakTimer("c"));
    EXPECT_EQ(client()->getQueuedCount(), 3u);
    ASSERT_TRUE(waitForResults(4));
    const auto received = service->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].elements, (std::vector<std::string>{"breakTimerConfigRequest"}));
    // Four requests make two batches: the one that found the client idle, and the three that
    // waited, in the order they were queued.
    EXPECT_EQ(received[1].elements,
              (std::vector<std::string>{"upgradeServiceRequest", "iconRequest", "breakTimerConfigRequest"}));
    std::vector<std::string> order;
    for (const auto& r : results) {
        EXPECT_TRUE(r.success) << r.tag;
        order.push_back(r.tag);
    }
    // The callbacks run in queue order too, across the batch boundary as well as inside the second
    // batch.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b", "c"}));
}

TEST_F(ServiceClientFixture, PairsEachAnswerWithItsRequestAndAnswersEveryRequest)
{
    // The second batch holds five requests but gets three answers: the icon, an exception for the
    // upgrade and the timer. The end-session request and the last timer go unanswered, and only
    // the timer has a callback to tell. With the warm-up that makes five results, so the checks
    // start at index 1.
    client()->setUserId("U1");
    fault("slow 200");
    ASSERT_TRUE(queueBreakTimer("warm-up"));
    // The warm-up must have reached the service before the next commands are given, so that they
    // apply to the batch behind it.
    ASSERT_TRUE(pumpUntil([this] { return service->arrivals() == 1; }));
    // A line break separates two commands: an exception with code 704 and its text for the upgrade
    // request, and a limit of three answers for the batch.
    fault("exception upgradeServiceRequest 704 No upgrade for you\nanswers 3");
    ASSERT_TRUE(queueIcon("icon"));
    ASSERT_TRUE(queueUpgrade("upgrade"));
    ASSERT_TRUE(queueBreakTimer("timer"));
    ASSERT_TRUE(KeloService::queueEndSessionRequest(onSuccess, tag("end"), onException, tag("end")));
    ASSERT_TRUE(queueBreakTimer("unanswered"));
    ASSERT_TRUE(waitForResults(5));
    // Dispatches whatever is still waiting, so that a surplus callback would show up in the exact
    // count below.
    plat::pumpUntilIdle();
    // The end-session result is reported but handed to no callback.
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[1].tag, "icon");
    EXPECT_EQ(results[1].answer, "iconResponse");
    EXPECT_EQ(results[2].tag, "upgrade");
    EXPECT_FALSE(results[2].success);
    EXPECT_EQ(results[2].errorCode, 704);
    EXPECT_EQ(results[2].errorText, "No upgrade for you");
    EXPECT_EQ(results[3].tag, "timer");
    EXPECT_EQ(results[3].answer, "breakTimerConfigResponse");
    EXPECT_EQ(results[4].tag, "unanswered");
    EXPECT_FALSE(results[4].success);
    // The fifth request lies beyond the three answers, so the client itself supplies the error; a
    // request left without an answer still gets its callback.
    EXPECT_EQ(results[4].errorCode, KeloService::ERROR_NO_ANSWER);
    EXPECT_EQ(client()->getInFlightCount(), 0u);
}

TEST_F(ServiceClientFixture, HoldsLaterBatchesUntilAnIdIsKnown)
{
    // The first batch may go without a user id, but the second request has to wait for one. The
    // delay makes sure that it is queued behind the first and not sent with it.
    fault("slow 200");
    ASSERT_TRUE(queueBreakTimer("first"));
    ASSERT_TRUE(queueBreakTimer("second"));
    ASSERT_TRUE(waitForResults(1));
    plat::pumpUntilIdle();
    EXPECT_EQ(client()->getQueuedCount(), 1u);
    EXPECT_EQ(service->received().size(), 1u);
    // The idle notification tries the queue again, but it must not send a held request while the
    // id is unknown.
    KeloService::idleNotification();
    EXPECT_EQ(client()->getQueuedCount(), 1u) << "still no id";
    client()->setUserId("U1");
    // With the id known, the same notification releases the held request.
    KeloService::idleNotification();
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(service->received().size(), 2u);
}

// One row of the fault table. The error code is compared only when success is false, so a
// successful row can leave it at 0. The boxes are counted over the whole test, not just for the
// faulted request.
struct FaultCase {
    const char* command;
    bool success;  // of the faulted request
    int errorCode; // when it fails
    size_t alerts; // boxes shown
};

// GoogleTest finds this function by argument-dependent lookup and prints the command for a failing
// row instead of the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.command; }

class ServiceClientFaults : public ServiceClientFixture, public ::testing::WithParamInterface<FaultCase> {};

// The faulted batch answers its request exactly once; a request queued meanwhile and the next
// one go through.
TEST_P(ServiceClientFaults, LoseNothingAndKeepServing)
{
    const auto& c = GetParam();
    client()->setUserId("U1");
    // The delay gives the second request time to queue behind the faulted one; the row's own
    // command follows on a line of its own.
    fault(std::string("slow 200\n") + c.command);
    ASSERT_TRUE(queueBreakTimer("faulted"));
    ASSERT_TRUE(queueUpgrade("queued meanwhile"));
    ASSERT_TRUE(waitForResults(2));
    // Queued once both earlier requests are answered, so it shows that the client can start a new
    // exchange after the fault.
    ASSERT_TRUE(queueIcon("after"));
    ASSERT_TRUE(waitForResults(3));
    plat::pumpUntilIdle();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].tag, "faulted");
    EXPECT_EQ(results[0].success, c.success);
    if (!c.success) {
        EXPECT_EQ(results[0].errorCode, c.errorCode);
        // The text differs from row to row, so the test asks only that there is one.
        EXPECT_FALSE(results[0].errorText.empty());
    }
    EXPECT_TRUE(results[1].success) << "queued meanwhile";
    EXPECT_EQ(results[1].answer, "upgradeServiceResponse");
    EXPECT_TRUE(results[2].success) << "after";
    EXPECT_EQ(boxes.records().size(), c.alerts);
    // A status left busy would block the batches that follow.
    EXPECT_EQ(client()->getNetwork()->getStatus(), Network::NETWORK_IDLE);
}

// A failed exchange gives ERROR_NETWORK, and an exchange that yields no answer for the request
// gives ERROR_NO_ANSWER. An exception passes its own code on, such as 15001, and a batch exception
// does so even with no answers: code 9. Just two rows show a box, the garbage and the batch
// exception.
INSTANTIATE_TEST_SUITE_P(Table, ServiceClientFaults, ::testing::Values(
    FaultCase{"status 500", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"status 404", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"drop", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"truncate 30", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"oversize 9000000", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"announce 99999999999", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"chunked", false, KeloService::ERROR_NETWORK, 0},
    FaultCase{"garbage", false, KeloService::ERROR_NO_ANSWER, 1},
    FaultCase{"slow 500", true, 0, 0},
    FaultCase{"exception * 15001 Unauthorized user", false, 15001, 0},
    FaultCase{"batch-exception 9 Busy\nanswers 0", false, 9, 1},
    FaultCase{"answers 0", false, KeloService::ERROR_NO_ANSWER, 0}),
    [](const auto& info) {
        std::string name = info.param.command;
        // GoogleTest accepts only letters, digits and underscores here, so "status 500" becomes
        // "status_500". The cast is needed because isalnum is undefined for negative char values.
        // Rows must still differ after the replacement, since duplicate names are rejected.
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

// A batch may hold purchases and new accounts: when the kept connection dies before the answer,
// the batch is not sent again behind the user's back; its requests fail as in any failed exchange.
TEST_F(ServiceClientFixture, ReachesTheServiceOnceWhenTheKeptConnectionDiesBeforeTheAnswer)
{
    client()->setUserId("U1");
    // A completed exchange first, so that there is a kept connection for the next request to use.
    ASSERT_TRUE(queueBreakTimer("warm-up"));
    ASSERT_TRUE(waitForResults(1));
    fault("drop");
    ASSERT_TRUE(queueUpgrade("dropped"));
    ASSERT_TRUE(waitForResults(2));
    plat::pumpUntilIdle();
    // One arrival for the warm-up and one for the dropped batch; a third would mean that the batch
    // had been sent again.
    EXPECT_EQ(service->arrivals(), 2u);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].tag, "dropped");
    EXPECT_FALSE(results[1].success);
    EXPECT_EQ(results[1].errorCode, KeloService::ERROR_NETWORK);
    ASSERT_TRUE(queueIcon("after"));
    ASSERT_TRUE(waitForResults(3));
    EXPECT_TRUE(results[2].success);
    EXPECT_EQ(service->arrivals(), 3u);
}

// A batch that cannot be posted (the platform refuses its exchange when it is sent, or libcurl
// refuses its transfer) fails as a failed exchange does: each request of it gets the network error
// once, nothing of it reaches the service, and the queue goes on with the next batch.
class ServiceClientRefusals : public ServiceClientFixture,
                              public ::testing::WithParamInterface<plat::HttpSession::Refusal> {};

TEST_P(ServiceClientRefusals, FailEveryRequestOfTheBatchOnceAndKeepServing)
{
    client()->setUserId("U1");
    fault("slow 500");
    ASSERT_TRUE(queueBreakTimer("first"));
    // The first exchange must be under way before the refusal is set; otherwise the refusal would
    // hit that one instead of the batch of three.
    ASSERT_TRUE(pumpUntil([this] { return service->arrivals() == 1; }));
    ASSERT_TRUE(queueUpgrade("a"));
    ASSERT_TRUE(queueIcon("b"));
    ASSERT_TRUE(queueBreakTimer("c"));
    // Applies to one exchange, the batch of a, b and c that goes out when the first answer has
    // been handled.
    plat::HttpSession::refuseNextExchange(GetParam());
    ASSERT_TRUE(waitForResults(4));
    ASSERT_TRUE(queueIcon("after"));
    ASSERT_TRUE(waitForResults(5));
    plat::pumpUntilIdle();
    ASSERT_EQ(results.size(), 5u) << "one result per request";
    EXPECT_EQ(results[0].tag, "first");
    EXPECT_TRUE(results[0].success);
    // Index 1 gives 'a' + 0, so "a", and index 3 gives "c": the refused requests are answered in
    // queue order with the same code and text.
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(results[i].tag, std::string(1, static_cast<char>('a' + i - 1)));
        EXPECT_FALSE(results[i].success) << results[i].tag;
        EXPECT_EQ(results[i].errorCode, KeloService::ERROR_NETWORK) << results[i].tag;
        EXPECT_EQ(results[i].errorText, KeloService::NETWORK_ERROR_TEXT) << results[i].tag;
    }
    EXPECT_EQ(results[4].tag, "after");
    EXPECT_TRUE(results[4].success);
    EXPECT_EQ(results[4].answer, "iconResponse");
    const auto received = service->received();
    ASSERT_EQ(received.size(), 2u);
    // The refused batch held an icon request too, but along with two others. An icon request alone
    // can only be the one queued afterwards.
    EXPECT_EQ(received[1].elements, (std::vector<std::string>{"iconRequest"}));
    EXPECT_EQ(service->arrivals(), 2u);
    // The counts cannot be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(client()->getQueuedCount() + client()->getInFlightCount(), 0u);
    EXPECT_EQ(client()->getNetwork()->getStatus(), Network::NETWORK_IDLE);
}

INSTANTIATE_TEST_SUITE_P(Ways, ServiceClientRefusals,
                         ::testing::Values(plat::HttpSession::Refusal::Send, plat::HttpSession::Refusal::Transfer),
                         [](const auto& info) {
                             return info.param == plat::HttpSession::Refusal::Send ? "AtSend" : "ByLibcurl";
                         });

// Sign-in through the carrier's Vending object.
class SignIn : public ServiceClientFixture {
protected:
    // The base set-up runs first, so that the client and the test service exist before Vending is
    // initialised; the tear-down goes in the reverse order.
    void SetUp() override {
        ServiceClientFixture::SetUp();
        ASSERT_TRUE(Vending::init());
        // The vector is static and would otherwise keep the outcomes of the test before.
        outcomes.clear();
    }
    void TearDown() override {
        Vending::cleanup();
        ServiceClientFixture::TearDown();
    }

    // Copies the outcome, so the later checks do not depend on how long the pointer stays valid.
    static void onAuth(AuthInfo* info, void*) { outcomes.push_back(*info); }

    // Waits for an outcome and also for an empty client. A failure may be reported while another
    // request of the sign-in is still open, and stopping there would miss a second outcome. Gives
    // false when authenticate() refuses or the wait times out.
    bool signIn() {
        if (!Vending::authenticate(onAuth, nullptr)) {
            return false;
        }
        return pumpUntil([] { return !outcomes.empty() && client()->getInFlightCount() == 0 &&
                                     client()->getQueuedCount() == 0; });
    }

    // Static because the callback is a plain function without access to the test object.
    static inline std::vector<AuthInfo> outcomes;
};

TEST_F(SignIn, FirstRunAsksForAnAccountAndKeepsItsIds)
{
    ASSERT_TRUE(signIn());
    plat::pumpUntilIdle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].fSuccess);
    const auto received = service->received();
    ASSERT_EQ(received.size(), 1u);
    // The device root is fresh, so no user id is stored and the sign-in adds the new-account
    // request. All three requests travel in one batch and still lead to a single outcome.
    EXPECT_EQ(received[0].elements,
              (std::vector<std::string>{"startSessionRequest", "authorizationRequest", "newAccountRequest"}));
    // The ids are kept in the settings as well as in the client, which is what lets a later run do
    // without a new account.
    EXPECT_EQ(PropertyManager::getProperty("UID"), "U1");
    EXPECT_EQ(PropertyManager::getProperty("CID"), "C1");
    EXPECT_EQ(client()->getUserId(), "U1");
    EXPECT_EQ(client()->getSessionId(), "S1");
    // The new account carries the digest of the phone number.
    EXPECT_NE(received[0].body.find("vendorUserIdDigest=\""), std::string::npos);
}

TEST_F(SignIn, LaterRunsUseTheStoredUserId)
{
    // Must come before the sign-in, which chooses its requests by the stored id.
    ASSERT_TRUE(PropertyManager::setProperty("UID", "U7"));
    ASSERT_TRUE(signIn());
    plat::pumpUntilIdle();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].fSuccess);
    const auto received = service->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].elements, (std::vector<std::string>{"startSessionRequest", "authorizationRequest"}));
    // No new account was requested, so nothing has stored a CID.
    EXPECT_EQ(PropertyManager::getProperty("CID"), "");
    EXPECT_EQ(client()->getUserId(), "U7");
}

// The authorization answer's status is no gate (the service refuses with an exception): whatever
// its word, or without one or without the answer's part, the sign-in succeeds once.
struct SignInStatus {
    const char* name;
    const char* uid;       // stored user id ("" for the first run)
    const char* answer;    // the service's authorization answer
    const char* command;   // how the service answers, or nullptr
};

void PrintTo(const SignInStatus& c, std::ostream* os) { *os << c.name; }

class SignInStatuses : public SignIn, public ::testing::WithParamInterface<SignInStatus> {
protected:
    // The default fixtures with this case's authorization answer.
    kelosvc::Options serviceOptions() override {
        // Called from the base set-up before the service is created, so the changed copy is ready
        // when the service gets its options.
        kelosvc::Options options = SignIn::serviceOptions();
        // The process id keeps test processes that run side by side apart. Within one process the
        // cases share the path one after another, so a leftover copy is removed first; the copying
        // would fail on files that already exist.
        fixtures = std::filesystem::temp_directory_path() /
                   ("zorvetta-status-" + std::to_string(::getpid()));
        std::filesystem::remove_all(fixtures);
        std::filesystem::copy(options.fixtures, fixtures, std::filesystem::copy_options::recursive);
        // Replaces the copied answer. The stream is a temporary, so the file is written out and
        // closed by the end of this statement.
        std::ofstream(fixtures / "answers" / "authorization.xml") << GetParam().answer;
        options.fixtures = fixtures;
        return options;
    }
    void TearDown() override {
        SignIn::TearDown();
        // Comes after the base tear-down, which has destroyed the service that was given this
        // directory.
        std::filesystem::remove_all(fixtures);
    }
    std::filesystem::path fixtures;
};

TEST_P(SignInStatuses, SignInWithOneSuccess)
{
    const auto& c = GetParam();
    // An empty id leaves the setting untouched, which makes the case a first run.
    if (*c.uid != '\0') {
        ASSERT_TRUE(PropertyManager::setProperty("UID", c.uid));
    }
    if (c.command != nullptr) {
        fault(c.command);
    }
    ASSERT_TRUE(signIn());
    plat::pumpUntilIdle();
    ASSERT_EQ(outcomes.size(), 1u) << "exactly one outcome";
    EXPECT_TRUE(outcomes[0].fSuccess) << outcomes[0].errorText;
    // A stored id stays in use, U7 in these rows; on a first run the id is the one from the new
    // account.
    EXPECT_EQ(client()->getUserId(), *c.uid != '\0' ? c.uid : "U1");
}

INSTANTIATE_TEST_SUITE_P(Cases, SignInStatuses, ::testing::Values(
    SignInStatus{"another word later", "U7", R"(<authorizationResponse status="active" duration="60"/>)", nullptr},
    SignInStatus{"another word on the first run", "", R"(<authorizationResponse status="active"/>)", nullptr},
    SignInStatus{"success", "U7", R"(<authorizationResponse status="success"/>)", nullptr},
    SignInStatus{"empty status", "U7", R"(<authorizationResponse status=""/>)", nullptr},
    SignInStatus{"no status", "U7", R"(<authorizationResponse duration="60"/>)", nullptr},
    SignInStatus{"no authorization part later", "U7", R"(<authorizationResponse/>)", "nopart authorizationRequest"},
    SignInStatus{"no authorization part on the first run", "", R"(<authorizationResponse/>)",
                 "nopart authorizationRequest"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// One way for a sign-in to fail. A null error text means that the wording is not compared, only
// that there is some. Rows that leave out the refusal get None, so their exchange is sent
// normally.
struct SignInFailure {
    const char* name;
    const char* uid;     // stored user id ("" for the first run)
    const char* command; // how the service fails ("" for none)
    int errorCode;
    const char* errorText;
    // How the platform refuses the sign-in's exchange.
    plat::HttpSession::Refusal refusal = plat::HttpSession::Refusal::None;
};

void PrintTo(const SignInFailure& c, std::ostream* os) { *os << c.name; }

class SignInFailures : public SignIn, public ::testing::WithParamInterface<SignInFailure> {};

TEST_P(SignInFailures, EndWithOneFailedOutcome)
{
    const auto& c = GetParam();
    if (*c.uid != '\0') {
        ASSERT_TRUE(PropertyManager::setProperty("UID", c.uid));
    }
    if (*c.command != '\0') {
        fault(c.command);
    }
    // Set for each row, and just before the sign-in, so that its batch is the next exchange.
    plat::HttpSession::refuseNextExchange(c.refusal);
    ASSERT_TRUE(signIn());
    plat::pumpUntilIdle();
    // Several requests of the batch can fail together, as with a dropped connection, yet the
    // caller must hear of it once.
    ASSERT_EQ(outcomes.size(), 1u) << "exactly one outcome";
    EXPECT_FALSE(outcomes[0].fSuccess);
    EXPECT_EQ(outcomes[0].errorCode, c.errorCode);
    if (c.errorText != nullptr) {
        EXPECT_EQ(outcomes[0].errorText, c.errorText);
    } else {
        EXPECT_FALSE(outcomes[0].errorText.empty());
    }
}

// With "answers 1" the session start takes the one answer, so the authorization behind it ends
// with ERROR_NO_ANSWER. A new account whose answer lacks its part has an error code of its own,
// ERROR_SIGN_IN.
INSTANTIATE_TEST_SUITE_P(Cases, SignInFailures, ::testing::Values(
    // The new account would succeed after it; the failure stays the one outcome.
    SignInFailure{"authorization error on the first run", "", "exception authorizationRequest 7 Not this phone", 7,
                  "Not this phone"},
    SignInFailure{"authorization error later", "U7", "exception authorizationRequest 12 Suspended", 12, "Suspended"},
    SignInFailure{"new account without its answer", "", "nopart newAccountRequest", KeloService::ERROR_SIGN_IN,
                  nullptr},
    SignInFailure{"new account error", "", "exception newAccountRequest 3 No accounts today", 3,
                  "No accounts today"},
    SignInFailure{"answers missing", "U7", "answers 1", KeloService::ERROR_NO_ANSWER, nullptr},
    SignInFailure{"dropped connection", "", "drop", KeloService::ERROR_NETWORK, KeloService::NETWORK_ERROR_TEXT},
    SignInFailure{"exchange refused when sent", "", "", KeloService::ERROR_NETWORK, KeloService::NETWORK_ERROR_TEXT,
                  plat::HttpSession::Refusal::Send},
    SignInFailure{"transfer refused by libcurl", "U7", "", KeloService::ERROR_NETWORK,
                  KeloService::NETWORK_ERROR_TEXT, plat::HttpSession::Refusal::Transfer}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A HOST that cannot be used leaves nothing queued: the sign-in ends with the network error and
// every later request gets its exception, as after a failed exchange; the service hears nothing.
TEST_F(SignIn, AnUnusableHostFailsEveryRequestWithTheNetworkError)
{
    // The last two hosts below end in the live port after a line break, so a client that looked at
    // the port alone would reach the service and the final check would fail.
    const std::string port = std::to_string(service->port());
    // In turn: no port, an empty port, port 0, a port above 65535, a port with a letter behind it,
    // and two hosts with line breaks in them.
    for (const std::string& host : {std::string("127.0.0.1"), std::string("127.0.0.1:"), std::string("127.0.0.1:0"),
                                    std::string("127.0.0.1:70000"), std::string("127.0.0.1:80x"),
                                    "127.0.0.1\r\nX-Injected: 1:" + port, "127.0.0.1\n:" + port}) {
        SCOPED_TRACE(host);
        // All hosts run inside one test, so the set-up does not clear the vectors between them.
        outcomes.clear();
        results.clear();
        // Even an unusable host is accepted here; the error appears when requests are made.
        ASSERT_TRUE(client()->initNetwork(host));
        ASSERT_TRUE(signIn());
        ASSERT_TRUE(queueIcon("icon"));
        ASSERT_TRUE(waitForResults(1));
        plat::pumpUntilIdle();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].fSuccess);
        EXPECT_EQ(outcomes[0].errorCode, KeloService::ERROR_NETWORK);
        EXPECT_EQ(outcomes[0].errorText, KeloService::NETWORK_ERROR_TEXT);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].success);
        EXPECT_EQ(results[0].errorCode, KeloService::ERROR_NETWORK);
        EXPECT_EQ(client()->getQueuedCount() + client()->getInFlightCount(), 0u);
    }
    // Checked after the loop, so it covers every host.
    EXPECT_TRUE(service->received().empty());
}

TEST(ServiceClientWithoutInstance, QueuesNothing)
{
    // This test uses no fixture and so creates no client. It also depends on the tear-down of
    // earlier tests having removed theirs.
    ASSERT_EQ(KeloService::getInstance(), nullptr);
    EXPECT_FALSE(KeloService::queueBreakTimerConfigRequest(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(KeloService::queueIconRequest("1.0", nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(KeloService::Startup("", "5550100", true, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(KeloService::sendLogs());
    // Has nothing to return; the call must simply come back when there is no client.
    KeloService::idleNotification();
}

TEST_F(ServiceClientFixture, RefusesRequestsWhosePreconditionFails)
{
    struct Case {
        const char* name;
        std::function<bool()> queue;
        bool needsUser;    // the user id
        bool needsSession; // the session id
    };
    // The set-up sets neither a user id nor a session id, so the first five rows are refused for
    // want of one. The last two are refused for their empty package name.
    const std::vector<Case> cases{
        {"lineup", [] { return KeloService::queueLineupRequest("mobile", 0, 1, nullptr, nullptr, nullptr, nullptr); },
         true, false},
        {"enum subscriptions",
         [] { return KeloService::queueEnumSubscriptionsRequest(nullptr, nullptr, nullptr, nullptr); }, false, true},
        {"interaction schedule",
         [] { return KeloService::queueInteractionScheduleRequest("101", 0, 60, nullptr, nullptr, nullptr, nullptr); },
         false, true},
        {"find resource",
         [] { return KeloService::queueFindResourceRequest("help", true, nullptr, nullptr, nullptr, nullptr); }, false,
         true},
        {"web purchase model",
         [] { return KeloService::queueWebPurchaseModelRequest("p", nullptr, nullptr, nullptr, nullptr); }, false,
         true},
        {"subscribe without package",
         [] { return KeloService::queueSubscribeRequest("", nullptr, nullptr, nullptr, nullptr); }, false, false},
        {"unsubscribe without package",
         [] { return KeloService::queueUnsubscribeRequest("", nullptr, nullptr, nullptr, nullptr); }, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.queue()) << c.name;
    }
    // A refused request must leave no trace, neither waiting nor sent.
    EXPECT_EQ(client()->getQueuedCount() + client()->getInFlightCount(), 0u);
    EXPECT_EQ(KeloService::getTypeName(23), "emum subscription");
    EXPECT_EQ(KeloService::getTypeName(29), "");
    EXPECT_EQ(KeloService::getTypeName(-1), "");
    // The numbers have gaps: 20 has no name although the higher 23 has one. Such numbers give an
    // empty text, as do those outside the range.
    EXPECT_EQ(KeloService::getTypeName(20), "");
}

TEST_F(ServiceClientFixture, SendsTheClientLogAloneOnRequest)
{
    Logging::logReporting("App", "app", "app.alert", "hello");
    ASSERT_TRUE(KeloService::sendLogs());
    // Without a request there is no callback to count, so the test waits for the arrival at the
    // service and then for the network to become idle.
    ASSERT_TRUE(service->waitForRequests(1, std::chrono::seconds(20)));
    ASSERT_TRUE(pumpUntil([] { return client()->getNetwork()->getStatus() == Network::NETWORK_IDLE; }));
    const auto received = service->received();
    EXPECT_TRUE(received[0].elements.empty());
    EXPECT_NE(received[0].body.find("value=\"hello\""), std::string::npos);
    // The records that were sent have left the log; what remains was written about this exchange
    // and waits for the next batch.
    EXPECT_EQ(Logging::getLogCount(), 1) << "only the batch's own report is waiting";
    // Counts requests, not batches, so a batch with the log alone leaves it at 0.
    EXPECT_EQ(client()->getRequestsSent(), 0);
}

} // namespace
