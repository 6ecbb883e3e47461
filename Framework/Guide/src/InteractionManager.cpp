#include "InteractionManager.h"

#include "CallToActionType.h"
#include "CallbackData.h"
#include "ChannelOffer.h"
#include "ChannelOfferType.h"
#include "Events.h"
#include "FeatureBannerAdType.h"
#include "GuideOffer.h"
#include "GuideOfferType.h"
#include "IconManager.h"
#include "InputSpecType.h"
#include "InteractionScheduleResponseType.h"
#include "InteractionScheduleType.h"
#include "KeloService.h"
#include "ReferenceType.h"
#include "ScheduledEventType.h"
#include "SimpleResponseType.h"
#include "SmsOffer.h"
#include "SmsOfferType.h"
#include "StringWithReferencesType.h"
#include "Utils.h"
#include "WapOffer.h"
#include "WapOfferType.h"

#include <cstdint>

std::unique_ptr<InteractionManager> InteractionManager::instance;

namespace {

constexpr unsigned typeCallToAction = 10;
constexpr unsigned typeFeatureBanner = 28;
constexpr unsigned typeChannelOffer = 11;
constexpr unsigned typeGuideOffer = 34;
constexpr unsigned typeSmsOffer = 87;
constexpr unsigned typeWapOffer = 115;
constexpr int scheduleWindow = 900;

const char* orEmpty(const char* text) { return text ? text : ""; }

void copyInput(OfferInput& to, const InputSpecType* from)
{
    if (!from)
        return;
    to.digits = from->getDigits();
    to.format = orEmpty(from->getFormat());
    to.label = orEmpty(from->getLabel());
    to.name = orEmpty(from->getName());
}

void copyText(OfferText& to, const StringWithReferencesType* from)
{
    if (!from)
        return;
    for (unsigned i = 0; i < from->getContentLength(); ++i)
        to.contents.emplace_back(orEmpty(from->getContent(i)));
    for (unsigned i = 0; i < from->getReferenceLength(); ++i) {
        const ReferenceType* reference = from->getReference(i);
        to.references.emplace_back(reference ? orEmpty(reference->getName()) : "");
    }
}

// The offer of a call to action, as its own class; null for a kind this client does not offer.
std::unique_ptr<Offer> makeOffer(const OfferType& from)
{
    std::unique_ptr<Offer> offer;
    switch (from.type()) {
    case typeChannelOffer: {
        const auto& o = static_cast<const ChannelOfferType&>(from);
        auto made = std::make_unique<ChannelOffer>();
        made->channelPath = orEmpty(o.getChannelPath());
        made->channelId = o.getChannelId();
        offer = std::move(made);
        break;
    }
    case typeSmsOffer: {
        const auto& o = static_cast<const SmsOfferType&>(from);
        auto made = std::make_unique<SmsOffer>();
        made->confirmText = orEmpty(o.getConfirmText());
        made->shortCode = orEmpty(o.getShortCode());
        copyInput(made->input, o.getInput());
        copyText(made->body, o.getBody());
        offer = std::move(made);
        break;
    }
    case typeWapOffer: {
        const auto& o = static_cast<const WapOfferType&>(from);
        auto made = std::make_unique<WapOffer>();
        made->confirmText = orEmpty(o.getConfirmText());
        copyInput(made->input, o.getInput());
        copyText(made->address, o.getUrl());
        offer = std::move(made);
        break;
    }
    case typeGuideOffer: {
        auto made = std::make_unique<GuideOffer>();
        made->folderPath = orEmpty(static_cast<const GuideOfferType&>(from).getFolderPath());
        offer = std::move(made);
        break;
    }
    default:
        return nullptr;
    }
    offer->offerId = from.getId();
    offer->label = orEmpty(from.getLabel());
    return offer;
}

std::unique_ptr<ScheduledEvent> makeEvent(const ScheduledEventType& from, int channelId)
{
    auto event = std::make_unique<ScheduledEvent>();
    event->kind = ScheduledEvent::KIND_OTHER;
    event->startTime = from.getStartTime();
    event->duration = from.getDuration();
    event->channelId = channelId;
    if (from.type() == typeCallToAction) {
        const auto& call = static_cast<const CallToActionType&>(from);
        event->kind = ScheduledEvent::KIND_CALL_TO_ACTION;
        for (unsigned i = 0; i < call.getOfferLength(); ++i)
            if (const OfferType* offer = call.getOffer(i))
                if (auto made = makeOffer(*offer))
                    event->offers.push_back(std::move(made));
    } else if (from.type() == typeFeatureBanner) {
        event->kind = ScheduledEvent::KIND_FEATURE_BANNER;
        event->bannerIconId = static_cast<const FeatureBannerAdType&>(from).getIconId();
        IconManager::getIcon(event->bannerIconId, true);
    }
    return event;
}

int channelFromDatum(void* datum) { return static_cast<int>(reinterpret_cast<intptr_t>(datum)); }

} // namespace

