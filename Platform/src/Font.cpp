/*
 * Loads DejaVu files through FreeType, renders glyphs to bytes of coverage and keeps them for
 * reuse. Font::create picks the file, sizes the face and fills the metrics; glyph then renders a
 * code point when it is first asked for, and strip joins the glyphs of a text into one bitmap that
 * is cached as well. strip holds stripMutex while glyph may take the other mutex, so nothing may
 * take them in the reverse order. Font file bytes are shared between fonts, while library and face
 * belong to one font.
 */
#include "plat/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

// Every face the system names is drawn with a DejaVu face of the same kind.
struct FaceFamily {
    const char* name;  // lower case
    const char* family;
};
constexpr FaceFamily kFamilies[] = {
    {"verdana", "DejaVuSans"},
};
constexpr const char* kDefaultFamily = "DejaVuSans";
constexpr const char* kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu"};
constexpr int kDefaultHeight = 16;
constexpr int kMaxHeight = 512;
constexpr size_t kMaxStrips = 256;

// Hashing that takes views too, so that a strip is found without making a string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::u32string_view text) const { return std::hash<std::u32string_view>{}(text); }
};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string familyFileName(const FontDescription& d) {
    const char* family = kDefaultFamily;
    const std::string face = lower(d.face);
    for (const auto& f : kFamilies) {
        if (face == f.name) family = f.family;
    }
    const bool bold = d.weight >= 600;
    const char* style = bold ? (d.italic ? "-BoldOblique" : "-Bold") : (d.italic ? "-Oblique" : "");
    return std::string(family) + style + ".ttf";
}

// Font files are read once and shared by every face made from them.
std::shared_ptr<const std::vector<uint8_t>> fontFile(const std::string& fileName) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files;
    // Held while reading, so two threads after one file read it once. A failure is not remembered,
    // and the next call tries again.
    std::lock_guard lock(mutex);
    auto found = files.find(fileName);
    if (found != files.end()) return found->second;
    for (const char* dir : kFontDirs) {
        // Read in one piece of the file's size: a font is most of a megabyte.
        std::ifstream in(std::string(dir) + "/" + fileName, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (size <= 0) continue;
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
        if (!in.seekg(0).read(reinterpret_cast<char*>(bytes->data()), size)) continue;
        files.emplace(fileName, bytes);
        return bytes;
    }
    return nullptr;
}

// The code point that starts at byte i, moving i past it; a malformed byte is U+FFFD.
char32_t nextCodePoint(std::string_view utf8, size_t& i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // 0xE2 has the top bits 1110 and so starts three bytes; a continuation byte or one from 0xF8
    // up gets length 0 and is malformed.
    const int length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    char32_t cp = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
        valid = (next & 0xC0) == 0x80;
        cp = (cp << 6) | (next & 0x3F);
    }
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the last code point: 0xC0 0x80 would
    // decode to 0, below the 0x80 that two bytes must reach.
    if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    // A malformed sequence costs one byte, so 0xE2 0x41 gives U+FFFD and then 'A', and i moves on
    // in either case.
    i += valid ? static_cast<size_t>(length) : 1;
    return valid ? cp : U'\uFFFD';
}

// Positions are in 64ths of a pixel; adding 32 rounds to the nearest, so 100 gives 2 and 90 gives
// 1.
int roundPixels(FT_Pos pos26_6) { return static_cast<int>((pos26_6 + 32) >> 6); }

} // namespace

struct Font::Impl {
    // FT_New_Memory_Face reads these bytes in place, so they must live as long as face.
    std::shared_ptr<const std::vector<uint8_t>> file;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::mutex mutex;
    std::unordered_map<char32_t, Glyph> glyphs;
    // The glyphs of the first code points once rendered, read without the lock: a node of the
    // map stays where it is for the life of the font.
    static constexpr char32_t kDirect = 256;
    std::array<std::atomic<const Glyph*>, kDirect> direct{};
    std::mutex stripMutex;
    // A null entry marks a text that cannot be a strip because its glyphs overlap.
    std::unordered_map<std::u32string, std::shared_ptr<const Glyph>, TextHash, std::equal_to<>> strips;

