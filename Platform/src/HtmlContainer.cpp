/*
 * Acts as the host side of litehtml: the constructor parses a page against a shared base style
 * sheet, and draw lays it out and paints it on a DeviceContext. During both, litehtml calls back
 * into the overrides, which measure text, decode local pictures and paint. Fonts and pictures are
 * cached in the container for as long as the page lives, and the context and clip stack serve one
 * draw at a time. The static fits is a separate check on the raw HTML, which neither the
 * constructor nor draw runs itself.
 */
#include "HtmlContainer.h"

#include "plat/Brush.h"
#include "plat/Png.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace plat {

namespace {

// The look of elements before a page's own styles: block and list layout, heading sizes, links,
// tables, and what is never shown. The pane is a phone's narrow window, so margins are small.
constexpr const char* kPageStyle = R"css(
html, address, blockquote, body, center, dd, div, dl, dt, fieldset, form, figure, footer, header,
h1, h2, h3, h4, h5, h6, hr, main, nav, ol, p, pre, section, article, aside, ul { display: block; }
head, link, meta, noscript, script, style, template, title { display: none; }
br { display: block; }
body { margin: 4px; font-family: Verdana; font-size: 14px; color: #000000; }
p, blockquote, dl, figure, ol, pre, ul { margin-top: 7px; margin-bottom: 7px; }
h1 { font-size: 22px; margin-top: 6px; margin-bottom: 6px; }
h2 { font-size: 18px; margin-top: 6px; margin-bottom: 6px; }
h3 { font-size: 16px; margin-top: 5px; margin-bottom: 5px; }
h4 { font-size: 14px; margin-top: 5px; margin-bottom: 5px; }
h5 { font-size: 13px; margin-top: 4px; margin-bottom: 4px; }
h6 { font-size: 12px; margin-top: 4px; margin-bottom: 4px; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
i, em, cite, dfn, var, address { font-style: italic; }
a { color: #0000EE; text-decoration: underline; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small, sub, sup { font-size: 11px; }
big { font-size: 17px; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
center { text-align: center; }
pre { white-space: pre; }
blockquote { margin-left: 16px; margin-right: 16px; }
dd { margin-left: 16px; }
ul, ol { padding-left: 20px; }
ul { list-style-type: disc; }
ul ul { list-style-type: circle; }
ol { list-style-type: decimal; }
li { display: list-item; }
hr { border-top: 1px solid #808080; margin-top: 5px; margin-bottom: 5px; }
table { display: table; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; }
th { text-align: center; }
img { display: inline-block; }
)css";

constexpr int kDefaultFontSize = 14;
constexpr const char* kDefaultFace = "Verdana";
constexpr int kDpi = 96;

// Elements that never hold others, and those whose end tag a page may leave out (the parser
// closes them itself): neither makes a page nest deeper.
bool isFlat(std::string_view name)
{
    static constexpr std::string_view names[] = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track",
        "wbr", "p", "li", "dt", "dd", "tr", "td", "th", "option", "optgroup", "thead", "tbody", "tfoot",
        "colgroup", "html", "head", "body"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Elements whose content is text, not tags.
bool holdsText(std::string_view name)
{
    return name == "script" || name == "style" || name == "textarea" || name == "title";
}

// Reads a lower-case tag name and moves at past it. Names are cut at 16 characters, longer than
// any name it is compared with, and the result is empty when no letter or digit stands there, as
// in "<!doctype".
std::string tagName(std::string_view html, size_t& at)
{
    std::string name;
    while (at < html.size() && std::isalnum(static_cast<unsigned char>(html[at])) && name.size() < 16)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at++])));
    return name;
}

litehtml::context& pageContext()
{
    // Built once, on first use, and shared by every page, so the base style sheet is parsed a
    // single time.
    static litehtml::context context = [] {
        litehtml::context c;
        c.load_master_stylesheet(kPageStyle);
        return c;
    }();
    return context;
}

Color colorOf(const litehtml::web_color& c)
{
    return rgb(c.red, c.green, c.blue);
}

// litehtml gives a corner and a size, Rect takes edges: x 10, y 20, width 5, height 8 becomes 10,
// 20, 15, 28.
Rect rectOf(const litehtml::position& p)
{
    return Rect{p.x, p.y, p.x + p.width, p.y + p.height};
}

DeviceContext& contextOf(litehtml::uint_ptr hdc)
{
    return *reinterpret_cast<DeviceContext*>(hdc);
}

// Skips fully transparent colors and empty areas, which arise when a clip leaves nothing of a box.
// Any other alpha value is dropped by colorOf.
void fill(DeviceContext& dc, const Rect& area, const litehtml::web_color& color)
{
    if (color.alpha == 0 || area.right <= area.left || area.bottom <= area.top)
        return;
    Brush brush(colorOf(color));
    dc.fillRect(area, &brush);
}

bool visible(const litehtml::border& side)
{
    return side.width > 0 && side.style != litehtml::border_style_none && side.style != litehtml::border_style_hidden;
}

} // namespace

HtmlContainer::HtmlContainer(const std::string& html, std::filesystem::path folder) : folder_(std::move(folder))
{
    // Parsing already calls back for fonts and pictures, so folder_ and the caches must exist by
    // now; document_ itself is still empty during those calls.
    document_ = litehtml::document::createFromString(html.c_str(), this, &pageContext());
}

HtmlContainer::~HtmlContainer()
{
    document_.reset();
}

void HtmlContainer::draw(DeviceContext& dc, int width, int height)
{
    if (!document_)
        return;
    // Set before the layout, because litehtml asks for them through get_client_rect and
    // get_media_features while it works.
    width_ = width;
    height_ = height;
    // Only a new width causes a new layout; a changed height just moves the clip. The initial -1
    // makes the first draw lay the page out.
    if (laidOutWidth_ != width) {
        document_->render(width);
        laidOutWidth_ = width;
    }
    dc_ = &dc;
    // The caller's own clip bounds everything painted below and is put back at the end. Without
    // one, the pane's full area stands in.
    paneClip_ = dc.clipRect().value_or(Rect{0, 0, width, height});
    clips_.clear();
    litehtml::position clip(0, 0, width, height);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&dc), 0, 0, &clip);
    dc.selectClipRect(paneClip_);
    // draw_text selects fonts that belong to this page, so none may stay selected in a context
    // that can outlive it.
    dc.selectFont(nullptr);
    dc_ = nullptr;
}

