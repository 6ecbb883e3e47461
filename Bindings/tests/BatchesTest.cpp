/*
 * Compares whole batches with exact XML and reads batches back from it. For requests, make fills
 * an object, batchOf puts it into a batch with a fixed session and user, and written marshals it
 * to a string; expectedBatch wraps the expected element in the same envelope. The comparison is
 * byte for byte, so it also holds the order of attributes, the indentation and the escaping. For
 * responses, readResponse parses a literal and the tests walk the getters, where a null pointer
 * means an answer that is not there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AuthorizationRequestType.h"
#include "ByteArray.h"
#include "BreakTimerConfigRequestType.h"
#include "ByteArrayWriter.h"
#include "ClientLogType.h"
#include "EnumSubscriptionsRequestType.h"
#include "EnumSubscriptionsResponseType.h"
#include "ExceptionType.h"
#include "FindResourceRequestType.h"
#include "GraphicsStreamRequestType.h"
#include "IconRequestType.h"
#include "IconResponseType.h"
#include "IconType.h"
#include "InteractionQuerySpecType.h"
#include "InteractionRequestType.h"
#include "InteractionScheduleRequestType.h"
#include "KelotalkRequestType.h"
#include "KelotalkResponseType.h"
#include "LineupDetailRequestType.h"
#include "LineupRequestType.h"
#include "LineupResponseType.h"
#include "LogEventType.h"
#include "Marshaller.h"
#include "NewAccountRequestType.h"
#include "ProxyConfigRequestType.h"
#include "SimpleRequestType.h"
#include "SimpleResponseType.h"
#include "SmsRegistrationRequestType.h"
#include "SmsServiceConfigRequestType.h"
#include "SongInfoType.h"
#include "StartSessionResponseType.h"
#include "SubscribeRequestType.h"
#include "SubscribeResponseType.h"
#include "Unmarshaller.h"
#include "UnsubscribeRequestType.h"
#include "UnsubscribeResponseType.h"
#include "UpgradeServiceRequestType.h"
#include "WebPurchaseModelRequestType.h"

namespace {

std::string written(const KelotalkRequestType* batch)
{
    ByteArrayWriter writer;
    Marshaller marshaller(&writer);
    marshaller.marshallKelotalkRequest(batch);
    // toString hands out a char array that the caller has to free; the returned string is a copy
    // made before that happens.
    const std::unique_ptr<char[]> text(writer.toString());
    return text.get();
}

// A batch of one request, as the service client sends it once it has a session.
std::string batchOf(SimpleRequestType* request)
{
    KelotalkRequestType batch;
    // These values and the ones in expectedBatch have to stay the same.
    batch.setSessionId("S-1");
    batch.setUserId("U-7");
    // Nothing here deletes the request after this, and each call is given a fresh one.
    batch.addRequest(request);
    return written(&batch);
}

std::string expectedBatch(const std::string& request)
{
    // A line break and one space per level stand before a child's start tag: one before request,
    // two before its member. End tags follow directly, without a break.
    return "<kelotalkRequest sessionId=\"S-1\" version=\"1.5\" userId=\"U-7\">\n <request>\n  " + request +
           "</request></kelotalkRequest>";
}

// T must be named at the call, since it cannot be deduced from a lambda; once named, it also gives
// the generic lambdas their parameter type. The answer is a raw pointer that the caller hands to a
// setter or, in the end, to batchOf.
template <typename T>
T* make(const std::function<void(T&)>& fill)
{
    auto* object = new T();
    fill(*object);
    return object;
}

std::unique_ptr<KelotalkResponseType> readResponse(const char* text)
{
    // The unmarshaller is gone when this returns, so the result has to stand without it.
    Unmarshaller unmarshaller(text);
    return unmarshaller.unmarshallKelotalkResponse();
}

} // namespace

TEST(RequestBatches, TheExampleDocumentIsWrittenByteForByte)
{
    // No version is set, so the 1.5 in the expected text is the batch's own default.
    KelotalkRequestType batch;
    batch.setSessionId("3f2a");
    batch.setUserId("1001");
    // Holds "&", "<", ">" and a double quote, all of which must be escaped; the quote too, though
    // this goes into element text and not into an attribute.
    batch.setSessionData("k=v&n=<1> \"q\"");
    auto* log = new ClientLogType();
    auto* event = new LogEventType();
    event->setTime("1700000000");
    event->setLevel("INFO");
    event->setClass("KeloService");
    event->setLocation("request");
    event->setName("lineup");
    // The same escaping is expected inside an attribute.
    event->setValue("a&b \"c\"");
    log->addEvent(event);
    batch.setClientlog(log);
    auto* request = new SimpleRequestType();
    // A request type with nothing set is expected as one self-closing tag.
    request->setBreakTimerConfigRequest(new BreakTimerConfigRequestType());
    batch.addRequest(request);
    EXPECT_EQ(written(&batch),
              "<kelotalkRequest sessionId=\"3f2a\" version=\"1.5\" userId=\"1001\">\n"
              " <sessionData>k=v&amp;n=&lt;1&gt; &quot;q&quot;</sessionData>\n"
              " <clientlog>\n"
              "  <event time=\"1700000000\" level=\"INFO\" class=\"KeloService\" location=\"request\" name=\"lineup\" "
              "value=\"a&amp;b &quot;c&quot;\"/></clientlog>\n"
              " <request>\n"
              "  <breakTimerConfigRequest/></request></kelotalkRequest>");
}

TEST(RequestBatches, AnEmptyBatchCarriesOnlyTheVersion)
{
    KelotalkRequestType batch;
    // The version is there from construction; the ids and sessionData leave no trace until they
    // are set.
    EXPECT_STREQ(batch.getVersion(), "1.5");
    // With no children the batch still has a start and an end tag, unlike an empty break timer
    // request, which closes itself.
    EXPECT_EQ(written(&batch), "<kelotalkRequest version=\"1.5\"></kelotalkRequest>");
    batch.setHaltOnFailure(true);
    EXPECT_EQ(written(&batch), "<kelotalkRequest version=\"1.5\" haltOnFailure=\"true\"></kelotalkRequest>");
}

TEST(RequestBatches, EveryKindTheClientSends)
{
    using R = SimpleRequestType;
    // Each row holds a label, a builder and the element expected inside the request. The builder
    // is a function, so that an object is made only when its row runs and is handed to one batch.
    const struct {
        const char* kind;
        std::function<SimpleRequestType*()> build;
        const char* element;
    } cases[] = {
        {"icon", [] { return make<R>([](R& r) { r.setIconRequest(make<IconRequestType>([](auto& q) { q.setUserId("U-7"); q.setIconIdList("3,4,9"); })); }); },
         "<iconRequest iconIdList=\"3,4,9\" userId=\"U-7\"/>"},
        {"lineup", [] { return make<R>([](R& r) { r.setLineupRequest(make<LineupRequestType>([](auto& q) {
             // The setters are called in another order than the attributes are expected: mso is
             // set first but guideType is written first. The order comes from the type and not
             // from the calls.
             q.setMso("pellix"); q.setHeadEndId("he1"); q.setGuideType("menu"); q.setFolderId(12); q.setUserId("U-7"); q.setDepth(2); })); }); },
         "<lineupRequest guideType=\"menu\" userId=\"U-7\" headEndId=\"he1\" mso=\"pellix\" folderId=\"12\" depth=\"2\"/>"},
        {"lineup detail", [] { return make<R>([](R& r) { r.setLineupDetailRequest(make<LineupDetailRequestType>([](auto& q) {
             q.setUserId("U-7"); q.setMso("pellix"); q.setHeadEndId("he1"); q.setGuideType("guide"); q.setIdList("5,6");
             q.setTimeStart(1700000000); q.setTimeEnd(1700086400); q.setIncludeNames(true); q.setIncludeDescriptions(true);
             // includeIconIds is set to false and must not appear in the element; the flags set to
             // true all do.
             q.setIncludeContentUrls(true); q.setIncludeProgramData(true); q.setIncludeIconIds(false); q.setIncludeChannelNumbers(true); })); }); },
         "<lineupDetailRequest guideType=\"guide\" userId=\"U-7\" headEndId=\"he1\" mso=\"pellix\" timeStart=\"1700000000\" "
         "timeEnd=\"1700086400\" includeNames=\"true\" includeDescriptions=\"true\" includeContentUrls=\"true\" "
         "includeChannelNumbers=\"true\" includeProgramData=\"true\" idList=\"5,6\"/>"},
        {"new account", [] { return make<R>([](R& r) { r.setNewAccountRequest(make<NewAccountRequestType>([](auto& q) {
             q.setVendorUserId("15551234"); q.setVendorUserIdDigest("ZGlnZXN0"); q.setVid("vid9"); q.setDevice("dev");
             q.setInitialPackageKey("ipk"); q.setReleaseId("r5"); q.setVersion("2.1"); })); }); },
         "<newAccountRequest vendorUserId=\"15551234\" vendorUserIdDigest=\"ZGlnZXN0\" vid=\"vid9\" device=\"dev\" "
         "initialPackageKey=\"ipk\" releaseId=\"r5\" version=\"2.1\"/>"},
        {"start session", [] { return make<R>([](R& r) { r.setStartSessionRequest(""); }); }, "<startSessionRequest></startSessionRequest>"},
        {"SMS service config", [] { return make<R>([](R& r) { r.setSmsServiceConfigRequest(make<SmsServiceConfigRequestType>([](auto& q) {
             q.setClientEnabled(true); q.setClientSupported(true); })); }); },
         "<smsServiceConfigRequest clientSupported=\"true\" clientEnabled=\"true\"/>"},
        {"SMS registration", [] { return make<R>([](R& r) { r.setSmsRegistrationRequest(make<SmsRegistrationRequestType>([](auto& q) { q.setOptin(true); })); }); },
         "<smsRegistrationRequest optin=\"true\"/>"},
        {"find resource", [] { return make<R>([](R& r) { r.setFindResourceRequest(make<FindResourceRequestType>([](auto& q) {
             q.setName("help"); q.setUrlRequired(true); })); }); },
         "<findResourceRequest name=\"help\" urlRequired=\"true\"/>"},
        {"licence config", [] { return make<R>([](R& r) { r.setLicenseConfigRequest("license.txt"); }); },
         "<licenseConfigRequest>license.txt</licenseConfigRequest>"},
        {"break timer", [] { return make<R>([](R& r) { r.setBreakTimerConfigRequest(new BreakTimerConfigRequestType()); }); },
         "<breakTimerConfigRequest/>"},
        {"end session", [] { return make<R>([](R& r) { r.setEndSessionRequest(""); }); }, "<endSessionRequest></endSessionRequest>"},
        {"authorization", [] { return make<R>([](R& r) { r.setAuthorizationRequest(make<AuthorizationRequestType>([](auto& q) {
             // connectHost is set to the empty string and is expected as an empty attribute, so
             // empty and not set are written differently.
             q.setVendorUserId("15551234"); q.setVid("vid9"); q.setConnectHost(""); })); }); },
         "<authorizationRequest vid=\"vid9\" vendorUserId=\"15551234\" connectHost=\"\"/>"},
        {"proxy config", [] { return make<R>([](R& r) { r.setProxyConfigRequest(make<ProxyConfigRequestType>([](auto& q) {
             q.setFailedProxyHost("proxy:8080"); q.setFailures(3); })); }); },
         "<proxyConfigRequest failedProxyHost=\"proxy:8080\" failures=\"3\"/>"},
        {"interaction schedule", [] { return make<R>([](R& r) { r.setInteractionScheduleRequest(make<InteractionScheduleRequestType>([](auto& q) {
             q.setChannelIds("5"); q.setStartTime(1700000000); q.setDuration(3600); q.setUserId("U-7"); q.setIncludePlayOnceAds(false); })); }); },
         "<interactionScheduleRequest channelIds=\"5\" startTime=\"1700000000\" duration=\"3600\" userId=\"U-7\"/>"},
        {"WEB purchase model", [] { return make<R>([](R& r) { r.setWebPurchaseModelRequest(make<WebPurchaseModelRequestType>([](auto& q) {
             // A package name is a child element, one level below the request type and so three
             // spaces in; its "&" is escaped.
             q.setUserId("U-7"); q.addPackageName("Sports & More"); })); }); },
         "<webPurchaseModelRequest userId=\"U-7\">\n   <packageName>Sports &amp; More</packageName></webPurchaseModelRequest>"},
        {"emum subscription", [] { return make<R>([](R& r) { r.setEnumSubscriptionsRequest(make<EnumSubscriptionsRequestType>([](auto& q) { q.setUserId("U-7"); })); }); },
         "<enumSubscriptionsRequest userId=\"U-7\"/>"},
        {"subscribe", [] { return make<R>([](R& r) { r.setSubscribeRequest(make<SubscribeRequestType>([](auto& q) {
             q.setUserId("U-7"); q.setPackageName("premium1"); })); }); },
         "<subscribeRequest userId=\"U-7\" packageName=\"premium1\"/>"},
        {"unsubscribe", [] { return make<R>([](R& r) { r.setUnsubscribeRequest(make<UnsubscribeRequestType>([](auto& q) {
             q.setUserId("U-7"); q.setPackageName("premium1"); })); }); },
         "<unsubscribeRequest userId=\"U-7\" packageName=\"premium1\"/>"},
        {"upgrade", [] { return make<R>([](R& r) { r.setUpgradeServiceRequest(make<UpgradeServiceRequestType>([](auto& q) { q.setVersion("2.1.0"); })); }); },
         "<upgradeServiceRequest version=\"2.1.0\"/>"},
        {"graphics", [] { return make<R>([](R& r) { r.setGraphicsStreamRequest(make<GraphicsStreamRequestType>([](auto& q) {
             // A height of -1 is written with its sign.
             q.setSequenceNumber(4); q.setUserId("U-7"); q.setChannelId(5); q.setIncludeArt(true); q.setArtWidth(96); q.setArtHeight(-1); })); }); },
         "<graphicsStreamRequest sequenceNumber=\"4\" userId=\"U-7\" channelId=\"5\" includeArt=\"true\" artWidth=\"96\" artHeight=\"-1\"/>"},
        {"interaction", [] { return make<R>([](R& r) { r.setInteractionRequest(make<InteractionRequestType>([](auto& q) {
             // The deepest nesting in the table: querySpec is indented by three spaces and
             // songInfo by four.
             q.setQuerySpec(make<InteractionQuerySpecType>([](auto& s) {
                 s.setChannelId(5); s.setUserId("U-7");
                 s.setSongInfo(make<SongInfoType>([](auto& i) { i.setArtist("A"); i.setAlbum("B"); i.setTitle("C"); i.setFileFormat("wma"); i.setBitRate("64"); }));
             })); })); }); },
         "<interactionRequest>\n   <querySpec channelId=\"5\" userId=\"U-7\">\n    <songInfo artist=\"A\" album=\"B\" title=\"C\" "
         "fileFormat=\"wma\" bitRate=\"64\"/></querySpec></interactionRequest>"},
    };
    for (const auto& c : cases) {
        // The label names the row in the failure message; EXPECT lets the remaining rows run.
        EXPECT_EQ(batchOf(c.build()), expectedBatch(c.element)) << c.kind;
    }
}

TEST(RequestBatches, ADetailRequestInTheLineupMemberNamesItsType)
{
    auto* request = new SimpleRequestType();
    auto* detail = new LineupDetailRequestType();
    detail->setUserId("U-7");
    detail->setIdList("5");
    // A detail request passes as a lineup request here, so the element takes the name of the
    // member and xsi:type tells the real type. In the table above the same type sits in its own
    // member and needs no xsi:type.
    request->setLineupRequest(detail);
    EXPECT_EQ(batchOf(request),
              expectedBatch("<lineupRequest xsi:type=\"lineupDetailRequestType\" userId=\"U-7\" idList=\"5\"/>"));
}

TEST(RequestBatches, SeveralRequestsKeepTheirOrderAndReadBack)
{
    KelotalkRequestType batch;
    // The data already looks escaped. Its "&" must be escaped once more, to "&amp;amp;", or
    // reading back would give a bare "&".
    batch.setSessionData("opaque &amp; kept");
    // The empty text is the edge case: it has to be written as an empty element and come back as
    // an empty string, not as null.
    for (const char* text : {"", "license.txt"}) {
        auto* request = new SimpleRequestType();
        request->setLicenseConfigRequest(text);
        batch.addRequest(request);
    }
    const std::string xml = written(&batch);
    EXPECT_EQ(xml,
              "<kelotalkRequest version=\"1.5\">\n"
              " <sessionData>opaque &amp;amp; kept</sessionData>\n"
              " <request>\n  <licenseConfigRequest></licenseConfigRequest></request>\n"
              " <request>\n  <licenseConfigRequest>license.txt</licenseConfigRequest></request></kelotalkRequest>");
    Unmarshaller unmarshaller(xml.c_str());
    const std::unique_ptr<KelotalkRequestType> read = unmarshaller.unmarshallKelotalkRequest();
    // ASSERT ends the test here, so that the lines below do not follow a null pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->getSessionData(), "opaque &amp; kept");
    ASSERT_EQ(read->getRequestLength(), 2u);
    EXPECT_STREQ(read->getRequest(0)->getLicenseConfigRequest(), "");
    EXPECT_STREQ(read->getRequest(1)->getLicenseConfigRequest(), "license.txt");
}

TEST(ResponseBatches, AnswersPairByPositionWithGapsAndErrors)
{
    // Before the root the reader has to pass a declaration, a comment and line breaks; more line
    // breaks and spaces lie between the answers and must not count as answers.
    const std::unique_ptr<KelotalkResponseType> batch = readResponse(
        "<?xml version=\"1.0\"?>\n<!-- answer -->\n<kelotalkResponse>\n"
        " <sessionData>sd&amp;1</sessionData>\n"
        " <response><startSessionResponse sessionId=\"S-9\"/></response>\n"
        " <response><exception errorCode=\"7\" errorDetail=\"no such user\"/></response>\n"
        " <response><iconResponse><icon iconId=\"3\" version=\"2\">AAEC</icon><icon iconId=\"4\"/></iconResponse></response>\n"
        "</kelotalkResponse>");
    ASSERT_NE(batch, nullptr);
    EXPECT_STREQ(batch->getSessionData(), "sd&1");
    // An exception inside one answer must not show up as the batch's own.
    EXPECT_EQ(batch->getException(), nullptr);
    ASSERT_EQ(batch->getResponseLength(), 3u);
    ASSERT_NE(batch->getResponse(0)->getStartSessionResponse(), nullptr);
    EXPECT_STREQ(batch->getResponse(0)->getStartSessionResponse()->getSessionId(), "S-9");
    EXPECT_EQ(batch->getResponse(0)->getException(), nullptr);
    const SimpleResponseType* failed = batch->getResponse(1);
    ASSERT_NE(failed->getException(), nullptr);
    EXPECT_EQ(failed->getException()->getErrorCode(), 7);
    EXPECT_STREQ(failed->getException()->getErrorDetail(), "no such user");
    EXPECT_EQ(failed->getStartSessionResponse(), nullptr);
    EXPECT_EQ(failed->getIconResponse(), nullptr);
    const IconResponseType* icons = batch->getResponse(2)->getIconResponse();
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->getIconLength(), 2u);
    // Four characters of content come back as three bytes.
    EXPECT_EQ(icons->getIcon(0)->getContent()->getLength(), 3u);
    // An icon without content reads as an empty array.
    ASSERT_NE(icons->getIcon(1)->getContent(), nullptr);
    EXPECT_EQ(icons->getIcon(1)->getContent()->getLength(), 0u);
    // A missing answer is a null at its position.
    EXPECT_EQ(batch->getResponse(3), nullptr);
}

TEST(ResponseBatches, TheBatchErrorMayComeBeforeOrAfterTheAnswers)
{
    // The batch's own exception is a sibling of the answers, so each text puts it on another side
    // of the one answer, with the same result expected.
    for (const char* text : {
             "<kelotalkResponse><exception errorCode=\"500\" errorDetail=\"down\"/><response><endSessionResponse/></response></kelotalkResponse>",
             "<kelotalkResponse><response><endSessionResponse/></response><exception errorCode=\"500\" errorDetail=\"down\"/></kelotalkResponse>",
         }) {
        const std::unique_ptr<KelotalkResponseType> batch = readResponse(text);
        ASSERT_NE(batch, nullptr);
        ASSERT_NE(batch->getException(), nullptr) << text;
        EXPECT_EQ(batch->getException()->getErrorCode(), 500);
        EXPECT_STREQ(batch->getException()->getErrorDetail(), "down");
        ASSERT_EQ(batch->getResponseLength(), 1u);
        // An element without text reads as the empty string, which tells it from an answer that
        // has none.
        EXPECT_STREQ(batch->getResponse(0)->getEndSessionResponse(), "");
    }
}

TEST(ResponseBatches, SubscribeAndUnsubscribeAnswersAreRead)
{
    const std::unique_ptr<KelotalkResponseType> batch = readResponse(
        "<kelotalkResponse><response><subscribeResponse/></response><response><unsubscribeResponse/></response>"
        "<response/><response><enumSubscriptionsResponse/></response></kelotalkResponse>");
    ASSERT_EQ(batch->getResponseLength(), 4u);
    // An empty element still makes an object; that it is not null is the whole sign of success.
    EXPECT_NE(batch->getResponse(0)->getSubscribeResponse(), nullptr);
    EXPECT_NE(batch->getResponse(1)->getUnsubscribeResponse(), nullptr);
    // An empty answer is told apart from a success.
    EXPECT_EQ(batch->getResponse(2)->getSubscribeResponse(), nullptr);
    EXPECT_EQ(batch->getResponse(2)->getException(), nullptr);
    // No subscriptions give an object with a length of 0, not a null.
    EXPECT_EQ(batch->getResponse(3)->getEnumSubscriptionsResponse()->getSubscriptionLength(), 0u);
}

TEST(ResponseBatches, AnotherRootOrNoDocumentReadsAsNull)
{
    // In turn: no text at all, another root, a root that differs only in case, text without a tag
    // and a name that starts with a digit. All end in the same error text, whatever the parser
    // met.
    for (const char* text : {"", "<kelotalkRequest/>", "<KelotalkResponse/>", "garbage", "<1kelotalkResponse>"}) {
        Unmarshaller unmarshaller(text);
        EXPECT_EQ(unmarshaller.unmarshallKelotalkResponse(), nullptr) << text;
        EXPECT_STREQ(unmarshaller.getErrorText(), "tag 'kelotalkResponse' not found") << text;
    }
    // A null text must give null like the empty one and not be read through.
    Unmarshaller unmarshaller(nullptr);
    EXPECT_EQ(unmarshaller.unmarshallKelotalkResponse(), nullptr);
}
