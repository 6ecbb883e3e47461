// The request operations of the service client: each builds its protocol request from its own
// parameters and the session data held at the call, and queues it.
#include "KeloService.h"

#include "BreakTimerConfigRequestType.h"
#include "EnumSubscriptionsRequestType.h"
#include "FindResourceRequestType.h"
#include "GraphicsStreamRequestType.h"
#include "IconRequestType.h"
#include "InteractionQuerySpecType.h"
#include "InteractionRequestType.h"
#include "InteractionScheduleRequestType.h"
#include "LineupDetailRequestType.h"
#include "LineupRequestType.h"
#include "PropertyManager.h"
#include "SimpleRequestType.h"
#include "SmsRegistrationRequestType.h"
#include "SmsServiceConfigRequestType.h"
#include "SongInfoType.h"
#include "SubscribeRequestType.h"
#include "UnsubscribeRequestType.h"
#include "UpgradeServiceRequestType.h"
#include "WebPurchaseModelRequestType.h"

namespace {

// The request of one kind wrapped for the batch by the member setter of that kind.
template <typename Member>
SimpleRequestType* wrap(void (SimpleRequestType::*setter)(Member*), Member* member) {
    auto* request = new SimpleRequestType();
    (request->*setter)(member);
    return request;
}

SimpleRequestType* wrapText(void (SimpleRequestType::*setter)(const char*), const char* text) {
    auto* request = new SimpleRequestType();
    (request->*setter)(text);
    return request;
}

} // namespace

bool KeloService::queueIconRequest(std::string iconIdList, ServiceCallback onSuccess, void* successData,
                                   ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* icon = new IconRequestType();
    icon->setUserId(s->userId.c_str());
    icon->setIconIdList(iconIdList.c_str());
    return s->queuePlainRequest(REQUEST_ICON, wrap(&SimpleRequestType::setIconRequest, icon), onSuccess,
                                successData, onException, exceptionData);
}

bool KeloService::queueLineupRequest(std::string guideType, int folderId, int depth, ServiceCallback onSuccess,
                                     void* successData, ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || s->userId.empty()) {
        return false;
    }
    auto* lineup = new LineupRequestType();
    lineup->setMso(s->mso.c_str());
    lineup->setHeadEndId(s->headEndId.c_str());
    lineup->setGuideType(guideType.c_str());
    lineup->setFolderId(folderId);
    lineup->setUserId(s->userId.c_str());
    lineup->setDepth(depth);
    return s->queuePlainRequest(REQUEST_LINEUP, wrap(&SimpleRequestType::setLineupRequest, lineup), onSuccess,
                                successData, onException, exceptionData);
}