    ~Impl() {
        // The face goes first: closing the library frees its faces too.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    // Uses the face's one glyph slot, so the caller must hold mutex. A glyph FreeType cannot load
    // or render comes back without coverage and is cached like that.
    Glyph render(char32_t codePoint) {
        Glyph g;
        if (codePoint < 0x20 || codePoint == 0x7F) return g;  // control characters take no room
        if (codePoint == U'\t') codePoint = U' ';
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return g;
        g.advance = roundPixels(face->glyph->advance.x);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.left = face->glyph->bitmap_left;
        g.top = face->glyph->bitmap_top;
        // Blending reads the coverage four bytes a step, up to three bytes past the last row.
        g.coverage = std::make_unique<uint8_t[]>(static_cast<size_t>(g.width) * static_cast<size_t>(g.height) + 4);
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            std::copy(src, src + g.width, g.coverage.get() + static_cast<ptrdiff_t>(y) * g.width);
        }
        return g;
    }
};

std::unique_ptr<Font> Font::create(const FontDescription& description) {
    const int height = description.height == 0 ? kDefaultHeight : description.height;
    if (std::abs(height) > kMaxHeight) return nullptr;
    const std::string fileName = familyFileName(description);
    auto impl = std::make_unique<Impl>();
    impl->file = fontFile(fileName);
    if (!impl->file || FT_Init_FreeType(&impl->library) != 0) return nullptr;
    if (FT_New_Memory_Face(impl->library, impl->file->data(), static_cast<FT_Long>(impl->file->size()), 0, &impl->face) != 0)
        return nullptr;
    FT_Face face = impl->face;
    const double upem = face->units_per_EM;
    const double cellUnits = static_cast<double>(face->ascender) - face->descender;
    if (upem <= 0 || cellUnits <= 0) return nullptr;
    // A positive height is the whole cell; the em is the share of it the face's metrics give.
    const double emPixels = height > 0 ? height * upem / cellUnits : -height;
    // At 72 dots per inch a point is a pixel, so the size in 64ths of a point is emPixels times
    // 64.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 72, 72) != 0) return nullptr;
    std::unique_ptr<Font> font(new Font(description, fileName, std::move(impl)));
    TextMetrics& m = font->metrics_;
    m.height = height > 0 ? height : static_cast<int>(std::lround(emPixels * cellUnits / upem));
    m.ascent = static_cast<int>(std::lround(m.height * face->ascender / cellUnits));
    // Taken as the remainder so that ascent and descent add up to the height; rounded apart they
    // could miss by one.
    m.descent = m.height - m.ascent;
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(emPixels)));
    m.externalLeading = 0;
    // glyph caches what it renders for good, so this must come after the size is set.
    m.aveCharWidth = font->glyph(U'x').advance;
    m.maxCharWidth = static_cast<int>(std::lround(face->max_advance_width * emPixels / upem));
    m.weight = description.weight >= 600 ? 700 : 400;
    m.italic = description.italic;
    m.underlined = description.underline;
    const double unitPixels = emPixels / upem;
    // FreeType counts up from the baseline, so a line below it is negative; the result counts down
    // and is at least 1.
    font->underlineOffset_ = std::max(1, static_cast<int>(std::lround(-face->underline_position * unitPixels)));
    font->underlineThickness_ = std::max(1, static_cast<int>(std::lround(face->underline_thickness * unitPixels)));
    return font;
}

Font::Font(FontDescription description, std::string fileName, std::unique_ptr<Impl> impl)
    : description_(std::move(description)), fileName_(std::move(fileName)), impl_(std::move(impl)) {}

Font::~Font() = default;

const Font::Glyph& Font::glyph(char32_t codePoint) const {
    const bool direct = codePoint < Impl::kDirect;
    if (direct) {
        // The acquire pairs with the release store below: a thread that sees the pointer also sees
        // the finished glyph.
        if (const Glyph* known = impl_->direct[codePoint].load(std::memory_order_acquire)) return *known;
    }
    std::lock_guard lock(impl_->mutex);
    auto found = impl_->glyphs.find(codePoint);
    if (found == impl_->glyphs.end()) found = impl_->glyphs.emplace(codePoint, impl_->render(codePoint)).first;
    if (direct) impl_->direct[codePoint].store(&found->second, std::memory_order_release);
    return found->second;
}

