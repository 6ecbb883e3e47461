/*
 * Checks ImageManager over the real Skin library and over a small table and resource module of the
 * test's own, where pictures can be missing or broken. Requests go in by image type, by cell width
 * and type, or by icon id; sharing is judged by comparing pointers, and drawing by the pixels of a
 * window surface that starts out in one known colour. The manager is static state, so each test
 * works between init() and cleanup(), and setDC() has to be called before getImage() returns
 * anything. Images from getImage() belong to the caller, while guide cells and icons stay with the
 * manager and are held here as plain pointers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ImageManager.h"
#include "Skin.h"
#include "plat/Png.h"

namespace {

// Fills the window surfaces before drawing; a pixel that still has this value was not touched.
constexpr uint32_t kSentinel = 0xFF123456u;

// Decodes the resource directly, past ImageManager and its cache, to get reference pixels to
// compare with. It looks the resource up as "PNG", so it serves only types stored that way.
plat::Surface skinPicture(ImageType type) {
    const ImageMap& e = Skin::getMap()[type];
    const ResourceEntry* r = Skin::getInstance()->findResource(e.resourceId, "PNG");
    return plat::decodePng(ResourceModule::loadResource(r), ResourceModule::sizeofResource(r)).picture;
}

std::vector<uint8_t> png(int w, int h, uint32_t pixel) { return plat::encodePng(plat::Surface(w, h, pixel)).bytes; }

// The manager over the Skin library, with a window surface to be compatible with.
struct SkinImages : ::testing::Test {
    // Declared before the device context, which is constructed over it.
    plat::Surface window{320, 320, kSentinel};
    plat::DeviceContext dc{window};
    void SetUp() override {
        ASSERT_TRUE(ImageManager::init());
        ImageManager::setDC(&dc);
    }
    void TearDown() override { ImageManager::cleanup(); }
};

TEST_F(SkinImages, ImagesOfOneTypeShareOneBitmap) {
    // Each call returns a new Image that the caller must delete, hence the unique_ptr; only the
    // bitmap inside is shared.
    std::unique_ptr<Image> a(ImageManager::getImage(IMAGE_ARROW_UP));
    std::unique_ptr<Image> b(ImageManager::getImage(IMAGE_ARROW_UP));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getBitmap(), b->getBitmap());
    EXPECT_TRUE(a->isSharedBitmap());
    EXPECT_EQ(a->type, CONTROL_BASE);
    const plat::Surface source = skinPicture(IMAGE_ARROW_UP);
    EXPECT_EQ(a->getWidth(), source.width);
    EXPECT_EQ(a->getHeight(), source.height);
    // Kept as a plain pointer, so that the third image can show that the bitmap outlived both of
    // its users.
    Bitmap* shared = a->getBitmap();
    a.reset();
    b.reset();  // the cache keeps the bitmap
    std::unique_ptr<Image> c(ImageManager::getImage(IMAGE_ARROW_UP));
    EXPECT_EQ(c->getBitmap(), shared);
    EXPECT_EQ(shared->name, "arrowUp");
    EXPECT_EQ(shared->resourceId, 200);
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(95)), nullptr);
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(-1)), nullptr);
    EXPECT_EQ(ImageManager::getImage(IMAGE_ICON), nullptr);  // the placeholder has no picture
}

TEST_F(SkinImages, KeyedImageLeavesKeyPixelsAndCopiesTheRest) {
    std::unique_ptr<Image> icon(ImageManager::getImage(IMAGE_ICON_FOLDER));
    ASSERT_TRUE(icon);
    // Off the origin, and different in x and y, so that a lost or swapped offset shows: source
    // pixel (0, 0) must land on window pixel (3, 4).
    icon->setPosition(3, 4, false);
    ASSERT_EQ(icon->render(&dc, 0), 0);
    const plat::Surface source = skinPicture(IMAGE_ICON_FOLDER);
    int keyed = 0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            // A source pixel of exactly this colour is the transparent key, and the window keeps
            // its own colour there.
            const bool key = source.row(y)[x] == 0xFFFF00FCu;
            keyed += key;
            EXPECT_EQ(window.row(y + 4)[x + 3], key ? kSentinel : source.row(y)[x]) << x << "," << y;
        }
    }
    // Without at least one key pixel in the picture the loop would prove only plain copying.
    EXPECT_GT(keyed, 0);
    // Row 3 lies just above the image, whose top is at 4.
    EXPECT_EQ(window.row(3)[3], kSentinel);
}

TEST_F(SkinImages, AlphaImageIsLaidOverWhatIsThere) {
    std::unique_ptr<Image> shade(ImageManager::getImage(IMAGE_FRAME_TOP_ALPHA));
    ASSERT_TRUE(shade);
    EXPECT_TRUE(shade->getBitmap()->fAlpha);
    // An alpha bitmap has no device context of its own, unlike the opaque one in
    // BitmapResourcesBecomeOpaqueMemoryBitmaps.
    EXPECT_EQ(shade->getBitmap()->hDC, nullptr);
    ASSERT_EQ(shade->render(&dc, 0), 0);
    const plat::Surface source = skinPicture(IMAGE_FRAME_TOP_ALPHA);
    const uint32_t top = source.row(0)[0];
    // The sample pixel must be partly transparent: at alpha 0 blending would leave the window as
    // it was, and at 255 it would look the same as a copy.
    ASSERT_GT(top >> 24, 0u);
    ASSERT_LT(top >> 24, 255u);
    EXPECT_NE(window.row(0)[0], kSentinel);
    EXPECT_NE(window.row(0)[0], top | 0xFF000000u);  // blended, not copied
    // The first row below the picture stays untouched.
    EXPECT_EQ(window.row(source.height)[0], kSentinel);
}

TEST_F(SkinImages, GuideCellsStretchTheSlicesFirstColumn) {
    // Widths below 1 or above kMaxBitmapSide, and cell types without a slice, give null.
    EXPECT_EQ(ImageManager::getGuideCell(0, CELL_NORMAL), nullptr);
    EXPECT_EQ(ImageManager::getGuideCell(-4, CELL_NORMAL), nullptr);
    EXPECT_EQ(ImageManager::getGuideCell(10, static_cast<CellType>(5)), nullptr);
    EXPECT_EQ(ImageManager::getGuideCell(plat::kMaxBitmapSide + 1, CELL_NORMAL), nullptr);
    struct Case { CellType type; ImageType slice; };
    for (const Case& c : {Case{CELL_NORMAL, IMAGE_GUIDE_SLICE}, Case{CELL_PREMIUM, IMAGE_GUIDE_SLICE_PREMIUM},
                          Case{CELL_SELECTED, IMAGE_GUIDE_SLICE_HL}, Case{CELL_SELECTED_PREMIUM, IMAGE_GUIDE_SLICE_PREMIUM_HL},
                          Case{CELL_AUDIO_ONLY, IMAGE_INTERACTIVE_RIGHT_SPARE}}) {
        const plat::Surface slice = skinPicture(c.slice);
        for (int width : {1, 7, 172}) {
            Image* cell = ImageManager::getGuideCell(width, c.type);
            ASSERT_NE(cell, nullptr) << c.type << " " << width;
            // The same width and type return the same Image, which the manager keeps; callers must
            // not delete it.
            EXPECT_EQ(ImageManager::getGuideCell(width, c.type), cell);
            EXPECT_FALSE(cell->isSharedBitmap());
            EXPECT_EQ(cell->getWidth(), width);
            EXPECT_EQ(cell->getHeight(), slice.height);
            const plat::Surface& pixels = *cell->getBitmap()->hBitmap;
            // The slice's first column is repeated across the cell: at width 172, all 172 pixels
            // of row y equal pixel 0 of that row in the slice.
            for (int y = 0; y < slice.height; ++y)
                for (int x = 0; x < width; ++x) ASSERT_EQ(pixels.row(y)[x], slice.row(y)[0]) << c.type << " " << x << "," << y;
        }
    }
    // Width and type together make the cache key, so a change in either gives another cell.
    EXPECT_NE(ImageManager::getGuideCell(7, CELL_NORMAL), ImageManager::getGuideCell(8, CELL_NORMAL));
    EXPECT_NE(ImageManager::getGuideCell(7, CELL_NORMAL), ImageManager::getGuideCell(7, CELL_PREMIUM));
}

TEST_F(SkinImages, IconsAreRegisteredReplacedAndRefusedWhenBroken) {
    EXPECT_EQ(ImageManager::getIcon(7), nullptr);
    // Declared outside the block so that the icon is drawn after its source bytes are freed, which
    // works only if the manager has decoded them and keeps no pointer to them.
    Image* icon;
    {
        std::vector<uint8_t> bytes = png(12, 9, 0xFF00FF00u);  // freed right after, as the icon cache does
        icon = ImageManager::addIcon(7, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ImageManager::getIcon(7), icon);
    EXPECT_EQ(icon->getWidth(), 12);
    EXPECT_EQ(icon->getBitmap()->name, "icon7");
    EXPECT_TRUE(icon->getBitmap()->fAlpha);
    EXPECT_FALSE(icon->isSharedBitmap());
    EXPECT_EQ(icon->render(&dc, 0), 0);
    EXPECT_EQ(window.row(0)[0], 0xFF00FF00u);

    const std::vector<uint8_t> second = png(20, 15, 0xFFFF0000u);
    // Adding an id again swaps the picture inside the same Image, so pointers taken earlier stay
    // valid and now see a width of 20 instead of 12.
    EXPECT_EQ(ImageManager::addIcon(7, reinterpret_cast<const char*>(second.data()), static_cast<int>(second.size())), icon);
    EXPECT_EQ(icon->getWidth(), 20);

    // A broken picture: refused; the registered icon stays, without a picture.
    std::vector<uint8_t> broken = second;
    // Half of a valid file: it still begins like a PNG, but its data ends too early to decode.
    broken.resize(broken.size() / 2);
    EXPECT_EQ(ImageManager::addIcon(7, reinterpret_cast<const char*>(broken.data()), static_cast<int>(broken.size())), nullptr);
    EXPECT_EQ(ImageManager::getIcon(7), icon);
    // The failed replacement has cost the icon its earlier 20 by 15 picture too, so code holding
    // it must expect a null bitmap and a render() result of -1.
    EXPECT_EQ(icon->getBitmap(), nullptr);
    EXPECT_EQ(icon->render(&dc, 0), -1);
    // A broken new icon is not registered at all.
    EXPECT_EQ(ImageManager::addIcon(8, reinterpret_cast<const char*>(broken.data()), static_cast<int>(broken.size())), nullptr);
    EXPECT_EQ(ImageManager::getIcon(8), nullptr);
    EXPECT_EQ(ImageManager::addIcon(9, nullptr, 10), nullptr);
    EXPECT_EQ(ImageManager::addIcon(9, reinterpret_cast<const char*>(second.data()), 0), nullptr);
    // An oversized icon is refused before it is decoded.
    const std::vector<uint8_t> huge = png(plat::kMaxBitmapSide + 1, 1, 0xFF000000u);
    // The file itself is a valid PNG, one pixel too wide and one pixel high, so only the size
    // limit can be the reason for the refusal.
    EXPECT_EQ(ImageManager::addIcon(10, reinterpret_cast<const char*>(huge.data()), static_cast<int>(huge.size())), nullptr);
}

// Uses no fixture, since the fixtures here call init() and setDC() and this test is about the time
// before them. The first cleanup() makes sure that no manager is left.
TEST(ImageManagerTest, NothingWithoutAManagerOrAContext) {
    ImageManager::cleanup();
    EXPECT_EQ(ImageManager::getImage(IMAGE_ARROW_UP), nullptr);
    EXPECT_EQ(ImageManager::getIcon(1), nullptr);
    EXPECT_EQ(ImageManager::getGuideCell(5, CELL_NORMAL), nullptr);
    // Null arguments make init() fail, unlike a call with no arguments, which uses the Skin
    // library. The failure does not stop the next init().
    EXPECT_FALSE(ImageManager::init(nullptr, nullptr));
    ASSERT_TRUE(ImageManager::init());
    EXPECT_TRUE(ImageManager::init());  // already made
    EXPECT_EQ(ImageManager::getImage(IMAGE_ARROW_UP), nullptr);  // no context yet
    ImageManager::cleanup();
}

// A table and module of the test's own: a picture can be missing, broken, or arrive later.
struct OwnImages : ::testing::Test {
    std::vector<ImageMap> table;
    std::vector<uint8_t> good = png(4, 3, 0xFF0000FFu);
    std::vector<uint8_t> broken = {0x89, 'P', 'N', 'G', 1, 2, 3};
    // Holds raw pointers into good and broken, and the module in turn reads this array, so neither
    // the byte vectors nor this one may be resized once the module is made.
    std::vector<ResourceEntry> entries;
    std::unique_ptr<ResourceModule> module;
    plat::Surface window{16, 16, kSentinel};
    plat::DeviceContext dc{window};

    void SetUp() override {
        // Fills one row for each type first, so that a row's index equals its type; the rows that
        // matter are then replaced. The first argument is the format: 1 looks for a "PNG"
        // resource, 0 for a "BITMAP", and 2 stands for one the manager does not know.
        for (int i = 0; i < IMAGE_TYPE_COUNT; ++i) table.emplace_back(1, static_cast<ImageType>(i), 0, "t", false, false, 0);
        table[1] = ImageMap(1, static_cast<ImageType>(1), 501, "present", false, false, 0);
        table[2] = ImageMap(1, static_cast<ImageType>(2), 502, "missing", false, false, 0);
        table[3] = ImageMap(1, static_cast<ImageType>(3), 503, "broken", false, false, 0);
        table[4] = ImageMap(0, static_cast<ImageType>(4), 501, "alphaBitmap", true, false, 0);
        table[5] = ImageMap(0, static_cast<ImageType>(5), 505, "bitmap", false, false, 0);
        table[6] = ImageMap(2, static_cast<ImageType>(6), 501, "otherFormat", false, false, 0);
        table[7] = ImageMap(1, static_cast<ImageType>(7), 503, "brokenAlpha", true, false, 0);
        entries = {{"PNG", 501, good.data(), good.size()}, {"PNG", 503, broken.data(), broken.size()},
                   {"BITMAP", 505, good.data(), good.size()}, {"PNG", 504, good.data(), 0}};
        module = std::make_unique<ResourceModule>(entries.data(), entries.size());
        // init() also returns true when a manager already exists, so an old one is removed first
        // to be sure that this table and module are the ones in use.
        ImageManager::cleanup();
        ASSERT_TRUE(ImageManager::init(table.data(), module.get()));
        ImageManager::setDC(&dc);
    }
    void TearDown() override { ImageManager::cleanup(); }
};

TEST_F(OwnImages, FailedLoadsLeaveNothingAndAreTriedAgain) {
    std::unique_ptr<Image> present(ImageManager::getImage(static_cast<ImageType>(1)));
    ASSERT_TRUE(present);
    EXPECT_EQ(present->getWidth(), 4);
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(2)), nullptr);  // no such resource
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(3)), nullptr);  // does not decode
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(7)), nullptr);
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(4)), nullptr);  // alpha pictures must be PNGs
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(6)), nullptr);  // unknown format
}

TEST_F(OwnImages, MissingPictureIsTriedAgainOnTheNextRequest) {
    // The failure must not be remembered: a cached null would make the second request fail as
    // well.
    EXPECT_EQ(ImageManager::getImage(static_cast<ImageType>(2)), nullptr);
    // The same module now finds the resource (its entries change under it).
    entries[0].id = 502;
    // Entry 0 carries the good picture and now answers to 502, the id that row 2 of the table asks
    // for.
    std::unique_ptr<Image> later(ImageManager::getImage(static_cast<ImageType>(2)));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->getBitmap()->name, "missing");
}

TEST_F(OwnImages, BitmapResourcesBecomeOpaqueMemoryBitmaps) {
    std::unique_ptr<Image> image(ImageManager::getImage(static_cast<ImageType>(5)));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getBitmap()->format, 0);
    ASSERT_TRUE(image->getBitmap()->hDC);
    EXPECT_EQ(image->render(&dc, 0), 0);
    // The 4 by 3 picture is drawn at the origin, so column 3 of row 2 is its last pixel and row 3
    // is the first one below it.
    EXPECT_EQ(window.row(2)[3], 0xFF0000FFu);
    EXPECT_EQ(window.row(3)[3], kSentinel);
}

} // namespace
