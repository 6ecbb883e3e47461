#include "KeloService.h"

#include "ByteArrayWriter.h"
#include "Callback.h"
#include "ClientLogType.h"
#include "EventHandler.h"
#include "ExceptionType.h"
#include "KelotalkRequestType.h"
#include "KelotalkResponseType.h"
#include "LogEventType.h"
#include "Logging.h"
#include "Marshaller.h"
#include "Network.h"
#include "PropertyManager.h"
#include "SimpleRequestType.h"
#include "SimpleResponseType.h"
#include "Unmarshaller.h"
#include "Utils.h"
#include "VendingError.h"

#include <array>
#include <chrono>
#include <future>

std::thread::id KeloService::threadId;
std::chrono::milliseconds KeloService::creationWait{10000};
const char* const KeloService::NETWORK_ERROR_TEXT =
    "There was a problem connecting to the network. Please make sure your network connection is active and "
    "restart the application.";

namespace {

KeloService* service = nullptr;

constexpr const char* kCaption = "KeloService";
constexpr const char* kLevel = "ERROR";
constexpr const char* kPath = "/?action=kelotalk&pad=0";
constexpr const char* kNoAnswerText = "The service sent no answer for this request.";

struct KindInfo {
    const char* name;
    bool delivered;
};

// By kind number; 20 is not used.
constexpr std::array<KindInfo, 29> kKinds{{
    {"icon", true},
    {"lineup", true},
    {"lineup detail", true},
    {"list subs", false},
    {"new account", true},
    {"update subs", false},
    {"start session", true},
    {"SMS service config", true},
    {"SMS registration", true},
    {"location service config", false},
    {"upgrade service", false},
    {"find resource", true},
    {"location check agreement", false},
    {"licence config", true},
    {"licence acceptance", false},
    {"break timer", true},
    {"end session", false},
    {"network bitrate", false},
    {"authorization", true},
    {"proxy config", false},
    {"", false},
    {"interaction schedule", true},
    {"WEB purchase model", true},
    {"emum subscription", true},
    {"subscribe", true},
    {"unsubscribe", true},
    {"upgrade", true},
    {"graphics", true},
    {"interaction", true},
}};

void alert(const char* text) { Utils::KeloAlert(text, kCaption, kLevel); }

ExceptionType* makeException(int code, const std::string& text) {
    auto* e = new ExceptionType();
    e->setErrorCode(code);
    e->setErrorDetail(text.c_str());
    return e;
}

// The waiting client-log records, oldest first, as the log of a batch; the log is emptied.
ClientLogType* takeClientLog() {
    auto* log = new ClientLogType();
    const int count = Logging::getLogCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<LogInfo> info(Logging::popLogInfo());
        if (!info) {
            break;
        }
        auto* event = new LogEventType();
        event->setTime(info->time.c_str());
        event->setLevel(info->level.c_str());
        event->setClass(info->logClass.c_str());
        event->setLocation(info->location.c_str());
        event->setName(info->name.c_str());
        event->setValue(info->value.c_str());
        log->addEvent(event);
    }
    return log;
}

} // namespace

CallbackData::~CallbackData() {
    delete request;
    delete response;
    delete exception;
}

KeloService::KeloService() = default;

KeloService::~KeloService() = default;

KeloService* KeloService::getInstance() { return service; }

KeloService* KeloService::fromData(void* data) { return data != nullptr && data == service ? service : nullptr; }

std::unique_ptr<KeloService> KeloService::threadProc(EventHandler* handler) {
    // Outside any container, so its handler subscribes in the global registry.
    Control* made = Control::createControl(CONTROL_KELO_SERVICE, "KeloService", 0, 0, 0, 0, nullptr, handler, -1);
    return std::unique_ptr<KeloService>(static_cast<KeloService*>(made));
}

bool KeloService::init(EventHandler* handler) {
    if (service != nullptr) {
        delete handler;
        return false;
    }
    // The thread hands its object back through the future alone. When the wait ends first, the
    // object is deleted with the task on that thread and never becomes the instance.
    std::packaged_task<std::unique_ptr<KeloService>()> task([handler] { return threadProc(handler); });
    auto made = task.get_future();
    std::thread creator(std::move(task));
    if (made.wait_for(creationWait) != std::future_status::ready) {
        creator.detach();
        return false;
    }
    threadId = creator.get_id();
    creator.join();
    service = made.get().release();
    if (service == nullptr) {
        return false;
    }
    service->host = PropertyManager::getProperty("HOST");
    service->vid = PropertyManager::getProperty("VID");
    service->device = PropertyManager::getProperty("DEVICE");
    service->ipk = PropertyManager::getProperty("IPK");
    service->releaseId = PropertyManager::getProperty("RELEASEID");
    service->version = PropertyManager::getProperty("VERSION");
    return service->initNetwork(service->host);
}

