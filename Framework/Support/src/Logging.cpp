#include "Logging.h"

#include "PropertyManager.h"
#include "Utils.h"

int Logging::maxSize = Logging::LOG_LIMIT;

namespace {

std::unique_ptr<Logging>& instance()
{
    static std::unique_ptr<Logging> log;
    return log;
}

// ",key=value" for each non-zero number.
std::string ifSet(const char* key, long value)
{
    return value != 0 ? std::string(key) + std::to_string(value) : std::string();
}

std::string now()
{
    return Utils::epochToString(Utils::getEpochTime());
}

} // namespace

Logging::~Logging() = default;

bool Logging::init()
{
    if (instance())
        return false;
    instance().reset(new Logging);
    return true;
}

void Logging::cleanup()
{
    if (instance())
        clearLogs();
    instance().reset();
}

long Logging::log(std::string level, std::string logClass, std::string location, std::string name, std::string value)
{
    if (!instance())
        return 0;
    long time = Utils::getEpochTime();
    if (getLogCount() < LOG_LIMIT)
        addLog(new LogInfo{std::to_string(time), std::move(level), std::move(logClass), std::move(location),
                           std::move(name), std::move(value)});
    return time;
}

long Logging::logReporting(std::string logClass, std::string location, std::string name, std::string value)
{
    return log("reporting", std::move(logClass), std::move(location), std::move(name), std::move(value));
}

int Logging::getLogCount()
{
    return instance() ? static_cast<int>(instance()->queue_.size()) : 0;
}

LogInfo* Logging::getLogInfo(int i)
{
    if (!instance() || i < 0 || i >= getLogCount())
        return nullptr;
    return instance()->queue_[static_cast<size_t>(i)].get();
}

LogInfo* Logging::popLogInfo()
{
    if (!instance() || instance()->queue_.empty())
        return nullptr;
    LogInfo* oldest = instance()->queue_.front().release();
    instance()->queue_.pop_front();
    return oldest;
}

void Logging::setMaxSize(int size)
{
    maxSize = size;
}

bool Logging::addLog(LogInfo* info)
{
    std::unique_ptr<LogInfo> owned(info);
    if (!instance())
        return false;
    instance()->queue_.push_back(std::move(owned));
    return true;
}

void Logging::clearLogs()
{
    instance()->queue_.clear();
}

int Logging::toBitrate(int bytes, long milliseconds)
{
    if (milliseconds < 1 || bytes < 0)
        return -1;
    return static_cast<int>(static_cast<long long>(bytes) * 8000 / milliseconds);
}

std::string Logging::toMessageSimpleRequest(long a, long b, long, long, int tryCount,
                                            const std::optional<std::string>& exceptionDetail,
                                            const std::string& willRetry)
{
    return "queued=" + std::to_string(b - a) + (exceptionDetail ? ",exception=" + *exceptionDetail : "")
         + (tryCount >= 0 ? ",try=" + std::to_string(tryCount) : "") + (willRetry.empty() ? "" : ",willRetry=" + willRetry);
}

std::string Logging::toMessageGuide(const GuideLogEvent& e)
{
    std::string text = "guideStartTime=" + std::to_string(e.guideStartTime) + ifSet(",guideEndTime=", e.guideEndTime);
    if (e.bannerId != 0)
        text += ",bannerId=" + std::to_string(e.bannerId) + ",bannerDisplayTime=" + std::to_string(e.bannerDisplayTime);
    return text;
}

std::string Logging::toMessageInteraction(const InteractionLogEvent& e)
{
    return "offerId=" + std::to_string(e.offerId) + ifSet(",channelId=", e.channelId) + ifSet(",clipId=", e.clipId)
         + ",result=" + e.result + ",displayStartTime=" + std::to_string(e.displayStartTime)
         + ",startTime=" + std::to_string(e.startTime) + ",endTime=" + std::to_string(e.endTime)
         + ifSet(",telescopingInventoryId=", e.telescopingInventoryId)
         + ifSet(",telescopingStartTime=", e.telescopingStartTime)
         + ifSet(",telescopingEndTime=", e.telescopingEndTime);
}

void Logging::logAlertScreen(std::string text)
{
    logReporting("App", "app", "app.alert", std::move(text));
}

void Logging::logMsoTVAppStartup(std::string customerId, std::string userId, std::string vid, std::string vuid,
                                 std::string releaseId, std::string msoId, std::string lineupId)
{
    logReporting("App", "startup", "app.ids",
                 ",customerId=" + customerId + ",userId=" + userId + ",vidId=" + vid + ",vuidId=" + vuid
                     + ",msoId=" + msoId + ",lineupId=" + lineupId + ",releaseId=" + releaseId
                     + ",device=" + Utils::getDeviceName() + ",firstTime=" + PropertyManager::getProperty("FTR"));
}

void Logging::logStartup(std::string customerId, std::string userId, std::string vid, std::string vuid,
                         std::string releaseId)
{
    logReporting("App", "startup", "app.ids",
                 ",customerId=" + customerId + ",userId=" + userId + ",vidId=" + vid + ",vuidId=" + vuid
                     + ",releaseId=" + releaseId);
}

void Logging::logMsoTVAppCommandFired(std::string command)
{
    logReporting("App", "command", "command.fired", std::move(command));
}

