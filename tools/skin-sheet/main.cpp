// skin-sheet OUTPUT.png
// Lays out all skin pictures, drawn the way the client draws them (opaque, with their alpha, or
// without their key colour) over a checkerboard, each labelled with its number, name, resource
// and size.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Skin.h"
#include "plat/DeviceContext.h"
#include "plat/Png.h"

namespace {

constexpr int kSheetWidth = 1400;
constexpr int kGap = 12;
constexpr int kLabelHeight = 30;
constexpr int kMinCell = 150;

// One map entry with its picture ready to draw. The entry is only pointed to, so the map must
// outlive the item.
struct Item {
    const ImageMap* entry;
    plat::Surface picture;  // empty when there is none
    std::string problem;
    int scale = 1;          // small pictures are shown magnified
};

// Pixel-doubling of a small picture so that its detail can be seen.
plat::Surface magnified(const plat::Surface& s, int scale) {
    // Each source pixel becomes a scale by scale block: at scale 4, output columns 4 to 7 read
    // source column 1. Colours are copied unchanged, so key-colour pixels still match the key.
    plat::Surface out(s.width * scale, s.height * scale);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.row(y)[x] = s.row(y / scale)[x / scale];
    return out;
}

// Failures are recorded in the item instead of stopping the run, leaving an empty picture at scale
// 1 so the sheet can still show a labelled cell.
Item load(const ImageMap& entry) {
    Item item{&entry, {}, {}};
    const ResourceModule* module = Skin::getInstance();
    const ResourceEntry* resource = module->findResource(entry.resourceId, "PNG");
    if (resource == nullptr) {
        // Number 0 marks an entry that has no picture by design; main does not count it as a
        // problem.
        item.problem = entry.resourceId == 0 ? "no picture" : "resource missing";
        return item;
    }
    plat::PngDecoded decoded = plat::decodePng(ResourceModule::loadResource(resource), ResourceModule::sizeofResource(resource));
    if (!decoded.ok()) {
        item.problem = decoded.error;
        return item;
    }
    const int longest = std::max(decoded.picture.width, decoded.picture.height);
    // A longest side of 32 becomes 128 and one of 64 becomes 192; larger pictures keep their size.
    item.scale = longest <= 32 ? 4 : longest <= 64 ? 3 : 1;
    item.picture = item.scale > 1 ? magnified(decoded.picture, item.scale) : std::move(decoded.picture);
    return item;
}

void checkerboard(plat::DeviceContext& dc, const plat::Rect& r) {
    const plat::Brush light(plat::rgb(0x9A, 0x9A, 0x9A));
    const plat::Brush dark(plat::rgb(0x70, 0x70, 0x70));
    for (int y = r.top; y < r.bottom; y += 8)
        for (int x = r.left; x < r.right; x += 8)
            dc.fillRect(plat::Rect{x, y, std::min(x + 8, r.right), std::min(y + 8, r.bottom)},
                        ((x - r.left) / 8 + (y - r.top) / 8) % 2 ? &dark : &light);
}

void drawItem(plat::DeviceContext& dc, const Item& item, int x, int y, const plat::Font& font) {
    const ImageMap& e = *item.entry;
    // An empty picture has size 0; at least 1 keeps the sizes positive, and the checkerboard below
    // is still 24 by 24.
    const int w = std::max(item.picture.width, 1);
    const int h = std::max(item.picture.height, 1);
    checkerboard(dc, plat::Rect::ofSize(x, y, std::max(w, 24), std::max(h, 24)));
    if (!item.picture.pixels.empty()) {
        // The item is const, so the source context is opened on a local copy.
        plat::Surface picture = item.picture;
        plat::DeviceContext source(picture);
        // Alpha takes precedence when an entry has both flags set.
        if (e.fAlpha) dc.alphaBlit(x, y, picture);
        else if (e.fColorKey) dc.transparentBlt(x, y, w, h, source, 0, 0, e.colorKey);
        else dc.bitBlt(x, y, w, h, source, 0, 0);
    }
    dc.selectFont(&font);
    dc.setTextColor(plat::rgb(0xF0, 0xF0, 0xF0));
    std::string line1 = std::to_string(e.imageType) + "  " + e.name;
    std::string line2 = e.resourceId ? "res " + std::to_string(e.resourceId) : std::string("no resource");
    if (!item.picture.pixels.empty()) {
        // Dividing by the scale restores the original size: a 16x16 picture drawn at 64x64 is
        // labelled "16x16 (x4)".
        line2 += "  " + std::to_string(w / item.scale) + "x" + std::to_string(h / item.scale);
        if (item.scale > 1) line2 += " (x" + std::to_string(item.scale) + ")";
    }
    if (e.fAlpha) line2 += "  alpha";
    if (e.fColorKey) line2 += "  key";
    if (!item.problem.empty()) line2 += "  (" + item.problem + ")";
    // The label begins 2 pixels below the picture area. Its position and width must agree with the
    // cell size that main computes, or labels would run into neighbouring cells.
    plat::Rect r = plat::Rect::ofSize(x, y + std::max(h, 24) + 2, std::max(w, kMinCell), kLabelHeight);
    dc.drawText(line1 + "\n" + line2, r, plat::DT_NOPREFIX | plat::DT_END_ELLIPSIS);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-sheet OUTPUT.png\n");
        return 2;
    }
    std::vector<Item> items;
    for (int i = 0; i < IMAGE_TYPE_COUNT; ++i) items.push_back(load(Skin::getMap()[i]));