bool KeloService::initNetwork(const std::string& hostAndPort) {
    network = std::make_unique<Network>(hostAndPort);
    return true;
}

void KeloService::cleanup() {
    delete service;
    service = nullptr;
}

std::string KeloService::getTypeName(int kind) {
    return kind >= 0 && kind < static_cast<int>(kKinds.size()) ? kKinds[static_cast<size_t>(kind)].name : "";
}

bool KeloService::isDelivered(int kind) {
    return kind >= 0 && kind < static_cast<int>(kKinds.size()) && kKinds[static_cast<size_t>(kind)].delivered;
}

// Sending.

bool KeloService::queuePlainRequest(RequestKind kind, SimpleRequestType* request, ServiceCallback onSuccess,
                                    void* successData, ServiceCallback onException, void* exceptionData) {
    std::lock_guard guard(lock);
    auto record = std::make_unique<PendingRequest>();
    record->kind = kind;
    record->request.reset(request);
    record->onSuccess = onSuccess;
    record->successData = successData;
    record->onException = onException;
    record->exceptionData = exceptionData;
    addToReqQue(std::move(record));
    packageAndSendRequest();
    return true;
}

void KeloService::addToReqQue(std::unique_ptr<PendingRequest> record) {
    record->timeQueued = Utils::getTime();
    queue.push_back(std::move(record));
}

std::unique_ptr<KelotalkRequestType> KeloService::packageQueuedRequests() {
    auto batch = std::make_unique<KelotalkRequestType>();
    if (!sessionData.empty()) {
        batch->setSessionData(sessionData.c_str());
    }
    if (!sessionId.empty()) {
        batch->setSessionId(sessionId.c_str());
    }
    if (!userId.empty()) {
        batch->setUserId(userId.c_str());
    }
    for (const auto& record : queue) {
        batch->addRequest(new SimpleRequestType(*record->request));
    }
    batch->setClientlog(takeClientLog());
    return batch;
}

bool KeloService::packageAndSendRequest() {
    if (queue.empty() || responseBuffer) {
        return false;
    }
    // A transport that cannot connect (an unusable HOST) or a post that fails never sends: the
    // batch fails as a failed exchange does, so that no request waits for ever.
    const bool usable = network && network->isConnected();
    if (usable && network->getStatus() != Network::NETWORK_IDLE) {
        return false; // an exchange is under way; what is queued goes after it
    }
    if (usable && requestsSent > 0 && userId.empty() && sessionId.empty()) {
        return false; // after the first batch, only with a user or session id
    }
    std::lock_guard guard(lock);
    bool sent = false;
    if (usable) {
        auto batch = packageQueuedRequests();
        sent = sendQueuedRequests(batch.get());
    }
    if (sent) {
        ++requestsSent;
    }
    const long now = Utils::getTime();
    for (auto& record : queue) {
        record->timeSent = now;
        inFlight.push_back(std::move(record));
    }
    queue.clear();
    if (!sent) {
        failInFlight(ERROR_NETWORK, NETWORK_ERROR_TEXT);
    }
    return sent;
}

bool KeloService::sendQueuedRequests(KelotalkRequestType* batch) {
    ByteArrayWriter writer;
    Marshaller marshaller(&writer);
    marshaller.marshallKelotalkRequest(batch);
    std::unique_ptr<char[]> text(writer.toString());
    requestText = text.get();
    return network->post(kPath, requestText.c_str()) == 0;
}

bool KeloService::sendLogs() {
    if (service == nullptr || !service->network || service->network->getStatus() != Network::NETWORK_IDLE ||
        !service->network->isConnected()) {
        return false;
    }
    std::lock_guard guard(service->lock);
    KelotalkRequestType batch;
    batch.setClientlog(takeClientLog());
    return service->sendQueuedRequests(&batch);
}

bool KeloService::waitForExchange(std::chrono::milliseconds limit) {
    return service == nullptr || !service->network || service->network->waitForEnd(limit);
}

// Receiving.

void KeloService::handleRequestComplete() {
    if (!network || network->getStatus() != Network::NETWORK_COMPLETE) {
        alert("Network State out of sync!");
        return;
    }
    if (responseBuffer) {
        alert("Response buffer full.");
        return;
    }
    char* text = network->getLastRequestBuffer();
    if (text == nullptr) {
        alert(NETWORK_ERROR_TEXT);
        return;
    }
    responseBuffer.reset(text);
    responseLength = network->getLastRequestLength();
    unmarshallResponse();
    packageAndSendRequest();
}

