#include "ImageManager.h"

#include <string>

#include "Skin.h"
#include "plat/Png.h"

namespace {

std::unique_ptr<ImageManager>& instance() {
    static std::unique_ptr<ImageManager> manager;
    return manager;
}

// The skin picture each kind of guide cell is stretched from.
constexpr ImageType kCellSources[CELL_TYPE_COUNT] = {
    IMAGE_GUIDE_SLICE, IMAGE_GUIDE_SLICE_PREMIUM, IMAGE_GUIDE_SLICE_HL, IMAGE_GUIDE_SLICE_PREMIUM_HL,
    IMAGE_INTERACTIVE_RIGHT_SPARE,
};

bool validType(int type) { return type >= 0 && type < IMAGE_TYPE_COUNT; }

} // namespace

bool ImageManager::init() { return init(Skin::getMap(), Skin::getInstance()); }

bool ImageManager::init(const ImageMap* map, const ResourceModule* module) {
    if (instance()) return true;
    if (map == nullptr) return false;
    instance().reset(new ImageManager(map, module));
    return true;
}

void ImageManager::setDC(plat::DeviceContext* dc) {
    if (instance()) instance()->hDC = dc;
}

void ImageManager::cleanup() { instance().reset(); }

Image* ImageManager::getImage(ImageType type) { return instance() ? instance()->get(type) : nullptr; }
Image* ImageManager::getIcon(int id) { return instance() ? instance()->findIcon(id) : nullptr; }
Image* ImageManager::addIcon(int id, const char* bytes, int length) {
    return instance() ? instance()->add(id, bytes, length) : nullptr;
}
Image* ImageManager::getGuideCell(int width, CellType type) {
    return instance() ? instance()->guideCell(width, type) : nullptr;
}

ImageManager::~ImageManager() { clear(); }

Image* ImageManager::get(ImageType type) {
    if (!validType(type)) return nullptr;
    Bitmap* cached = bitmaps[static_cast<size_t>(type)].get();
    if (cached) return new Image(cached, true);
    if (!skinModule || !hDC) return nullptr;
    const ImageMap& entry = imageMap[type];
    if (entry.fAlpha && entry.format != 1) return nullptr;  // alpha pictures must be PNGs
    Bitmap* loaded = entry.format == 0 ? getBMP(type) : entry.format == 1 ? getPNG(type) : nullptr;
    return loaded ? new Image(loaded, true) : nullptr;
}

const ResourceEntry* ImageManager::findResource(const ImageMap& entry, const char* type) const {
    if (!skinModule || entry.resourceId == 0) return nullptr;
    const ResourceEntry* resource = skinModule->findResource(entry.resourceId, type);
    if (!resource || ResourceModule::sizeofResource(resource) == 0 || !ResourceModule::loadResource(resource)) return nullptr;
    return resource;
}

Bitmap* ImageManager::cache(const ImageMap& entry, std::unique_ptr<Bitmap> bitmap) {
    if (!bitmap) return nullptr;
    bitmap->name = entry.name;
    bitmap->imageType = entry.imageType;
    bitmap->format = entry.format;
    bitmap->resourceId = entry.resourceId;
    bitmap->fAlpha = entry.fAlpha;
    bitmap->fColorKey = entry.fColorKey;
    bitmap->colorKey = entry.colorKey;
    auto& slot = bitmaps[static_cast<size_t>(entry.imageType)];
    slot = std::move(bitmap);
    return slot.get();
}

// Bitmap resources carry their picture in the one format the decoder reads.
Bitmap* ImageManager::getBMP(ImageType type) {
    if (!validType(type)) return nullptr;
    const ResourceEntry* resource = findResource(imageMap[type], kBitmapResourceType);
    if (!resource) return nullptr;
    std::unique_ptr<Bitmap> bitmap(decode(ResourceModule::loadResource(resource), ResourceModule::sizeofResource(resource)));
    return cache(imageMap[type], std::move(bitmap));
}

