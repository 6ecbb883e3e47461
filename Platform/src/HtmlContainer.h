#pragma once

#include "plat/DeviceContext.h"
#include "plat/Font.h"
#include "plat/Surface.h"

#include <litehtml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// One page laid out by litehtml, an HTML and CSS layout engine, and drawn on our drawing layer
// with our fonts: litehtml asks this container for fonts, text widths and the pane's size, and
// has it draw text, backgrounds, borders, list markers and pictures. Pictures are PNG files next
// to a local page; nothing is fetched from the web for a page, and scripts never run.
class HtmlContainer final : public litehtml::document_container {
public:
    // folder: where the relative addresses of a local page lead; empty for a web page.
    HtmlContainer(const std::string& html, std::filesystem::path folder);
    ~HtmlContainer();
    HtmlContainer(const HtmlContainer&) = delete;
    HtmlContainer& operator=(const HtmlContainer&) = delete;

    // Lays the page out for the width when it has not been laid out for it yet, and draws it
    // from the context's origin, within the given height.
    void draw(DeviceContext& dc, int width, int height);
    // The page's height as last laid out.
    [[nodiscard]] int pageHeight() const;

    // Whether litehtml lays the page out in bounded time and memory: its work grows with the
    // square of how deep elements lie inside one another, so deep or huge pages are refused. A
    // linear look at the tags; elements whose end tag may be left out do not count as nesting.
    [[nodiscard]] static bool fits(std::string_view html);
    static constexpr size_t maxDepth = 256;
    static constexpr size_t maxElements = 40000;

    // litehtml's questions and drawing requests.
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    // The picture a src names, decoded once; null when it is not a readable local PNG.
    const Surface* picture(const std::string& src);
    // Applies the innermost clip of litehtml within the pane.
    void applyClip();

    std::filesystem::path folder_;
    // A font litehtml asked for, with the lines our fonts do not draw themselves.
    struct PageFont {
        std::unique_ptr<Font> font;
        bool lineThrough = false;
        bool overline = false;
    };
    [[nodiscard]] const PageFont* fontOf(litehtml::uint_ptr handle) const;

    std::vector<PageFont> fonts_; // litehtml's font handle is the index plus one
    std::map<std::string, std::optional<Surface>> pictures_;
    std::vector<Rect> clips_;
    DeviceContext* dc_ = nullptr; // the context of the draw under way
    Rect paneClip_;
    int width_ = 0;
    int height_ = 0;
    int laidOutWidth_ = -1;
    litehtml::document::ptr document_; // made last, gone first: it calls back into the above
};

} // namespace plat
