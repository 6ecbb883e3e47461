#pragma once

#include "ChannelEvents.h"

#include <map>
#include <memory>

// Keeps one schedule of interactive events per channel, asks the service for a channel's
// schedule when a caller wants its current event, and answers the event running now. One
// schedule request at a time; a failed one is not retried during the run. UI thread.
class InteractionManager {
public:
    virtual ~InteractionManager();

    // Makes the instance; false when one exists.
    static bool init();
    static void cleanup();
    static InteractionManager* getInstance();

    // The channel's event running now, or null (then its schedule is asked for when allowed).
    static ScheduledEvent* getScheduledEvent(int channelId);
    // Asks for the channel's schedule unless a request is outstanding or the held schedule's
    // check-back time has not come; the queue operation's answer.
    bool requestInteractions(int channelId);
    ChannelEvents* findChannelEvents(int channelId) const;
    // Stores and takes over a schedule under its channel id, deleting the one held; false for null.
    bool setChannelEvents(ChannelEvents* events);
    void clearChannel(int channelId);
    void clear();
    bool isRequestPending() const { return fRequestPending; }

    static void onScheduledEventResponseSuccess(void* data);
    static void onScheduledEventResponseException(void* data);

private:
    InteractionManager() = default;

    std::map<int, std::unique_ptr<ChannelEvents>> channels;
    bool fRequestPending = false;

    static std::unique_ptr<InteractionManager> instance;
};
