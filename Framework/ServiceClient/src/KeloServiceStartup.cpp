// The start-up sign-in of the service client: one batch with start session, authorization and,
// on the first run, a new account; the answers set the session and user ids and end the sign-in
// with exactly one outcome.
#include "KeloService.h"

#include "AuthorizationRequestType.h"
#include "ExceptionType.h"
#include "NewAccountRequestType.h"
#include "NewAccountResponseType.h"
#include "PropertyManager.h"
#include "ProxyConfigRequestType.h"
#include "SimpleRequestType.h"
#include "SimpleResponseType.h"
#include "StartSessionResponseType.h"
#include "Utils.h"
#include "VendingError.h"

#include <cstring>

namespace {

constexpr const char* kNoAccountText = "The service did not create an account for this phone.";

CallbackData* take(void* data) { return static_cast<CallbackData*>(data); }

} // namespace

bool KeloService::Startup(std::string user, std::string vendorUser, bool newAccount, ServiceCallback onDone,
                          void* doneData, ServiceCallback onFailed, void* failedData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    s->onStartupDone = onDone;
    s->startupDoneData = doneData;
    s->onStartupFailed = onFailed;
    s->startupFailedData = failedData;
    s->startupPending = true;
    if (!newAccount) {
        s->userId = user;
    }
    ServiceCallback callbacks[8] = {onStartSessionResponseSuccess, onStartSessionResponseException,
                                    onAuthorizationResponseSuccess, onAuthorizationResponseException,
                                    onNewAccountResponseSuccess, onNewAccountResponseException, nullptr, nullptr};
    void* data[8] = {s, s, s, s, s, s, nullptr, nullptr};
    queueStartupRequests(true, true, newAccount, vendorUser.c_str(), nullptr, callbacks, data);
    return true;
}

bool KeloService::queueStartupRequests(bool startSession, bool authorization, bool newAccount,
                                       const char* vendorUserId, ProxyConfigRequestType* proxyRequest,
                                       ServiceCallback callbacks[8], void* data[8]) {
    std::unique_ptr<ProxyConfigRequestType> proxy(proxyRequest);
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    const char* vendor = vendorUserId != nullptr ? vendorUserId : "";
    std::lock_guard guard(s->lock);
    const auto add = [&](RequestKind kind, SimpleRequestType* request, int pair) {
        auto record = std::make_unique<PendingRequest>();
        record->kind = kind;
        record->request.reset(request);
        record->onSuccess = callbacks[pair * 2];
        record->successData = data[pair * 2];
        record->onException = callbacks[pair * 2 + 1];
        record->exceptionData = data[pair * 2 + 1];
        s->addToReqQue(std::move(record));
    };
    if (startSession) {
        auto* request = new SimpleRequestType();
        request->setStartSessionRequest("");
        add(REQUEST_START_SESSION, request, 0);
    }
    if (authorization) {
        auto* auth = new AuthorizationRequestType();
        auth->setVendorUserId(vendor);
        auth->setVid(s->vid.c_str());
        auth->setConnectHost("");
        auto* request = new SimpleRequestType();
        request->setAuthorizationRequest(auth);
        add(REQUEST_AUTHORIZATION, request, 1);
    }
    if (newAccount) {
        char digest[29] = {};
        Utils::HMAC_SHA1(vendor, static_cast<int>(std::strlen(vendor)), digest);
        auto* account = new NewAccountRequestType();
        account->setVendorUserId(vendor);
        account->setVendorUserIdDigest(digest);
        account->setVid(s->vid.c_str());
        account->setDevice(s->device.c_str());
        account->setInitialPackageKey(s->ipk.c_str());
        account->setReleaseId(s->releaseId.c_str());
        account->setVersion(s->version.c_str());
        auto* request = new SimpleRequestType();
        request->setNewAccountRequest(account);
        add(REQUEST_NEW_ACCOUNT, request, 2);
    }
    if (proxy) {
        auto* request = new SimpleRequestType();
        request->setProxyConfigRequest(proxy.release());
        add(REQUEST_PROXY_CONFIG, request, 3);
    }
    s->packageAndSendRequest();
    return true;
}

void KeloService::finishStartup(bool success, int code, const std::string& text) {
    if (!startupPending) {
        return; // this sign-in already has its outcome
    }
    startupPending = false;
    if (success) {
        if (onStartupDone != nullptr) {
            onStartupDone(startupDoneData);
        }
        return;
    }
    if (auto* error = static_cast<VendingError*>(startupFailedData)) {
        error->errorCode = code;
        error->errorText = text;
    }
    if (onStartupFailed != nullptr) {
        onStartupFailed(startupFailedData);
    }
}

void KeloService::onStartSessionResponseSuccess(void* data) {
    std::unique_ptr<CallbackData> result(take(data));
    KeloService* s = result ? fromData(result->data) : nullptr;
    const auto* answer = s != nullptr && result->response ? result->response->getStartSessionResponse() : nullptr;
    if (answer != nullptr && answer->getSessionId() != nullptr) {
        s->sessionId = answer->getSessionId();
    }
}

void KeloService::onStartSessionResponseException(void* data) { delete take(data); }

void KeloService::onAuthorizationResponseSuccess(void* data) {
    std::unique_ptr<CallbackData> result(take(data));
    KeloService* s = result ? fromData(result->data) : nullptr;
    if (s == nullptr) {
        return;
    }
    // The service refuses with an exception, so the answer's status is no gate: any answer signs
    // in. On the first run the new-account answer decides.
    if (!s->userId.empty()) {
        s->finishStartup(true, 0, "");
    }
}

void KeloService::onAuthorizationResponseException(void* data) {
    std::unique_ptr<CallbackData> result(take(data));
    KeloService* s = result ? fromData(result->data) : nullptr;
    if (s != nullptr && result->exception != nullptr) {
        const char* detail = result->exception->getErrorDetail();
        s->finishStartup(false, result->exception->getErrorCode(), detail != nullptr ? detail : "");
    }
}

void KeloService::onNewAccountResponseSuccess(void* data) {
    std::unique_ptr<CallbackData> result(take(data));
    KeloService* s = result ? fromData(result->data) : nullptr;
    if (s == nullptr) {
        return;
    }
    const auto* account = result->response ? result->response->getNewAccountResponse() : nullptr;
    const char* user = account != nullptr ? account->getUserId() : nullptr;
    if (user == nullptr || *user == '\0') {
        s->finishStartup(false, ERROR_SIGN_IN, kNoAccountText);
        return;
    }
    const char* customer = account->getCustomerId();
    s->userId = user;
    (void)PropertyManager::setProperty("UID", user);
    (void)PropertyManager::setProperty("CID", customer != nullptr ? customer : "");
    s->finishStartup(true, 0, "");
}

void KeloService::onNewAccountResponseException(void* data) {
    std::unique_ptr<CallbackData> result(take(data));
    KeloService* s = result ? fromData(result->data) : nullptr;
    if (s != nullptr && result->exception != nullptr) {
        const char* detail = result->exception->getErrorDetail();
        s->finishStartup(false, result->exception->getErrorCode(), detail != nullptr ? detail : "");
    }
}