Bitmap* ImageManager::getPNG(ImageType type) {
    if (!validType(type)) return nullptr;
    const ImageMap& entry = imageMap[type];
    const ResourceEntry* resource = findResource(entry, kPngResourceType);
    if (!resource) return nullptr;
    const uint8_t* bytes = ResourceModule::loadResource(resource);
    const size_t length = ResourceModule::sizeofResource(resource);
    std::unique_ptr<Bitmap> bitmap;
    if (entry.fAlpha) {
        plat::PngDecoded decoded = plat::decodePng(bytes, length);
        if (!decoded.ok()) return nullptr;
        bitmap = std::make_unique<Bitmap>();
        bitmap->width = decoded.picture.width;
        bitmap->height = decoded.picture.height;
        bitmap->image = std::make_unique<plat::Surface>(std::move(decoded.picture));
    } else {
        bitmap.reset(decode(bytes, length));
    }
    return cache(entry, std::move(bitmap));
}

Bitmap* ImageManager::decode(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length == 0 || !hDC) return nullptr;
    plat::PngDecoded decoded = plat::decodePng(bytes, length);
    if (!decoded.ok()) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->hDC = plat::DeviceContext::createCompatible(hDC);
    bitmap->hBitmap = plat::DeviceContext::createCompatibleBitmap(decoded.picture.width, decoded.picture.height);
    if (!bitmap->hDC || !bitmap->hBitmap) return nullptr;
    bitmap->hDC->selectBitmap(bitmap->hBitmap.get());
    bitmap->hDC->alphaBlit(0, 0, decoded.picture);
    bitmap->width = decoded.picture.width;
    bitmap->height = decoded.picture.height;
    return bitmap.release();
}

Image* ImageManager::findIcon(int id) {
    const auto found = icons.find(id);
    return found == icons.end() ? nullptr : found->second.get();
}

Image* ImageManager::add(int id, const char* bytes, int length) {
    Image* registered = findIcon(id);
    if (registered) registered->setBitmap(nullptr, false);  // the old picture goes first
    if (bytes == nullptr || length <= 0) return nullptr;
    plat::PngDecoded decoded =
        plat::decodePng(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(length), kMaxIconSide);
    if (!decoded.ok()) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->width = decoded.picture.width;
    bitmap->height = decoded.picture.height;
    bitmap->image = std::make_unique<plat::Surface>(std::move(decoded.picture));
    bitmap->imageType = IMAGE_ICON;
    bitmap->format = 1;
    bitmap->fAlpha = true;
    bitmap->name = "icon" + std::to_string(id);
    if (!registered) {
        auto image = std::make_unique<Image>();
        registered = image.get();
        icons[id] = std::move(image);
    }
    registered->setBitmap(bitmap.release(), false);
    return registered;
}

Image* ImageManager::findCell(int width, CellType type) {
    if (type < 0 || type >= CELL_TYPE_COUNT) return nullptr;
    const auto& cells = guideCells[static_cast<size_t>(type)];
    const auto found = cells.find(width);
    return found == cells.end() ? nullptr : found->second.get();
}

// Every column of a cell is the first column of its kind's slice.
Image* ImageManager::guideCell(int width, CellType type) {
    if (width <= 0 || type < 0 || type >= CELL_TYPE_COUNT) return nullptr;
    if (Image* found = findCell(width, type)) return found;
    const ImageType sourceType = kCellSources[type];
    if (!bitmaps[sourceType]) delete get(sourceType);  // loads the slice into the cache
    const Bitmap* slice = bitmaps[sourceType].get();
    if (!slice || !slice->hDC || !hDC) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->hDC = plat::DeviceContext::createCompatible(hDC);
    bitmap->hBitmap = plat::DeviceContext::createCompatibleBitmap(width, slice->height);
    if (!bitmap->hDC || !bitmap->hBitmap) return nullptr;
    bitmap->hDC->selectBitmap(bitmap->hBitmap.get());
    for (int x = 0; x < width; ++x) bitmap->hDC->bitBlt(x, 0, 1, slice->height, *slice->hDC, 0, 0);
    bitmap->width = width;
    bitmap->height = slice->height;
    auto image = std::make_unique<Image>(bitmap.release(), false);
    Image* cell = image.get();
    guideCells[static_cast<size_t>(type)][width] = std::move(image);
    return cell;
}

void ImageManager::clear() {
    icons.clear();
    for (auto& cells : guideCells) cells.clear();
    for (auto& bitmap : bitmaps) bitmap.reset();
}
