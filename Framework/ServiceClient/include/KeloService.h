#pragma once

#include "CallbackData.h"
#include "Control.h"
#include "RequestKind.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class EventHandler;
class ExceptionType;
class KelotalkRequestType;
class Network;
class ProxyConfigRequestType;
class SimpleRequestType;
class SimpleResponseType;

// The one client of the service protocol. Requests wait in a queue; whenever the transport is
// idle, every queued request and every waiting client-log record go out in one batch. The i-th
// answer of the response batch belongs to the i-th request sent; each result reaches its
// caller's callback, on the UI thread, in a CallbackData that the callback deletes. Every request
// that was sent gets exactly one result: its answer, its service error, or an error made here
// when the exchange failed (ERROR_NETWORK) or the batch had no answer for it (ERROR_NO_ANSWER).
// A control (type 9) with no container, so that its handler gets events from the global
// registry; it draws nothing. Everything runs on the UI thread.
class KeloService : public Control {
public:
    using ServiceCallback = void (*)(void*);

    // Error codes of failures that happen on this side of the service.
    static constexpr int ERROR_NETWORK = -1;   // the exchange failed
    static constexpr int ERROR_NO_ANSWER = -2; // the response batch had no answer for the request
    static constexpr int ERROR_SIGN_IN = -3;   // a new-account answer without an account
    static const char* const NETWORK_ERROR_TEXT;

    // One queued or sent request.
    struct PendingRequest {
        RequestKind kind = REQUEST_ICON;
        std::unique_ptr<SimpleRequestType> request;
        ServiceCallback onSuccess = nullptr;
        void* successData = nullptr;
        ServiceCallback onException = nullptr;
        void* exceptionData = nullptr;
        long timeQueued = 0; // milliseconds (Utils::getTime) when queued, sent, answered, handed on
        long timeSent = 0;
        long timeReceived = 0;
        long timeDelivered = 0;
    };

    KeloService();
    ~KeloService() override;

    // Makes the one instance on a short-lived thread (waiting at most creationWait), attaches the
    // handler, reads the settings HOST, VID, DEVICE, IPK, RELEASEID and VERSION and makes the
    // transport for HOST. False when the instance exists or cannot be made.
    static bool init(EventHandler* handler);
    static void cleanup();
    // The instance; null before init and after cleanup.
    static KeloService* getInstance();

    // Makes the transport for "host:port" in place of the one held.
    bool initNetwork(const std::string& host);

    // The transport read a response: process it and send what queued meanwhile.
    void handleRequestComplete();
    // The transport failed: it is made idle, every request of the batch gets its error, and the
    // queue goes on.
    void handleRequestFailed();
    // The user is idle: process a held response and send what is queued.
    static void idleNotification();
    void handleIdleNotification();
    // Sends the waiting client-log records at once in a batch of their own.
    static bool sendLogs();
    // Waits, at most the limit, for the exchange under way to end; true when none is under way.
    static bool waitForExchange(std::chrono::milliseconds limit);

    void setMso(const std::string& value) { mso = value; }
    void setHeadEndId(const std::string& value) { headEndId = value; }
    void setUserId(const std::string& value) { userId = value; }
    void setVID(const std::string& value) { vid = value; }
    void setVendorUserId(const std::string& value) { vendorUserId = value; }
    void setHost(const std::string& value) { host = value; }
    void setDevice(const std::string& value) { device = value; }
    void setIPK(const std::string& value) { ipk = value; }
    void setReleaseId(const std::string& value) { releaseId = value; }
    void setVersion(const std::string& value) { version = value; }
    std::string getUserId() const { return userId; }
    std::string getVID() const { return vid; }
    std::string getVendorUserId() const { return vendorUserId; }
    std::string getHost() const { return host; }
    std::string getDevice() const { return device; }
    std::string getIPK() const { return ipk; }
    std::string getReleaseId() const { return releaseId; }
    std::string getVersion() const { return version; }
    std::string getSessionId() const { return sessionId; }
    std::string getSessionData() const { return sessionData; }
    int getRequestsSent() const { return requestsSent; }
    Network* getNetwork() const { return network.get(); }
    // Requests waiting to be sent, and requests of the batch that is out.
    size_t getQueuedCount() const { return queue.size(); }
    size_t getInFlightCount() const { return inFlight.size(); }

    // The kind's name in the client log; empty below 0 and above 28.
    static std::string getTypeName(int kind);
    // Whether a result of the kind is handed to a callback.
    static bool isDelivered(int kind);

