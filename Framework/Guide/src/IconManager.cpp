#include "IconManager.h"

#include "ByteArray.h"
#include "CallbackData.h"
#include "Events.h"
#include "Guide.h"
#include "GuideCacheFile.h"
#include "IconResponseType.h"
#include "IconType.h"
#include "ImageManager.h"
#include "KeloService.h"
#include "SimpleResponseType.h"

std::unique_ptr<IconManager> IconManager::instance;

namespace {

std::string iconFile(int id) { return "i" + std::to_string(id); }

std::string versionFile(int id) { return "iv" + std::to_string(id); }

} // namespace

IconManager::~IconManager() = default;

bool IconManager::init()
{
    if (instance)
        return false;
    instance.reset(new IconManager());
    return true;
}

void IconManager::cleanup() { instance.reset(); }

IconManager* IconManager::getInstance() { return instance.get(); }

Image* IconManager::getIcon(int iconId, bool request)
{
    return instance ? instance->get(iconId, request) : nullptr;
}

Image* IconManager::get(int iconId, bool request)
{
    if (Image* known = ImageManager::getIcon(iconId))
        return known;
    if (findIconRequest(iconId))
        return nullptr;
    int version = 0;
    if (Image* cached = checkCache(iconId, version))
        return cached;
    if (!request)
        return nullptr;
    iconRequests[iconId] = true;
    KeloService::queueIconRequest(std::to_string(iconId) + "." + std::to_string(version), onIconResponseSuccess,
                                  this, onIconResponseException, this);
    return nullptr;
}

Image* IconManager::checkCache(int iconId, int& version)
{
    auto bytes = GuideCacheFile::read("icons", iconFile(iconId));
    if (!bytes)
        return nullptr;
    Image* picture = ImageManager::addIcon(iconId, bytes->data(), static_cast<int>(bytes->size()));
    auto versionText = GuideCacheFile::read("icons", versionFile(iconId));
    if (!versionText)
        return nullptr;
    version = GuideCacheFile::number(*versionText);
    return picture;
}

bool IconManager::cacheIcon(int iconId, const char* bytes, int length, int version)
{
    if (!GuideCacheFile::write("icons", iconFile(iconId), std::string_view(bytes, static_cast<size_t>(length))))
        return false;
    return GuideCacheFile::write("icons", versionFile(iconId), std::to_string(version));
}

bool IconManager::findIconRequest(int iconId) const
{
    auto it = iconRequests.find(iconId);
    return it != iconRequests.end() && it->second;
}

void IconManager::clearIconRequest(int iconId) { iconRequests.erase(iconId); }

void IconManager::onIconResponseSuccess(void* data)
{
    std::unique_ptr<CallbackData> owned(static_cast<CallbackData*>(data));
    const IconResponseType* answer = owned && owned->response ? owned->response->getIconResponse() : nullptr;
    if (!instance || !answer)
        return;
    for (unsigned i = 0; i < answer->getIconLength(); ++i) {
        const IconType* icon = answer->getIcon(i);
        const ByteArray* content = icon ? icon->getContent() : nullptr;
        if (!content || !content->getBytes() || content->getLength() == 0)
            continue;
        const int length = static_cast<int>(content->getLength());
        // Only a picture that decodes is cached: a broken answer must not become the cached version.
        if (!ImageManager::addIcon(icon->getIconId(), content->getBytes(), length))
            continue;
        instance->cacheIcon(icon->getIconId(), content->getBytes(), length, icon->getVersion());
        instance->clearIconRequest(icon->getIconId());
    }
    if (Guide::shouldRender())
        Events::postEvent(EVENT_RENDER, -1);
}

void IconManager::onIconResponseException(void* data)
{
    // The mark stays: an icon whose request failed is not asked for again during the run.
    delete static_cast<CallbackData*>(data);
}