void Logging::logMsoTVAppShowScreen(std::string name, std::string description)
{
    logReporting("App", "screen", "screen.show", "name=" + name + ", description=" + description);
}

void Logging::logMsoTVAppGuideSelect(std::string type, bool premium, std::string name, int id)
{
    logReporting("App", "command", "command.select.guideItem",
                 "name=" + name + ", id=" + std::to_string(id) + ", type=" + type
                     + (premium ? ", premium=true" : ", premium=false"));
}

void Logging::logShowChannel(std::string channelName, int bitRate, std::string url, bool downshift)
{
    logReporting("App", "rtsp", "rtsp.play",
                 "channelName=" + channelName + (bitRate >= 0 ? ",bitrate=" + std::to_string(bitRate) : "")
                     + ",rtspUrl=" + url + (downshift ? ",downshift=true" : ""));
}

void Logging::logShowChannelSuccess(std::string channelName)
{
    logReporting("App", "rtsp", "rtsp.play", "channelName=" + channelName + ",result=success");
}

void Logging::logGuide(GuideLogEvent event)
{
    logReporting("App", "guide", "GUIDE_SESSION", toMessageGuide(event));
}

void Logging::logFeatureBanner(GuideLogEvent event)
{
    logReporting("App", "guide", "BANNER_IMPRESSION", toMessageGuide(event));
}

void Logging::logPremiumPurchase(int, std::string fromScreen, std::string toScreen, int channelId)
{
    logReporting("App", "premiumPurchase", "PREMIUM_PURCHASE_NAVIGATION",
                 "navigationTime=" + now() + ",fromScreen=" + fromScreen + ",toScreen=" + toScreen
                     + ",channelId=" + std::to_string(channelId));
}

void Logging::logInteraction(InteractionLogEvent event, std::string extra)
{
    logReporting("App", "interaction", "OFFER_INTERACTION",
                 toMessageInteraction(event) + (extra.empty() ? "" : "," + extra));
}

void Logging::logSmsInteraction(InteractionLogEvent event, std::string message)
{
    logInteraction(std::move(event), "smsMessage=" + message);
}

void Logging::logInteractionImpression(std::string screen, std::string extra)
{
    logReporting("App", "interaction", "OFFER_IMPRESSION",
                 "navigationTime=" + now() + ",screen=" + screen + (extra.empty() ? "" : "," + extra));
}

void Logging::logSimpleRequestSuccess(std::string kindName, long a, long b, long c, long d, int tryCount)
{
    logReporting("Kelotalk", "request", "request." + kindName + ".success",
                 toMessageSimpleRequest(a, b, c, d, tryCount, std::nullopt, ""));
}

void Logging::logSubscribeSuccess(std::string, int network, std::string response)
{
    logReporting("Vending", "subscribe", "subscribe.success",
                 "'network=" + std::to_string(network) + ",response='" + response + "'");
}

void Logging::logUnsubscribeSuccess(std::string, int network, std::string response)
{
    logReporting("Vending", "unsubscribe", "unsubscribe.success",
                 "'network=" + std::to_string(network) + ",response='" + response + "'");
}

void Logging::logAuthSuccess(std::string, std::string, int)
{
    logReporting("AuthLogic", "auth", "authorization.success", "");
}

void Logging::logAuthFailure(std::string, std::string, int, std::string message)
{
    logReporting("AuthLogic", "auth", "authorization.failure", message.empty() ? "" : "message=" + message);
}

void Logging::logMediaException(std::string location, std::string, std::string value)
{
    log("reporting", "Media", std::move(location), "media.exception", std::move(value));
}

void Logging::logMediaStateChange(std::string state)
{
    log("reporting", "Media", "stateChange", "media.state", std::move(state));
}

void Logging::logScreenChanged(std::string oldScreen, std::string newScreen)
{
    log("reporting", "Framework", "framework", "framework.setScreen", "oldScreen=" + oldScreen + ",newScreen=" + newScreen);
}

void Logging::logSoftKeyPress(std::string screen, std::string command)
{
    log("reporting", "SoftKeys", "softKeys", "softkeys.onFired", "screen=" + screen + ",command=" + command);
}

void Logging::logSendSMS(std::string keyword, std::string number, std::string location)
{
    log("reporting", "SMS", std::move(location), "sms.success", "Keyword:" + keyword + " Number:" + number);
}

void Logging::logSendSMSException(std::string keyword, std::string number, std::string location)
{
    log("reporting", "SMS", std::move(location), "sms.exception", "Keyword:" + keyword + " Number:" + number);
}

void Logging::logLowBitrate(int actual, int required)
{
    log("reporting", "Network", "lowBitrate", "net.bitrate",
        "actual bitrate=" + std::to_string(actual) + ",required=" + std::to_string(required));
}

void Logging::logFreeMemory(std::string location, long freeBytes, long totalBytes, long rate)
{
    log("reporting", "Memory", std::move(location), "memory",
        "free=" + std::to_string(freeBytes >> 10) + ",total=" + std::to_string(totalBytes >> 10)
            + ",used=" + std::to_string((totalBytes - freeBytes) >> 10) + ",max_alloc_rate=" + std::to_string(rate));
}