int HtmlContainer::pageHeight() const
{
    return document_ ? document_->height() : 0;
}

bool HtmlContainer::fits(std::string_view html)
{
    // Example: "<div><p><b>" counts three elements but a depth of two, because p is flat.
    size_t depth = 0;
    size_t elements = 0;
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        ++at;
        // The search starts at the "!--" itself, so "<!-->" counts as a whole comment. An unclosed
        // comment sets at to npos, which ends the loop with the page accepted so far.
        if (html.substr(at, 3) == "!--") {
            at = html.find("-->", at);
            continue;
        }
        const bool closing = at < html.size() && html[at] == '/';
        at += closing ? 1 : 0;
        const std::string name = tagName(html, at);
        const size_t end = html.find('>', at);
        // A "<" with no name after it, as in "a < b", or with no ">" anywhere later, is passed
        // over without being counted.
        if (name.empty() || end == std::string_view::npos)
            continue;
        const bool selfClosed = html[end - 1] == '/';
        at = end + 1;
        if (closing) {
            // Any closing tag that is not flat lowers the depth, whatever it closes. The zero
            // check keeps stray closing tags from wrapping the unsigned counter round to a huge
            // depth.
            depth -= !isFlat(name) && depth > 0 ? 1 : 0;
            continue;
        }
        // The limits themselves still pass: 40000 elements and a depth of 256 are accepted, one
        // more of either is refused.
        if (++elements > maxElements)
            return false;
        if (!isFlat(name) && !selfClosed && ++depth > maxDepth)
            return false;
        // Stops a "<" inside a script, as in "if (a<b)", from being read as a tag. at lands on the
        // "</", so the next round reads the closing tag and takes back the depth.
        if (holdsText(name))
            at = html.find("</", at);
    }
    return true;
}

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm)
{
    FontDescription description;
    description.face = faceName ? faceName : kDefaultFace;
    // The clamp comes before the sign: a size of 0 asks for -1 and a size of 500 for -200.
    description.height = -std::clamp(size, 1, 200);
    description.weight = weight;
    description.italic = italic == litehtml::fontStyleItalic;
    description.underline = (decoration & litehtml::font_decoration_underline) != 0;
    std::unique_ptr<Font> font = Font::create(description);
    // A face that cannot be made falls back to the default one. If that fails too, the handle is
    // 0, which fontOf turns into null, so such text measures 0 and is not drawn.
    if (!font) {
        description.face = kDefaultFace;
        font = Font::create(description);
    }
    if (!font)
        return 0;
    if (fm) {
        const TextMetrics& m = font->metrics();
        fm->height = m.height;
        fm->ascent = m.ascent;
        fm->descent = m.descent;
        // The height of a small x above the baseline, which CSS ex units build on; never 0.
        fm->x_height = std::max(1, font->glyph(U'x').top);
        // Decorated spaces have to be drawn, or the lines would break between words.
        fm->draw_spaces = description.italic || decoration != 0;
    }
    // The underline is part of the font description, so only the other two lines are remembered,
    // for draw_text to paint.
    fonts_.push_back({std::move(font), (decoration & litehtml::font_decoration_linethrough) != 0,
                      (decoration & litehtml::font_decoration_overline) != 0});
    // The new size equals the index plus one. Nothing is ever erased from fonts_, so a handle
    // keeps naming the same font for the page's life. A PageFont pointer does not last as long:
    // the next create_font may move the vector's elements.
    return fonts_.size();
}