    // Shelves: pictures left to right, a new row when the next one does not fit.
    struct Place { int x, y; };
    // Positions are worked out before drawing because the sheet's height depends on the number of
    // rows.
    std::vector<Place> places;
    // The extra 30 pixels leave room for the heading.
    int x = kGap, y = kGap + 30, rowHeight = 0;
    for (const Item& item : items) {
        const int w = std::max({item.picture.width, 24, kMinCell});
        const int h = std::max(item.picture.height, 24) + kLabelHeight + 4;
        // A minimum cell takes 150 + 12 pixels, so eight fit in a row; the ninth would end at 1470
        // with its gap and wraps to x = 12.
        if (x + w + kGap > kSheetWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        // The tallest cell sets the row's height, so the next row clears the longest picture and
        // its label.
        rowHeight = std::max(rowHeight, h);
    }
    plat::Surface sheet(kSheetWidth, y + rowHeight + kGap, plat::pixelOf(plat::rgb(0x30, 0x33, 0x38)));
    plat::DeviceContext dc(sheet);
    dc.setBkMode(plat::BkMode::Transparent);
    auto label = plat::Font::create({"Verdana", 12, 400});
    auto heading = plat::Font::create({"Verdana", 18, 700});
    if (!label || !heading) {
        std::fprintf(stderr, "skin-sheet: no font\n");
        return 1;
    }
    dc.selectFont(heading.get());
    dc.setTextColor(plat::rgb(255, 255, 255));
    plat::Rect title = plat::Rect::ofSize(kGap, 8, kSheetWidth, 24);
    dc.drawText("Skin pictures: " + std::to_string(IMAGE_TYPE_COUNT) + " entries", title, plat::DT_SINGLELINE);
    int problems = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // items and places run in parallel, one place pushed for each item.
        drawItem(dc, items[i], places[i].x, places[i].y, *label);
        if (!items[i].problem.empty() && items[i].entry->resourceId != 0) ++problems;
    }
    const std::string error = plat::writePngFile(argv[1], sheet);
    if (!error.empty()) {
        std::fprintf(stderr, "skin-sheet: %s\n", error.c_str());
        return 1;
    }
    // The sheet has been written by now, with the reasons shown in the labels; the exit code still
    // reports the failure.
    if (problems) std::fprintf(stderr, "skin-sheet: %d pictures could not be shown\n", problems);
    return problems ? 1 : 0;
}