namespace {

// The box of a text's inked pixels, from the pen's start on the baseline: x to the right, y down.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int advance = 0;
};

InkBox inkBox(const Font& font, std::u32string_view text) {
    InkBox box;
    bool any = false;
    for (char32_t c : text) {
        const Font::Glyph& g = font.glyph(c);
        if (g.width > 0 && g.height > 0) {
            const int left = box.advance + g.left, top = -g.top;
            // The first inked glyph sets the box outright, or the initial zeros would stretch it:
            // ink from 2 to 8 would start at 0.
            box.left = any ? std::min(box.left, left) : left;
            box.top = any ? std::min(box.top, top) : top;
            box.right = any ? std::max(box.right, left + g.width) : left + g.width;
            box.bottom = any ? std::max(box.bottom, top + g.height) : top + g.height;
            any = true;
        }
        box.advance += g.advance;
    }
    return box;
}

// Copies the glyph's inked pixels into the strip at (x, y); false where one meets ink already there.
bool inkInto(Font::Glyph& strip, const Font::Glyph& g, int x, int y) {
    // No bounds are checked: the box makeStrip measured from the same glyphs must contain this
    // one. After a false the strip is partly filled and must be dropped.
    for (int row = 0; row < g.height; ++row) {
        const uint8_t* in = g.coverage.get() + static_cast<ptrdiff_t>(row) * g.width;
        uint8_t* out = strip.coverage.get() + static_cast<ptrdiff_t>(y + row) * strip.width + x;
        for (int col = 0; col < g.width; ++col) {
            if (in[col] == 0) continue;
            if (out[col] != 0) return false;
            out[col] = in[col];
        }
    }
    return true;
}

std::shared_ptr<const Font::Glyph> makeStrip(const Font& font, std::u32string_view text) {
    const InkBox box = inkBox(font, text);
    auto strip = std::make_shared<Font::Glyph>();
    strip->width = box.right - box.left;
    strip->height = box.bottom - box.top;
    strip->left = box.left;
    strip->top = -box.top;
    strip->advance = box.advance;
    strip->coverage = std::make_unique<uint8_t[]>(static_cast<size_t>(strip->width) * static_cast<size_t>(strip->height) + 4);
    int pen = 0;
    for (char32_t c : text) {
        const Font::Glyph& g = font.glyph(c);
        // Moves from baseline to strip coordinates: with box.top at -9, a glyph whose top is 6
        // starts in row 3.
        if (!inkInto(*strip, g, pen + g.left - box.left, -g.top - box.top)) return nullptr;
        pen += g.advance;
    }
    return strip;
}

} // namespace

std::shared_ptr<const Font::Glyph> Font::strip(std::u32string_view text) const {
    std::lock_guard lock(impl_->stripMutex);
    auto found = impl_->strips.find(text);
    if (found != impl_->strips.end()) return found->second;
    // At 256 entries the whole cache is dropped; strips still held by callers live on through
    // their shared pointers.
    if (impl_->strips.size() >= kMaxStrips) impl_->strips.clear();
    // Null results are stored too, so a text with overlapping glyphs is not tried again on every
    // call, and callers must expect null.
    return impl_->strips.emplace(std::u32string(text), makeStrip(*this, text)).first->second;
}

int Font::textWidth(std::string_view utf8) const {
    int width = 0;
    // Sums the advances strip uses, so both agree on where a text ends; there is no kerning.
    for (size_t i = 0; i < utf8.size();) width += glyph(nextCodePoint(utf8, i)).advance;
    return width;
}

const Font* defaultFont() {
    // Made once; if the font file is not found the result is null and stays null for the process.
    static const std::unique_ptr<Font> font = Font::create({"Verdana", kDefaultHeight});
    return font.get();
}

std::u32string decodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out.push_back(nextCodePoint(utf8, i));
    return out;
}

} // namespace plat