InteractionManager::~InteractionManager() = default;

bool InteractionManager::init()
{
    if (instance)
        return false;
    instance.reset(new InteractionManager());
    return true;
}

void InteractionManager::cleanup() { instance.reset(); }

InteractionManager* InteractionManager::getInstance() { return instance.get(); }

ScheduledEvent* InteractionManager::getScheduledEvent(int channelId)
{
    if (!instance)
        return nullptr;
    const int now = Utils::getEpochTime();
    if (const ChannelEvents* events = instance->findChannelEvents(channelId))
        for (const auto& event : events->events)
            if (event->runsAt(now))
                return event.get();
    instance->requestInteractions(channelId);
    return nullptr;
}

bool InteractionManager::requestInteractions(int channelId)
{
    if (fRequestPending)
        return false;
    const int now = Utils::getEpochTime();
    if (const ChannelEvents* events = findChannelEvents(channelId); events && now < events->checkBackTime)
        return false;
    // Set before queuing: a refused queue operation also ends the requests of this run.
    fRequestPending = true;
    void* datum = reinterpret_cast<void*>(static_cast<intptr_t>(channelId));
    return KeloService::queueInteractionScheduleRequest(std::to_string(channelId), now, scheduleWindow,
                                                        onScheduledEventResponseSuccess, datum,
                                                        onScheduledEventResponseException, datum);
}

ChannelEvents* InteractionManager::findChannelEvents(int channelId) const
{
    auto it = channels.find(channelId);
    return it != channels.end() ? it->second.get() : nullptr;
}

bool InteractionManager::setChannelEvents(ChannelEvents* events)
{
    if (!events)
        return false;
    channels[events->channelId].reset(events);
    return true;
}

void InteractionManager::clearChannel(int channelId) { channels.erase(channelId); }

void InteractionManager::clear() { channels.clear(); }

void InteractionManager::onScheduledEventResponseSuccess(void* data)
{
    std::unique_ptr<CallbackData> owned(static_cast<CallbackData*>(data));
    const InteractionScheduleResponseType* answer =
        owned && owned->response ? owned->response->getInteractionScheduleResponse() : nullptr;
    if (!instance || !answer)
        return;
    const int channelId = channelFromDatum(owned->data);
    const int now = Utils::getEpochTime();
    for (unsigned s = 0; s < answer->getInteractionScheduleLength(); ++s) {
        const InteractionScheduleType* schedule = answer->getInteractionSchedule(s);
        if (!schedule)
            continue;
        auto events = std::make_unique<ChannelEvents>();
        events->checkBackTime = now + schedule->getCheckBackIn();
        for (unsigned i = 0; i < schedule->getInteractionLength(); ++i)
            if (const ScheduledEventType* interaction = schedule->getInteraction(i))
                events->addEvent(makeEvent(*interaction, channelId).release());
        events->channelId = channelId;
        instance->setChannelEvents(events.release());
    }
    instance->fRequestPending = false;
    Events::postEvent(EVENT_INTERACTIONS_UPDATED, -1);
}

void InteractionManager::onScheduledEventResponseException(void* data)
{
    // fRequestPending stays set: no further schedule is asked for during the run.
    delete static_cast<CallbackData*>(data);
}