bool KeloService::queueLineupDetailRequest(std::string guideType, std::string idList, int timeStart, int timeEnd,
                                           bool includeNames, bool includeDescriptions, bool includeContentUrls,
                                           bool includeProgramData, bool includeIconIds, bool includeChannelNumbers,
                                           ServiceCallback onSuccess, void* successData,
                                           ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* detail = new LineupDetailRequestType();
    detail->setUserId(s->userId.c_str());
    detail->setMso(s->mso.c_str());
    detail->setHeadEndId(s->headEndId.c_str());
    detail->setGuideType(guideType.c_str());
    detail->setIdList(idList.c_str());
    detail->setTimeStart(timeStart);
    detail->setTimeEnd(timeEnd);
    detail->setIncludeNames(includeNames);
    detail->setIncludeDescriptions(includeDescriptions);
    detail->setIncludeContentUrls(includeContentUrls);
    detail->setIncludeProgramData(includeProgramData);
    detail->setIncludeIconIds(includeIconIds);
    detail->setIncludeChannelNumbers(includeChannelNumbers);
    return s->queuePlainRequest(REQUEST_LINEUP_DETAIL, wrap(&SimpleRequestType::setLineupDetailRequest, detail),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueSMSServiceConfigRequest(bool enabled, ServiceCallback onSuccess, void* successData,
                                               ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* config = new SmsServiceConfigRequestType();
    config->setClientEnabled(enabled);
    config->setClientSupported(enabled);
    return s->queuePlainRequest(REQUEST_SMS_SERVICE_CONFIG,
                                wrap(&SimpleRequestType::setSmsServiceConfigRequest, config), onSuccess,
                                successData, onException, exceptionData);
}

bool KeloService::queueSMSRegistrationRequest(bool optIn, ServiceCallback onSuccess, void* successData,
                                              ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* registration = new SmsRegistrationRequestType();
    registration->setOptin(optIn);
    return s->queuePlainRequest(REQUEST_SMS_REGISTRATION,
                                wrap(&SimpleRequestType::setSmsRegistrationRequest, registration), onSuccess,
                                successData, onException, exceptionData);
}

bool KeloService::queueFindResourceRequest(std::string name, bool urlRequired, ServiceCallback onSuccess,
                                           void* successData, ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || s->sessionId.empty()) {
        return false;
    }
    auto* find = new FindResourceRequestType();
    find->setName(name.c_str());
    find->setUrlRequired(urlRequired);
    return s->queuePlainRequest(REQUEST_FIND_RESOURCE, wrap(&SimpleRequestType::setFindResourceRequest, find),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueLicenseConfigRequest(bool, ServiceCallback onSuccess, void* successData,
                                            ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    return s->queuePlainRequest(REQUEST_LICENCE_CONFIG,
                                wrapText(&SimpleRequestType::setLicenseConfigRequest, "license.txt"), onSuccess,
                                successData, onException, exceptionData);
}

bool KeloService::queueBreakTimerConfigRequest(ServiceCallback onSuccess, void* successData,
                                               ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    return s->queuePlainRequest(REQUEST_BREAK_TIMER,
                                wrap(&SimpleRequestType::setBreakTimerConfigRequest, new BreakTimerConfigRequestType()),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueEndSessionRequest(ServiceCallback onSuccess, void* successData, ServiceCallback onException,
                                         void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    return s->queuePlainRequest(REQUEST_END_SESSION, wrapText(&SimpleRequestType::setEndSessionRequest, ""),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueInteractionScheduleRequest(std::string channelIds, int startTime, int duration,
                                                  ServiceCallback onSuccess, void* successData,
                                                  ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || s->sessionId.empty()) {
        return false;
    }
    auto* schedule = new InteractionScheduleRequestType();
    schedule->setChannelIds(channelIds.c_str());
    schedule->setStartTime(startTime);
    schedule->setDuration(duration);
    schedule->setUserId(s->userId.c_str());
    schedule->setIncludePlayOnceAds(false);
    return s->queuePlainRequest(REQUEST_INTERACTION_SCHEDULE,
                                wrap(&SimpleRequestType::setInteractionScheduleRequest, schedule), onSuccess,
                                successData, onException, exceptionData);
}

bool KeloService::queueWebPurchaseModelRequest(std::string packageName, ServiceCallback onSuccess,
                                               void* successData, ServiceCallback onException,
                                               void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || s->sessionId.empty()) {
        return false;
    }
    auto* model = new WebPurchaseModelRequestType();
    model->setUserId(s->userId.c_str());
    model->addPackageName(packageName.c_str());
    return s->queuePlainRequest(REQUEST_WEB_PURCHASE_MODEL,
                                wrap(&SimpleRequestType::setWebPurchaseModelRequest, model), onSuccess, successData,
                                onException, exceptionData);
}

bool KeloService::queueEnumSubscriptionsRequest(ServiceCallback onSuccess, void* successData,
                                                ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || s->sessionId.empty()) {
        return false;
    }
    auto* list = new EnumSubscriptionsRequestType();
    list->setUserId(s->userId.c_str());
    return s->queuePlainRequest(REQUEST_ENUM_SUBSCRIPTION,
                                wrap(&SimpleRequestType::setEnumSubscriptionsRequest, list), onSuccess, successData,
                                onException, exceptionData);
}

bool KeloService::queueSubscribeRequest(std::string packageName, ServiceCallback onSuccess, void* successData,
                                        ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || packageName.empty()) {
        return false;
    }
    auto* subscribe = new SubscribeRequestType();
    subscribe->setUserId(s->userId.c_str());
    subscribe->setPackageName(packageName.c_str());
    return s->queuePlainRequest(REQUEST_SUBSCRIBE, wrap(&SimpleRequestType::setSubscribeRequest, subscribe),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueUnsubscribeRequest(std::string packageName, ServiceCallback onSuccess, void* successData,
                                          ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr || packageName.empty()) {
        return false;
    }
    auto* unsubscribe = new UnsubscribeRequestType();
    unsubscribe->setUserId(s->userId.c_str());
    unsubscribe->setPackageName(packageName.c_str());
    return s->queuePlainRequest(REQUEST_UNSUBSCRIBE, wrap(&SimpleRequestType::setUnsubscribeRequest, unsubscribe),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueUpgradeRequest(ServiceCallback onSuccess, void* successData, ServiceCallback onException,
                                      void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* upgrade = new UpgradeServiceRequestType();
    upgrade->setVersion(PropertyManager::getProperty("VERSION").c_str());
    return s->queuePlainRequest(REQUEST_UPGRADE, wrap(&SimpleRequestType::setUpgradeServiceRequest, upgrade),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueGraphicsStreamRequest(int sequenceNumber, int channelId, bool includeArt, int artWidth,
                                             int artHeight, ServiceCallback onSuccess, void* successData,
                                             ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* graphics = new GraphicsStreamRequestType();
    graphics->setSequenceNumber(sequenceNumber);
    graphics->setUserId(s->userId.c_str());
    graphics->setChannelId(channelId);
    graphics->setIncludeArt(includeArt);
    graphics->setArtWidth(artWidth);
    graphics->setArtHeight(artHeight);
    return s->queuePlainRequest(REQUEST_GRAPHICS, wrap(&SimpleRequestType::setGraphicsStreamRequest, graphics),
                                onSuccess, successData, onException, exceptionData);
}

bool KeloService::queueInteractionRequest(int channelId, std::string artist, std::string album, std::string title,
                                          std::string fileFormat, std::string bitRate, ServiceCallback onSuccess,
                                          void* successData, ServiceCallback onException, void* exceptionData) {
    KeloService* s = getInstance();
    if (s == nullptr) {
        return false;
    }
    auto* song = new SongInfoType();
    song->setArtist(artist.c_str());
    song->setAlbum(album.c_str());
    song->setTitle(title.c_str());
    song->setFileFormat(fileFormat.c_str());
    song->setBitRate(bitRate.c_str());
    auto* query = new InteractionQuerySpecType();
    query->setChannelId(channelId);
    query->setUserId(s->userId.c_str());
    query->setSongInfo(song);
    auto* interaction = new InteractionRequestType();
    interaction->setQuerySpec(query);
    return s->queuePlainRequest(REQUEST_INTERACTION, wrap(&SimpleRequestType::setInteractionRequest, interaction),
                                onSuccess, successData, onException, exceptionData);
}
