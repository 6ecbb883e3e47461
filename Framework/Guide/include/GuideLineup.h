#pragma once

#include "ChannelPackageMap.h"
#include "GuideChannel.h"

#include <memory>
#include <string>
#include <vector>

// One line-up: the root (id 0) or a folder, with its entries in display order and the channel
// packages delivered with it. Owns both.
class GuideLineup {
public:
    GuideLineup() = default;
    GuideLineup(int id, int parentId) : id(id), parentId(parentId) {}
    GuideLineup(const GuideLineup&) = delete;
    GuideLineup& operator=(const GuideLineup&) = delete;
    virtual ~GuideLineup();

    int getChannelCount() const { return static_cast<int>(channels.size()); }
    // The entry at index; null out of range.
    GuideChannel* getChannel(int index) const;
    // The first entry with that id (and its index), or null.
    GuideChannel* getChannelById(int id) const;
    GuideChannel* getChannelById(int id, int& index) const;
    // Takes the first entry with that id out of the line-up; the caller owns it. Null when none.
    GuideChannel* removeChannel(int id);
    // Appends and takes over the entry, which then points to this line-up; false for null.
    bool addChannel(GuideChannel* channel);
    // Appends and takes over the package; false for null.
    bool addChannelPkgMap(ChannelPackageMap* map);
    int getPackageMapCount() const { return static_cast<int>(packageMaps.size()); }
    ChannelPackageMap* getPackageMap(int index) const;
    ChannelPackageMap* getChannelPackageMap(const std::string& name) const;
    ChannelPackageMap* getChannelPackageMapById(int channelId) const;
    std::string getPkgNameById(int channelId) const;

    // Examines the visible rows' programme windows and queues one detail request for what the
    // grid misses; true when nothing was needed or the request was queued.
    bool checkProgramData(int start, int length, int topIndex, int rows, int selectedRow);
    // Queues the detail request of [from, from + length) for the n entries from index first
    // (wrapping) that need it.
    bool getLineupDetailBlock(int from, int length, int first, int n);
    // Queues the detail request of one channel (after a subscription).
    bool getChannelLineupDetail(int channelId);
    // The detail answer; data is the CallbackData, whose datum is the line-up id.
    static void onLineupDetailResponseSuccess(void* data);
    static void onLineupDetailResponseException(void* data);

    // Writes the entry's cache file (no file for "Back to" entries, which the line-up reader
    // rebuilds); clears its fUncached. False for null or when writing failed.
    bool cacheChannel(GuideChannel* channel, bool replace);
    // Writes every entry with fUncached while the user is idle; false when a write failed.
    bool cacheChans();
    // A new entry read from its cache file, owned by lineup (or by the line-up of the id it
    // names when lineup is null); null when the file is missing, empty or unreadable.
    static GuideChannel* checkChannelCache(int id, GuideLineup* lineup);

    bool fHasProgramData = false;
    bool fChannelsUncached = false;
    bool fUncached = false;
    int id = -1;
    int parentId = -1;
    std::vector<std::unique_ptr<GuideChannel>> channels;
    std::vector<std::unique_ptr<ChannelPackageMap>> packageMaps;
    std::string name = "none";
    bool fLoaded = true;
    bool fCurrent = true;
};