void KeloService::handleRequestFailed() {
    // Only a failure of this client's own transport.
    if (!network || network->getStatus() != Network::NETWORK_FAILED) {
        return;
    }
    network->resetAfterFailure();
    failInFlight(ERROR_NETWORK, NETWORK_ERROR_TEXT);
    packageAndSendRequest();
}

void KeloService::idleNotification() {
    if (service != nullptr) {
        service->handleIdleNotification();
    }
}

void KeloService::handleIdleNotification() {
    if (responseBuffer) {
        unmarshallResponse();
    }
    if (!queue.empty()) {
        packageAndSendRequest();
    }
}

void KeloService::unmarshallResponse() {
    if (!responseBuffer) {
        return;
    }
    Unmarshaller reader(responseBuffer.get());
    std::unique_ptr<KelotalkResponseType> batch(reader.unmarshallKelotalkResponse());
    if (!batch) {
        alert("Cannot Unmarshall Kelotalk Response");
    }
    const ExceptionType* batchException = batch ? batch->getException() : nullptr;
    if (batchException != nullptr) {
        alert("Kelotalk Response has batch exception");
    }
    if (batch && batch->getSessionData() != nullptr) {
        sessionData = batch->getSessionData();
    }
    const long now = Utils::getTime();
    for (size_t i = 0; i < inFlight.size(); ++i) {
        PendingRequest& record = *inFlight[i];
        record.timeReceived = now;
        const SimpleResponseType* answer = batch ? batch->getResponse(static_cast<unsigned>(i)) : nullptr;
        const std::string kindName = getTypeName(record.kind);
        if (answer != nullptr && answer->getException() == nullptr) {
            deliverResult(record, new SimpleResponseType(*answer), nullptr);
            Logging::logSimpleRequestSuccess(kindName, record.timeQueued, record.timeSent, record.timeReceived,
                                             record.timeDelivered, 1);
            continue;
        }
        // The request's own error; or, for a request the batch did not answer, the batch's error
        // or one made here, so that every request sent has its result.
        ExceptionType* error = nullptr;
        if (answer != nullptr) {
            error = new ExceptionType(*answer->getException());
        } else if (batchException != nullptr) {
            error = new ExceptionType(*batchException);
        } else {
            error = makeException(ERROR_NO_ANSWER, kNoAnswerText);
        }
        std::unique_ptr<ExceptionType> reported(new ExceptionType(*error));
        deliverResult(record, nullptr, error);
        Logging::logSimpleRequestException(kindName, record.timeQueued, record.timeSent, record.timeReceived,
                                           record.timeDelivered, 1, reported.get(), false);
    }
    std::unique_ptr<ExceptionType> reported(batchException != nullptr ? new ExceptionType(*batchException) : nullptr);
    Logging::logKelotalkRequestResult(0, 0, static_cast<int>(inFlight.size()), static_cast<int>(responseLength),
                                      reported.get());
    responseBuffer.reset();
    responseLength = 0;
    eraseProcessedRequests();
}

void KeloService::failInFlight(int code, const std::string& text) {
    const long now = Utils::getTime();
    for (auto& record : inFlight) {
        record->timeReceived = now;
        std::unique_ptr<ExceptionType> reported(makeException(code, text));
        deliverResult(*record, nullptr, makeException(code, text));
        Logging::logSimpleRequestException(getTypeName(record->kind), record->timeQueued, record->timeSent,
                                           record->timeReceived, record->timeDelivered, 1, reported.get(), false);
    }
    std::unique_ptr<ExceptionType> reported(makeException(code, text));
    Logging::logKelotalkRequestResult(0, 0, static_cast<int>(inFlight.size()), 0, reported.get());
    eraseProcessedRequests();
}

void KeloService::eraseProcessedRequests() { inFlight.clear(); }

void KeloService::deliverResult(PendingRequest& record, SimpleResponseType* response, ExceptionType* exception) {
    record.timeDelivered = Utils::getTime();
    std::unique_ptr<SimpleResponseType> ownedResponse(response);
    std::unique_ptr<ExceptionType> ownedException(exception);
    const ServiceCallback callback = exception != nullptr ? record.onException : record.onSuccess;
    if (!isDelivered(record.kind) || callback == nullptr) {
        record.request.reset();
        return;
    }
    auto* data = new CallbackData();
    data->data = exception != nullptr ? record.exceptionData : record.successData;
    data->request = record.request.release();
    data->response = ownedResponse.release();
    data->exception = ownedException.release();
    if (!Callback::addCallback(callback, data, 0)) {
        delete data;
    }
}