void HtmlContainer::delete_font(litehtml::uint_ptr)
{
    // Fonts stay until the page goes: litehtml may still measure with a handle it dropped.
}

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font)
{
    const PageFont* f = fontOf(font);
    return f && text ? f->font->textWidth(text) : 0;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                              litehtml::web_color color, const litehtml::position& pos)
{
    const PageFont* f = fontOf(font);
    if (!f || !text || color.alpha == 0)
        return;
    DeviceContext& dc = contextOf(hdc);
    dc.selectFont(f->font.get());
    dc.setTextColor(colorOf(color));
    dc.setBkMode(BkMode::Transparent);
    Rect box = rectOf(pos);
    // The text stays on one line, may run past its box, and shows "&" as it is instead of
    // underlining the next letter.
    dc.drawText(text, box, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    const TextMetrics& m = f->font->metrics();
    const int thickness = f->font->underlineThickness();
    const int width = f->font->textWidth(text);
    if (f->lineThrough) {
        // Half the height of a small x above the baseline. With y 100, ascent 12 and an x 7 pixels
        // high, the line starts at 100 + 12 - 3 = 109.
        const int middle = pos.y + m.ascent - std::max(1, f->font->glyph(U'x').top) / 2;
        fill(dc, {pos.x, middle, pos.x + width, middle + thickness}, color);
    }
    if (f->overline)
        fill(dc, {pos.x, pos.y, pos.x + width, pos.y + thickness}, color);
}

const HtmlContainer::PageFont* HtmlContainer::fontOf(litehtml::uint_ptr handle) const
{
    // Handle 0 and numbers past the end give null, which callers treat as no font.
    return handle > 0 && handle <= fonts_.size() ? &fonts_[handle - 1] : nullptr;
}

int HtmlContainer::pt_to_px(int pt) const
{
    // Multiplies before dividing, since 96 / 72 alone would truncate to 1. 12 pt gives 16 px and
    // 10 pt gives 13, the fraction being cut.
    return pt * kDpi / 72;
}

int HtmlContainer::get_default_font_size() const
{
    return kDefaultFontSize;
}

const litehtml::tchar_t* HtmlContainer::get_default_font_name() const
{
    return kDefaultFace;
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    DeviceContext& dc = contextOf(hdc);
    const litehtml::position& p = marker.pos;
    // A marker picture that cannot be read falls through to the drawn shape.
    if (!marker.image.empty()) {
        if (const Surface* image = picture(marker.image)) {
            dc.alphaBlit(p.x, p.y, *image);
            return;
        }
    }
    const Rect box = rectOf(p);
    switch (marker.marker_type) {
    case litehtml::list_style_type_square:
        fill(dc, box, marker.color);
        break;
    // A one-pixel outline without its corners. For a 5 by 5 box at the origin the top edge covers
    // x 1 to 3 at y 0, and the left edge y 1 to 3 at x 0.
    case litehtml::list_style_type_circle:
        fill(dc, {box.left + 1, box.top, box.right - 1, box.top + 1}, marker.color);
        fill(dc, {box.left + 1, box.bottom - 1, box.right - 1, box.bottom}, marker.color);
        fill(dc, {box.left, box.top + 1, box.left + 1, box.bottom - 1}, marker.color);
        fill(dc, {box.right - 1, box.top + 1, box.right, box.bottom - 1}, marker.color);
        break;
    default: // a disc: the square without its corners
        fill(dc, {box.left + 1, box.top, box.right - 1, box.bottom}, marker.color);
        fill(dc, {box.left, box.top + 1, box.right, box.bottom - 1}, marker.color);
        break;
    }
}

const Surface* HtmlContainer::picture(const std::string& src)
{
    // An entry without a picture records an earlier failure, so a missing file is not read again
    // at each draw. Map nodes do not move, so pointers handed out stay valid as more pictures are
    // added.
    auto found = pictures_.find(src);
    if (found != pictures_.end())
        return found->second ? &*found->second : nullptr;
    std::optional<Surface> decoded;
    // A web address also parses as a relative path, which is why a colon is looked for separately.
    // Any ".." part is refused, even in "a/../b.png", which would end up inside the folder again.
    const std::filesystem::path relative(src);
    // Only a relative address inside the page's own folder: no web, no other folder.
    const bool inside = !folder_.empty() && relative.is_relative() && src.find(':') == std::string::npos &&
                        std::none_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; });
    if (inside) {
        // A file that cannot be opened yields no bytes, and the decoder's result then decides as
        // for any other content.
        std::ifstream in(folder_ / relative, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (PngDecoded png = decodePng(bytes); png.ok())
            decoded = std::move(png.picture);
    }
    auto& slot = pictures_[src] = std::move(decoded);
    return slot ? &*slot : nullptr;
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    // Decoding now fills the cache, so that later size and drawing requests find the picture
    // there.
    if (src)
        (void)picture(src);
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz)
{
    // An unreadable picture reports 0 by 0 and so has no size of its own in the layout.
    const Surface* image = src ? picture(src) : nullptr;
    sz.width = image ? image->width : 0;
    sz.height = image ? image->height : 0;
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    DeviceContext& dc = contextOf(hdc);
    // Narrowed by the clip already in force, because this rectangle replaces it while the tiles
    // are drawn.
    const Rect clip = rectOf(bg.clip_box).intersect(dc.clipRect().value_or(paneClip_));
    fill(dc, clip, bg.color);
    const Surface* image = bg.image.empty() ? nullptr : picture(bg.image);
    // A zero size would divide by zero below and keep the tiling loops from advancing.
    if (!image || image->width <= 0 || image->height <= 0)
        return;
    // Tiled as asked, from the position litehtml worked out, within the clip box.
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    int startX = bg.position_x;
    int startY = bg.position_y;
    // Moves the start back by whole tiles until it is at or left of the clip edge, keeping the
    // pattern's phase. With start 10, edge 0 and width 4 it goes back (10 / 4 + 1) * 4 = 12, to
    // -2.
    if (repeatX)
        startX -= ((startX - clip.left) / image->width + 1) * image->width;
    if (repeatY)
        startY -= ((startY - clip.top) / image->height + 1) * image->height;
    dc.selectClipRect(clip);
    // An axis that does not repeat gets a single tile and leaves its loop.
    for (int y = startY; y < clip.bottom; y += image->height) {
        for (int x = startX; x < clip.right; x += image->width) {
            dc.alphaBlit(x, y, *image);
            if (!repeatX)
                break;
        }
        if (!repeatY)
            break;
    }
    // Tiling replaced the context's clip, so litehtml's innermost one is set again for whatever is
    // drawn next.
    applyClip();
}

