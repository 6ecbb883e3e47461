/*
 * Checks the in-memory log: its limit and order, its behaviour when it is not set up, and the
 * exact text of the records. The fixture replaces both time sources with fixed ones, so time
 * stamps can be compared as plain text. Reports append records; the tests look at them in place or
 * take them out from the oldest on. The log has to be initialised before anything is kept, and the
 * fixture does that before each test and frees it afterwards.
 */
#include "Logging.h"
#include "PhoneManager.h"
#include "PropertyManager.h"
#include "Utils.h"

#include "DeviceRoot.h"

#include <functional>
#include <memory>

namespace {

// As a time of day this is 22:13:20: the remainder of a division by 86400 is 80000 seconds, that
// is 22 hours, 13 minutes and 20 seconds.
constexpr int NOW = 1700000000;

class LoggingTest : public DeviceRoot {
protected:
    void SetUp() override
    {
        DeviceRoot::SetUp();
        Utils::setEpoch([] { return NOW; });
        // Splits the seconds without any time zone, so the expected time of day is the same on
        // each machine. The date fields stay untouched.
        Utils::setSystime([](int seconds, SYSTEMTIME& t) {
            t.hour = seconds / 3600 % 24;
            t.minute = seconds / 60 % 60;
            t.second = seconds % 60;
        });
        ASSERT_TRUE(Logging::init());
        ASSERT_TRUE(PhoneManager::init());
    }
    void TearDown() override
    {
        Logging::cleanup();
        // One test sets properties; cleaning up here covers it even when an assertion ends that
        // test early.
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        // The replaced time sources are static, so they are taken out again for the tests that
        // follow.
        Utils::setEpoch(nullptr);
        Utils::setSystime(nullptr);
        DeviceRoot::TearDown();
    }
};

TEST_F(LoggingTest, At128WaitingRecordsFurtherOnesAreDroppedAndTheRestGoOutOldestFirst)
{
    // The fixture has already initialised the log, and a second init is refused.
    EXPECT_FALSE(Logging::init());
    Logging::setMaxSize(5); // stored, but the limit stays
    EXPECT_EQ(Logging::maxSize, 5);
    // The last call, with value 128, finds the log full. It still returns the time, so a caller
    // cannot tell from the result that its record was dropped.
    for (int i = 0; i < 129; ++i)
        EXPECT_EQ(Logging::log("reporting", "App", "test", "n", std::to_string(i)), NOW);
    ASSERT_EQ(Logging::getLogCount(), 128);
    EXPECT_EQ(Logging::getLogInfo(0)->value, "0");
    // The newest record is the one given up; those already waiting stay.
    EXPECT_EQ(Logging::getLogInfo(127)->value, "127");
    // Valid indexes run from 0 to 127; both neighbours of that range give null.
    EXPECT_EQ(Logging::getLogInfo(128), nullptr);
    EXPECT_EQ(Logging::getLogInfo(-1), nullptr);

    for (int i = 0; i < 128; ++i) {
        // getLogInfo leaves a record in the log, while popLogInfo removes it and passes ownership
        // on, hence the unique_ptr.
        std::unique_ptr<LogInfo> r(Logging::popLogInfo());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value, std::to_string(i));
        EXPECT_EQ(r->time, std::to_string(NOW));
    }
    EXPECT_EQ(Logging::popLogInfo(), nullptr);
    EXPECT_EQ(Logging::getLogCount(), 0);
    // Room again once records were taken.
    Logging::logReporting("App", "test", "again", "x");
    EXPECT_EQ(Logging::getLogCount(), 1);
    EXPECT_EQ(Logging::getLogInfo(0)->level, "reporting");
}

TEST_F(LoggingTest, NothingIsLoggedWithoutTheLog)
{
    Logging::log("reporting", "App", "a", "b", "c");
    Logging::cleanup();
    // 0 instead of a time tells that there is no log.
    EXPECT_EQ(Logging::log("reporting", "App", "a", "b", "c"), 0);
    // The named reports have to cope with the missing log too; this one returns nothing.
    Logging::logAlertScreen("lost");
    EXPECT_EQ(Logging::getLogCount(), 0);
    EXPECT_EQ(Logging::getLogInfo(0), nullptr);
    EXPECT_EQ(Logging::popLogInfo(), nullptr);
    ASSERT_TRUE(Logging::init());
    EXPECT_EQ(Logging::getLogCount(), 0); // the old records were freed, not kept
}

// One report and the record it must write. The texts are plain pointers, so strings built at run
// time have to outlive the table.
struct ReportCase {
    const char* what;
    std::function<void()> report;
    const char* logClass;
    const char* location;
    const char* name;
    const char* value;
};

