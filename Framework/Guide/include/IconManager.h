#pragma once

#include <map>
#include <memory>

class Image;

// Finds channel icons: among the pictures the image manager holds, then in the icon cache
// files, last by asking the service (once per icon and run). Every icon that arrives and
// decodes is cached and registered with the image manager, which owns the pictures. UI thread.
class IconManager {
public:
    virtual ~IconManager();

    // Makes the instance; true when it was made, false when one is already there (it is kept).
    static bool init();
    static void cleanup();
    static IconManager* getInstance();

    // The icon, or null (then asked of the service when request is true, once a run for each id,
    // whatever its value); null without an instance.
    static Image* getIcon(int iconId, bool request);
    Image* get(int iconId, bool request);

    // The icon answer; data is the CallbackData.
    static void onIconResponseSuccess(void* data);
    static void onIconResponseException(void* data);

    // Whether a request for the icon is outstanding.
    bool findIconRequest(int iconId) const;

private:
    IconManager() = default;

    Image* checkCache(int iconId, int& version);
    bool cacheIcon(int iconId, const char* bytes, int length, int version);
    void clearIconRequest(int iconId);

    std::map<int, bool> iconRequests;

    static std::unique_ptr<IconManager> instance;
};
