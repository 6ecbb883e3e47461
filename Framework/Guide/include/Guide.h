#pragma once

#include "Bookmark.h"
#include "ChannelInfo.h"
#include "ChannelPackageMap.h"
#include "GuideChannel.h"
#include "GuideLineup.h"
#include "GuideLineupView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LineupFolderType;

// The programme guide in memory: the line-ups by id, the main-menu bookmarks, the package
// preview channels, the playing and the purchase channel, the guide's cursor and the shown
// line-up. One process-wide instance; the screens reach it only through the static operations,
// which answer empty, null, -1, false or 0 without it. UI thread only.
class Guide {
public:
    using MenuCallback = std::function<void(std::vector<Bookmark*>*)>;
    using WelcomeCallback = std::function<void(std::string)>;

    virtual ~Guide();

    // Makes the instance; false when it exists.
    static bool init();
    static void cleanup();
    static bool exists();

    // The line-up from memory or the cache; asks the service for it once per run (and again
    // after refreshPackage). Null when it is not known yet.
    static GuideLineup* getLineup(int lineupId, int parentId);
    // The purchase channel's record, or the playing channel's; the guide's, valid while it lives.
    static ChannelInfo* getCurrentChannel(bool purchase);
    // Fills the purchase or the playing channel's record from an entry; nothing for null.
    static void setCurrentChannel(GuideChannel* channel, bool purchase);
    // When the playing channel is the first of its line-up (lineupSize 0), plays the next entry
    // that is not premium. Answers null; nothing in this system calls it.
    static GuideChannel* incrementCurrentChannel();
    // The preview record of the channel (one per channel id), or null; the guide's.
    static ChannelInfo* findPreviewChannel(int channelId);
    static ChannelPackageMap* getChannelPackageMap(int lineupId, int channelId);
    // The root line-up's package of that name.
    static ChannelPackageMap* getChannelPackageMap(const std::string& packageName);
    // Moves the guide to a channel of a line-up held in memory; false when it is not there.
    static bool jump(int lineupId, int channelId);
    // The line-up's remembered grid position, made {0, 0} on first use; the guide's.
    static GuideLineupView* getLineupView(int lineupId);

    static int getLineupId();
    static void setLineupId(int id);
    static int getParentLineupId();
    static void setParentLineupId(int id);
    static int getJumpLineupId();
    static void setJumpLineupId(int id);
    static int getJumpChannelId();
    static void setJumpChannelId(int id);
    static int getSelectedTime();
    static int getSelectedBeginTime();
    static int getSelectedEndTime();
    // Stores each value that is 0 or more; a negative one is left unchanged.
    static void setSelectedTime(int time, int begin, int end);
    static void setKeydown(bool down);
    static bool getKeydown();
    static void setNavigating(bool navigating);
    static bool isNavigating();
    static void setCache(bool dirty);
    static bool isCacheDirty();
    // True when the guide exists and no arrow key is down now.
    static bool shouldRender();
    // False only while the guide or the streaming screen is shown and a navigation key is held.
    static bool isIdle();
    // Replaces the idle test (for tests); null restores the real one.
    static void setIdleProbe(bool (*probe)());
    // Counts every replacement of line-ups, entries and programmes: a pointer into the guide
    // taken at another count may point at a deleted record.
    static uint64_t getRevision();
    // Counts one such replacement.
    static void touch();

    // Loading.
    static bool requestMenu();
    // Keeps the callback; the bookmarks from memory or the menu cache, or null. Queues nothing.
    static std::vector<Bookmark*>* getMenuItems(MenuCallback callback);
    // Keeps the callback; true with the URL when known, else asks for it.
    static bool getWelcomeUrl(std::string& url, WelcomeCallback callback);
    static bool refreshPackage(const std::string& packageName);
    // Parses a bookmark path ("name/@folder/.../@channel") into the folder and the channel;
    // makes placeholder line-ups for the folders. False, with an alert for a named item.
    static bool parseBookmark(int& lineupId, int& channelId, const std::string& path);

    // Service callbacks; each deletes the CallbackData it gets.
    static void onLineupResponseSuccess(void* data);
    static void onLineupResponseException(void* data);
    static void onMenuResponseSuccess(void* data);
    static void onWelcomeResponseSuccess(void* data);
    static void onWelcomeDetailResponseSuccess(void* data);
    static void onPreviewChannelLineupDetailResponseSuccess(void* data);
    // The datum a line-up request carries to its callbacks: the line-up id and its parent in one
    // pointer-sized value, so that nothing is left to free when no callback ever runs.
    static void* lineupRequestData(int lineupId, int parentId);
    // The failure callback of requests whose failure is ignored.
    static void onIgnoredException(void* data);

    // Cache files.
    static bool cacheGuide();
    static bool cacheMenuItemCount(int count);
    static bool cacheMenuItem(int index, const Bookmark* bookmark, const char* path);
    static bool cacheLineup(GuideLineup* lineup);
    static bool checkMenuItemsCache();
    static GuideLineup* checkLineupCache(int lineupId);

    // Cleared by the first drawing of a guide grid in a run.
    static bool firstRender;

    // The made-up id of a line-up's k-th "Back to" entry (k 1 or 2): line-up id x 1000 + k,
    // clamped to the int range.
    static int backEntryId(int lineupId, int k);
    // The instance (tests and the guide's own classes).
    static Guide* getInstance();

private:
    Guide() = default;
    Guide(const Guide&) = delete;
    Guide& operator=(const Guide&) = delete;

    // The line-up held in memory with real content, or null.
    GuideLineup* loadedLineup(int lineupId) const;
    // One line-up file with its entries but without its "Back to" entries; null when the file
    // is missing, too short or names another line-up.
    static std::unique_ptr<GuideLineup> readLineupFile(int lineupId);
    GuideLineup* storeLineup(std::unique_ptr<GuideLineup> lineup);
    void appendBackEntries(GuideLineup& lineup, GuideLineup* parent);
    void takeChoices(GuideLineup& lineup, GuideLineup* old, const LineupFolderType& answer);
    bool cacheLineups();
    // Deletes menu item file index, so that an older bookmark cannot come back from it.
    static void forgetMenuItem(int index);
    void fillChannelInfo(ChannelInfo& info, const GuideChannel& channel);
    ChannelInfo& previewRecord(int channelId);
    void queuePreview(int channelId);

    friend class GuideLineup;

    std::map<int, std::unique_ptr<GuideLineup>> lineups;
    std::map<int, bool> lineupRequests;
    std::map<int, std::unique_ptr<GuideLineupView>> lineupViews;
    std::vector<std::unique_ptr<Bookmark>> bookmarkStore;
    std::vector<Bookmark*> bookmarks; // the addresses handed to the main menu
    std::vector<std::unique_ptr<ChannelInfo>> previewChannels;
    MenuCallback menuCallback;
    WelcomeCallback welcomeCallback;
    std::string welcomeUrl;
    bool fCacheDirty = false;
    int selectedTime = -1;
    int selectedBeginTime = -1;
    int selectedEndTime = -1;
    int lineupId = 0;
    int parentLineupId = -1;
    int jumpLineupId = -1;
    int jumpChannelId = -1;
    ChannelInfo currentChannel;
    ChannelInfo purchaseChannel;
    bool fKeyDown = false;
    bool fNavigating = false;
    uint64_t revision = 0;

    static std::unique_ptr<Guide> instance;
    static bool (*idleProbe)();
};