TEST_F(LoggingTest, EachReportWritesItsClassLocationNameAndValue)
{
    ASSERT_TRUE(PropertyManager::init());
    // The startup ids end in firstTime=1, which no argument carries; it comes from this property.
    ASSERT_TRUE(PropertyManager::setProperty("FTR", "1"));
    const std::string device = Utils::getDeviceName();
    // The order differs from that of the arguments: the release is passed fifth, before the mso
    // and the lineup, but written after them. The leading comma is part of the value.
    const std::string startup = ",customerId=C7,userId=U9,vidId=VID,vuidId=155,msoId=M,lineupId=L,releaseId=R1,device="
                              + device + ",firstTime=1";
    GuideLogEvent guide{100, 200, 5, 300};
    // Zeros mark values that are absent. The display time of 300 is left out as well, because
    // there is no banner id to go with it.
    GuideLogEvent guideStartOnly{100, 0, 0, 300};
    // The fields are not in the order of the output: 6 and 7 are the telescoping times, 44 the
    // inventory id, and 3 the end time.
    InteractionLogEvent offer{11, 22, 33, 1, 2, 6, 7, 44, 3, "accepted"};
    // The zero channel, clip and telescoping values must leave no trace in the text, not even an
    // empty name.
    InteractionLogEvent bareOffer{11, 0, 0, 1, 2, 0, 0, 0, 3, "shown"};
    // Optional parts have their own markers: a bit rate of -1 is left out while 0 is written, a
    // try of -1 is left out, and downshift appears when it is true. queued is a difference, 1250 -
    // 1000 = 250. Memory is passed in bytes and written in units of 1024, so 3 << 20 becomes 3072,
    // and used is 8192 - 3072 = 5120. An empty message or extra text adds no name and no trailing
    // comma.
    const ReportCase cases[] = {
        {"alert", [] { Logging::logAlertScreen("Boom"); }, "App", "app", "app.alert", "Boom"},
        {"startup ids", [] { Logging::logMsoTVAppStartup("C7", "U9", "VID", "155", "R1", "M", "L"); }, "App", "startup",
         "app.ids", startup.c_str()},
        {"startup", [] { Logging::logStartup("C7", "U9", "VID", "155", "R1"); }, "App", "startup", "app.ids",
         ",customerId=C7,userId=U9,vidId=VID,vuidId=155,releaseId=R1"},
        {"command", [] { Logging::logMsoTVAppCommandFired("guide"); }, "App", "command", "command.fired", "guide"},
        {"show screen", [] { Logging::logMsoTVAppShowScreen("main", "Main menu"); }, "App", "screen", "screen.show",
         "name=main, description=Main menu"},
        {"guide select premium", [] { Logging::logMsoTVAppGuideSelect("channel", true, "News", 12); }, "App", "command",
         "command.select.guideItem", "name=News, id=12, type=channel, premium=true"},
        {"guide select", [] { Logging::logMsoTVAppGuideSelect("clip", false, "Goal", 3); }, "App", "command",
         "command.select.guideItem", "name=Goal, id=3, type=clip, premium=false"},
        {"show channel", [] { Logging::logShowChannel("News", 128000, "rtsp://a/b", true); }, "App", "rtsp", "rtsp.play",
         "channelName=News,bitrate=128000,rtspUrl=rtsp://a/b,downshift=true"},
        {"show channel, no rate", [] { Logging::logShowChannel("News", -1, "rtsp://a/b", false); }, "App", "rtsp",
         "rtsp.play", "channelName=News,rtspUrl=rtsp://a/b"},
        {"show channel, rate 0", [] { Logging::logShowChannel("News", 0, "u", false); }, "App", "rtsp", "rtsp.play",
         "channelName=News,bitrate=0,rtspUrl=u"},
        {"channel success", [] { Logging::logShowChannelSuccess("News"); }, "App", "rtsp", "rtsp.play",
         "channelName=News,result=success"},
        {"guide", [&] { Logging::logGuide(guide); }, "App", "guide", "GUIDE_SESSION",
         "guideStartTime=100,guideEndTime=200,bannerId=5,bannerDisplayTime=300"},
        {"guide, start only", [&] { Logging::logGuide(guideStartOnly); }, "App", "guide", "GUIDE_SESSION",
         "guideStartTime=100"},
        {"banner", [&] { Logging::logFeatureBanner(guide); }, "App", "guide", "BANNER_IMPRESSION",
         "guideStartTime=100,guideEndTime=200,bannerId=5,bannerDisplayTime=300"},
        {"premium purchase", [] { Logging::logPremiumPurchase(99, "guide", "purchase", 42); }, "App", "premiumPurchase",
         "PREMIUM_PURCHASE_NAVIGATION", "navigationTime=22:13:20,fromScreen=guide,toScreen=purchase,channelId=42"},
        {"interaction", [&] { Logging::logInteraction(offer, "extra=1"); }, "App", "interaction", "OFFER_INTERACTION",
         "offerId=11,channelId=22,clipId=33,result=accepted,displayStartTime=1,startTime=2,endTime=3,"
         "telescopingInventoryId=44,telescopingStartTime=6,telescopingEndTime=7,extra=1"},
        {"bare interaction", [&] { Logging::logInteraction(bareOffer, ""); }, "App", "interaction", "OFFER_INTERACTION",
         "offerId=11,result=shown,displayStartTime=1,startTime=2,endTime=3"},
        {"sms interaction", [&] { Logging::logSmsInteraction(bareOffer, "JOIN"); }, "App", "interaction",
         "OFFER_INTERACTION", "offerId=11,result=shown,displayStartTime=1,startTime=2,endTime=3,smsMessage=JOIN"},
        {"impression", [] { Logging::logInteractionImpression("guide", ""); }, "App", "interaction", "OFFER_IMPRESSION",
         "navigationTime=22:13:20,screen=guide"},
        {"impression, extra", [] { Logging::logInteractionImpression("guide", "offerId=4"); }, "App", "interaction",
         "OFFER_IMPRESSION", "navigationTime=22:13:20,screen=guide,offerId=4"},
        {"request success", [] { Logging::logSimpleRequestSuccess("start session", 1000, 1250, 7, 8, 1); }, "Kelotalk",
         "request", "request.start session.success", "queued=250,try=1"},
        {"request success, no try", [] { Logging::logSimpleRequestSuccess("lineup", 5, 5, 0, 0, -1); }, "Kelotalk",
         "request", "request.lineup.success", "queued=0"},
        {"subscribe", [] { Logging::logSubscribeSuccess("x", 3, "ok"); }, "Vending", "subscribe", "subscribe.success",
         "'network=3,response='ok'"},
        {"unsubscribe", [] { Logging::logUnsubscribeSuccess("x", 4, "done"); }, "Vending", "unsubscribe",
         "unsubscribe.success", "'network=4,response='done'"},
        {"auth", [] { Logging::logAuthSuccess("a", "b", 1); }, "AuthLogic", "auth", "authorization.success", ""},
        {"auth failure", [] { Logging::logAuthFailure("a", "b", 1, "denied"); }, "AuthLogic", "auth",
         "authorization.failure", "message=denied"},
        {"auth failure, no text", [] { Logging::logAuthFailure("a", "b", 1, ""); }, "AuthLogic", "auth",
         "authorization.failure", ""},
        {"media exception", [] { Logging::logMediaException("open", "unused", "code=5"); }, "Media", "open",
         "media.exception", "code=5"},
        {"media state", [] { Logging::logMediaStateChange("playing"); }, "Media", "stateChange", "media.state", "playing"},
        {"screen changed", [] { Logging::logScreenChanged("5", "7"); }, "Framework", "framework", "framework.setScreen",
         "oldScreen=5,newScreen=7"},
        {"soft key", [] { Logging::logSoftKeyPress("guide", "back"); }, "SoftKeys", "softKeys", "softkeys.onFired",
         "screen=guide,command=back"},
        {"sms", [] { Logging::logSendSMS("MOVIE", "555", "offer"); }, "SMS", "offer", "sms.success",
         "Keyword:MOVIE Number:555"},
        {"sms exception", [] { Logging::logSendSMSException("MOVIE", "555", "offer"); }, "SMS", "offer",
         "sms.exception", "Keyword:MOVIE Number:555"},
        {"low bit rate", [] { Logging::logLowBitrate(90000, 128000); }, "Network", "lowBitrate", "net.bitrate",
         "actual bitrate=90000,required=128000"},
        {"free memory", [] { Logging::logFreeMemory("guide", 3 << 20, 8 << 20, 12); }, "Memory", "guide", "memory",
         "free=3072,total=8192,used=5120,max_alloc_rate=12"},
    };
    for (const auto& c : cases) {
        c.report();
        // Exactly one record per report: a second one would also shift the comparison of the cases
        // after it. The check ends the test on failure, since with an empty log the record taken
        // below would be null.
        ASSERT_EQ(Logging::getLogCount(), 1) << c.what;
        // Emptying the log here keeps the count at 1 for the next case.
        std::unique_ptr<LogInfo> r(Logging::popLogInfo());
        EXPECT_EQ(r->time, std::to_string(NOW)) << c.what;
        EXPECT_EQ(r->level, "reporting") << c.what;
        EXPECT_EQ(r->logClass, c.logClass) << c.what;
        EXPECT_EQ(r->location, c.location) << c.what;
        EXPECT_EQ(r->name, c.name) << c.what;
        EXPECT_EQ(r->value, c.value) << c.what;
    }
}

} // namespace