    // Request operations: false when nothing was queued (no instance, or the precondition of
    // the request failed). Results come only through the callbacks.
    static bool queueIconRequest(std::string iconIdList, ServiceCallback onSuccess, void* successData,
                                 ServiceCallback onException, void* exceptionData);
    static bool queueLineupRequest(std::string guideType, int folderId, int depth, ServiceCallback onSuccess,
                                   void* successData, ServiceCallback onException, void* exceptionData);
    static bool queueLineupDetailRequest(std::string guideType, std::string idList, int timeStart, int timeEnd,
                                         bool includeNames, bool includeDescriptions, bool includeContentUrls,
                                         bool includeProgramData, bool includeIconIds, bool includeChannelNumbers,
                                         ServiceCallback onSuccess, void* successData, ServiceCallback onException,
                                         void* exceptionData);
    static bool queueSMSServiceConfigRequest(bool enabled, ServiceCallback onSuccess, void* successData,
                                             ServiceCallback onException, void* exceptionData);
    static bool queueSMSRegistrationRequest(bool optIn, ServiceCallback onSuccess, void* successData,
                                            ServiceCallback onException, void* exceptionData);
    static bool queueFindResourceRequest(std::string name, bool urlRequired, ServiceCallback onSuccess,
                                         void* successData, ServiceCallback onException, void* exceptionData);
    static bool queueLicenseConfigRequest(bool unused, ServiceCallback onSuccess, void* successData,
                                          ServiceCallback onException, void* exceptionData);
    static bool queueBreakTimerConfigRequest(ServiceCallback onSuccess, void* successData,
                                             ServiceCallback onException, void* exceptionData);
    static bool queueEndSessionRequest(ServiceCallback onSuccess, void* successData, ServiceCallback onException,
                                       void* exceptionData);
    static bool queueInteractionScheduleRequest(std::string channelIds, int startTime, int duration,
                                                ServiceCallback onSuccess, void* successData,
                                                ServiceCallback onException, void* exceptionData);
    static bool queueWebPurchaseModelRequest(std::string packageName, ServiceCallback onSuccess, void* successData,
                                             ServiceCallback onException, void* exceptionData);
    static bool queueEnumSubscriptionsRequest(ServiceCallback onSuccess, void* successData,
                                              ServiceCallback onException, void* exceptionData);
    static bool queueSubscribeRequest(std::string packageName, ServiceCallback onSuccess, void* successData,
                                      ServiceCallback onException, void* exceptionData);
    static bool queueUnsubscribeRequest(std::string packageName, ServiceCallback onSuccess, void* successData,
                                        ServiceCallback onException, void* exceptionData);
    static bool queueUpgradeRequest(ServiceCallback onSuccess, void* successData, ServiceCallback onException,
                                    void* exceptionData);
    static bool queueGraphicsStreamRequest(int sequenceNumber, int channelId, bool includeArt, int artWidth,
                                           int artHeight, ServiceCallback onSuccess, void* successData,
                                           ServiceCallback onException, void* exceptionData);
    static bool queueInteractionRequest(int channelId, std::string artist, std::string album, std::string title,
                                        std::string fileFormat, std::string bitRate, ServiceCallback onSuccess,
                                        void* successData, ServiceCallback onException, void* exceptionData);

    // The start-up sign-in: queues start session, authorization and, with newAccount, a new
    // account. Exactly one of the two callbacks runs once the answers are in. failedData must
    // point to the VendingError part of the sign-in object, which is filled before onFailed runs.
    static bool Startup(std::string userId, std::string vendorUserId, bool newAccount, ServiceCallback onDone,
                        void* doneData, ServiceCallback onFailed, void* failedData);
    // Queues the requests asked for, each with its pair from callbacks and data (start session,
    // authorization, new account, proxy configuration; success then exception), then sends.
    // The proxy request, when given, is taken over.
    static bool queueStartupRequests(bool startSession, bool authorization, bool newAccount,
                                     const char* vendorUserId, ProxyConfigRequestType* proxyRequest,
                                     ServiceCallback callbacks[8], void* data[8]);

    static void onStartSessionResponseSuccess(void* data);
    static void onStartSessionResponseException(void* data);
    static void onAuthorizationResponseSuccess(void* data);
    static void onAuthorizationResponseException(void* data);
    static void onNewAccountResponseSuccess(void* data);
    static void onNewAccountResponseException(void* data);

    // The id of the thread that made the instance.
    static std::thread::id threadId;
    // How long init waits for that thread (10 s).
    static std::chrono::milliseconds creationWait;

private:
    static std::unique_ptr<KeloService> threadProc(EventHandler* handler);
    bool queuePlainRequest(RequestKind kind, SimpleRequestType* request, ServiceCallback onSuccess,
                           void* successData, ServiceCallback onException, void* exceptionData);
    void addToReqQue(std::unique_ptr<PendingRequest> record);
    [[nodiscard]] std::unique_ptr<KelotalkRequestType> packageQueuedRequests();
    bool packageAndSendRequest();
    bool sendQueuedRequests(KelotalkRequestType* batch);
    void unmarshallResponse();
    void eraseProcessedRequests();
    void failInFlight(int code, const std::string& text);
    static void deliverResult(PendingRequest& record, SimpleResponseType* response, ExceptionType* exception);
    // Ends the sign-in with one outcome; later outcomes of the same sign-in are dropped.
    void finishStartup(bool success, int code, const std::string& text);
    static KeloService* fromData(void* data);

    std::unique_ptr<Network> network;
    std::unique_ptr<char[]> responseBuffer;
    size_t responseLength = 0;
    std::string requestText; // the batch being sent; kept until the exchange has ended
    int requestsSent = 0;
    std::string mso;
    std::string headEndId;
    std::string userId;
    std::string vid;
    std::string vendorUserId;
    std::string sessionData;
    std::string sessionId;
    std::string host;
    std::string device;
    std::string ipk;
    std::string releaseId;
    std::string version;
    std::vector<std::unique_ptr<PendingRequest>> queue;
    std::vector<std::unique_ptr<PendingRequest>> inFlight;
    ServiceCallback onStartupDone = nullptr;
    void* startupDoneData = nullptr;
    ServiceCallback onStartupFailed = nullptr;
    void* startupFailedData = nullptr;
    bool startupPending = false;
    std::recursive_mutex lock;
};
