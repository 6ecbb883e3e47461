#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "Bitmap.h"
#include "CellType.h"
#include "Image.h"
#include "ImageMap.h"
#include "ImageType.h"
#include "ResourceModule.h"
#include "plat/DeviceContext.h"

// The process-wide picture cache: skin images decoded on first use and shared by every Image
// of their type, the channel icons by id, and the stretched cells of the guide grid by width.
// Pictures are outside input (the skin's and the service's): a picture that does not decode is
// refused and nothing half-made is kept. UI thread.
class ImageManager {
public:
    // Resource type of pictures kept as opaque bitmaps (format 0).
    static constexpr const char* kBitmapResourceType = "BITMAP";
    static constexpr const char* kPngResourceType = "PNG";
    // The largest side of a channel icon, in pixels. Icons are drawn in the guide's icon cell
    // (31 or 33 by 21), in the activity zone's logo well (from x 21 to the description at x 60,
    // in a strip 88 or 90 high) and in the banners of interactive events, which sit in strips no
    // higher than that: none needs a side over 128. An icon past it is refused from its header,
    // before it is decoded, so each decoded icon holds at most 64 KiB.
    static constexpr int kMaxIconSide = 128;

    // Makes the manager over the Skin library's table and module; true when it exists already.
    // False without a table.
    static bool init();
    // The same over another table (IMAGE_TYPE_COUNT entries) and module.
    static bool init(const ImageMap* map, const ResourceModule* module);
    // The context memory bitmaps are made compatible with (the main window's).
    static void setDC(plat::DeviceContext* dc);
    // Deletes icons and cells with their bitmaps, then the cached skin bitmaps.
    static void cleanup();

    // A new Image of a skin picture, for a container to own; null when it cannot be made.
    static Image* getImage(ImageType type);
    // The icon registered under id (the manager's), or null.
    static Image* getIcon(int id);
    // Decodes a channel icon (PNG bytes, copied) and registers it under id, replacing the picture
    // of one registered before; null when it does not decode or a side passes kMaxIconSide (an
    // icon registered before then stays, without a picture). The image stays the manager's.
    static Image* addIcon(int id, const char* bytes, int length);
    // The cell picture of that width and kind (the manager's), made on first request.
    static Image* getGuideCell(int width, CellType type);

    ~ImageManager();

    Image* get(ImageType type);
    Bitmap* getBMP(ImageType type);
    Bitmap* getPNG(ImageType type);
    // An opaque memory bitmap of a picture; null when it does not decode or cannot be made.
    Bitmap* decode(const uint8_t* bytes, size_t length);
    Image* findIcon(int id);
    Image* add(int id, const char* bytes, int length);
    Image* findCell(int width, CellType type);
    Image* guideCell(int width, CellType type);
    void clear();

private:
    ImageManager(const ImageMap* map, const ResourceModule* module) : imageMap(map), skinModule(module) {}
    const ResourceEntry* findResource(const ImageMap& entry, const char* type) const;
    Bitmap* cache(const ImageMap& entry, std::unique_ptr<Bitmap> bitmap);

    std::array<std::unique_ptr<Bitmap>, IMAGE_TYPE_COUNT> bitmaps;
    int bitmapCount = IMAGE_TYPE_COUNT;
    const ImageMap* imageMap;
    std::map<int, std::unique_ptr<Image>> icons;
    std::array<std::map<int, std::unique_ptr<Image>>, CELL_TYPE_COUNT> guideCells;
    const ResourceModule* skinModule;
    plat::DeviceContext* hDC = nullptr;
};