// Every visible style is painted as a solid bar, and corner radii are not used. The side bars come
// last, so they own the corners where colors differ.
void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool)
{
    DeviceContext& dc = contextOf(hdc);
    const Rect box = rectOf(draw_pos);
    if (visible(borders.top))
        fill(dc, {box.left, box.top, box.right, box.top + borders.top.width}, borders.top.color);
    if (visible(borders.bottom))
        fill(dc, {box.left, box.bottom - borders.bottom.width, box.right, box.bottom}, borders.bottom.color);
    if (visible(borders.left))
        fill(dc, {box.left, box.top, box.left + borders.left.width, box.bottom}, borders.left.color);
    if (visible(borders.right))
        fill(dc, {box.right - borders.right.width, box.top, box.right, box.bottom}, borders.right.color);
}

void HtmlContainer::set_caption(const litehtml::tchar_t*) {}

void HtmlContainer::set_base_url(const litehtml::tchar_t*) {}

void HtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

// The interface demands these methods, but the page is only shown: a click on a link does nothing
// here.
void HtmlContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void HtmlContainer::set_cursor(const litehtml::tchar_t*) {}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    if (tt == litehtml::text_transform_uppercase || tt == litehtml::text_transform_capitalize) {
        // Capitalizing changes just the first character of the text passed in, "hello" to "Hello";
        // empty text gives an empty range. The unsigned char parameter keeps bytes above 127 from
        // reaching toupper as negative numbers.
        auto end = tt == litehtml::text_transform_uppercase ? text.end() : text.begin() + (text.empty() ? 0 : 1);
        std::transform(text.begin(), end, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    } else if (tt == litehtml::text_transform_lowercase) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
}

void HtmlContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&)
{
    // Style sheets of other files are not fetched; a page's own style elements apply.
}

void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool)
{
    // Each set_clip is undone by one del_clip. Corner radii are ignored, so the clip is a plain
    // rectangle.
    clips_.push_back(rectOf(pos));
    applyClip();
}

void HtmlContainer::del_clip()
{
    if (!clips_.empty())
        clips_.pop_back();
    applyClip();
}

void HtmlContainer::applyClip()
{
    // Outside a draw there is no context to clip; the stack is still kept up to date.
    if (!dc_)
        return;
    dc_->selectClipRect(clips_.empty() ? paneClip_ : clips_.back().intersect(paneClip_));
}

void HtmlContainer::get_client_rect(litehtml::position& client) const
{
    // Zero by zero until the first draw, hence also while the constructor parses the page.
    client = litehtml::position(0, 0, width_, height_);
}

std::shared_ptr<litehtml::element> HtmlContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>&)
{
    return nullptr; // litehtml's own elements for every tag
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const
{
    media.type = litehtml::media_type_screen;
    // Media queries see the pane as both window and device, so a page's narrow-screen rules follow
    // the pane's width.
    media.width = width_;
    media.height = height_;
    media.device_width = width_;
    media.device_height = height_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = kDpi;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture.clear();
}

} // namespace plat
