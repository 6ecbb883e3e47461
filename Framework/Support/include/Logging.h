#pragma once

#include "GuideLogEvent.h"
#include "InteractionLogEvent.h"
#include "LogInfo.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

class ExceptionType;

// The client log: records collected in memory (never written to a file) that travel to the
// service inside the next request batch. At most 128 records wait; one logged while 128 wait is
// dropped. Logging before init or after cleanup does nothing. UI thread.
class Logging {
public:
    static constexpr int LOG_LIMIT = 128;

    // Makes the log; false when it already exists.
    static bool init();
    // Frees every waiting record and the log.
    static void cleanup();

    // Adds a record stamped with the current epoch time (when fewer than 128 wait) and returns that
    // time in seconds; 0 without the log.
    static long log(std::string level, std::string logClass, std::string location, std::string name,
                    std::string value);
    // log with the level "reporting".
    static long logReporting(std::string logClass, std::string location, std::string name, std::string value);

    static int getLogCount();
    // The i-th waiting record (0 the oldest), still owned by the log; null out of range.
    static LogInfo* getLogInfo(int i);
    // Removes the oldest record and hands it to the caller, who deletes it; null when none wait.
    static LogInfo* popLogInfo();

    // Stored only; the limit stays 128.
    static void setMaxSize(int size);
    static int maxSize;

    // Typed reports: each builds one record's name and value.
    static void logAlertScreen(std::string text);
    static void logMsoTVAppStartup(std::string customerId, std::string userId, std::string vid, std::string vuid,
                                   std::string releaseId, std::string msoId, std::string lineupId);
    static void logStartup(std::string customerId, std::string userId, std::string vid, std::string vuid,
                           std::string releaseId);
    static void logMsoTVAppCommandFired(std::string command);
    static void logMsoTVAppShowScreen(std::string name, std::string description);
    static void logMsoTVAppGuideSelect(std::string type, bool premium, std::string name, int id);
    static void logShowChannel(std::string channelName, int bitRate, std::string url, bool downshift);
    static void logShowChannelSuccess(std::string channelName);
    static void logGuide(GuideLogEvent event);
    static void logFeatureBanner(GuideLogEvent event);
    static void logPremiumPurchase(int unused, std::string fromScreen, std::string toScreen, int channelId);
    static void logInteraction(InteractionLogEvent event, std::string extra);
    static void logSmsInteraction(InteractionLogEvent event, std::string message);
    static void logInteractionImpression(std::string screen, std::string extra);
    static void logKelotalkRequestResult(int unused1, int unused2, int n, int bytes, ExceptionType* exception);
    static void logSimpleRequestSuccess(std::string kindName, long a, long b, long c, long d, int tryCount);
    static void logSimpleRequestException(std::string kindName, long a, long b, long c, long d, int tryCount,
                                          ExceptionType* exception, bool willRetry);
    static void logFatalException(long a, long b, ExceptionType* exception);
    static void logSubscribeSuccess(std::string unused, int network, std::string response);
    static void logSubscribeException(std::string unused, int network, std::string response, ExceptionType* exception);
    static void logUnsubscribeSuccess(std::string unused, int network, std::string response);
    static void logUnsubscribeException(std::string unused, int network, std::string response,
                                        ExceptionType* exception);
    static void logAuthSuccess(std::string unused1, std::string unused2, int unused3);
    static void logAuthFailure(std::string unused1, std::string unused2, int unused3, std::string message);
    static void logMediaException(std::string location, std::string unused, std::string value);
    static void logMediaStateChange(std::string state);
    static void logScreenChanged(std::string oldScreen, std::string newScreen);
    static void logSoftKeyPress(std::string screen, std::string command);
    static void logSendSMS(std::string keyword, std::string number, std::string location);
    static void logSendSMSException(std::string keyword, std::string number, std::string location);
    static void logLowBitrate(int actual, int required);
    static void logFreeMemory(std::string location, long freeBytes, long totalBytes, long rate);

private:
    static bool addLog(LogInfo* info);
    static void clearLogs();
    static int toBitrate(int bytes, long milliseconds);
    // exceptionDetail: nothing without an exception; an exception without detail gives an empty text.
    static std::string toMessageSimpleRequest(long a, long b, long c, long d, int tryCount,
                                              const std::optional<std::string>& exceptionDetail,
                                              const std::string& willRetry);
    static std::string toMessageGuide(const GuideLogEvent& event);
    static std::string toMessageInteraction(const InteractionLogEvent& event);

    Logging() = default;

    std::deque<std::unique_ptr<LogInfo>> queue_;

public:
    ~Logging();
};
