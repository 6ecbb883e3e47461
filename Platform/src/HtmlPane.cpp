#include "plat/HtmlPane.h"

#include "PageFetch.h"

#include "plat/DeviceContext.h"
#include "plat/FileSystem.h"
#include "plat/Font.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace plat {

namespace {

// A private message of the pane: the fetch with serial wParam has ended.
constexpr unsigned PANE_FETCHED = WM_USER + 121;

struct Pane {
    std::string address;
    HtmlDocument page;
    WPARAM serial = 0;                // the navigation under way
    std::unique_ptr<PageFetch> fetch; // a web page being fetched
};

std::map<HWND, Pane>& panes()
{
    static std::map<HWND, Pane> all;
    return all;
}

std::vector<HtmlPaneRecord>& history()
{
    static std::vector<HtmlPaneRecord> all;
    return all;
}

// Drops the panes of windows that went away without WM_DESTROY (a reset of the windows).
void forgetLostPanes()
{
    std::erase_if(panes(), [](const auto& entry) { return !isWindow(entry.first); });
}

Pane* find(HWND window)
{
    auto found = panes().find(window);
    return found != panes().end() && isWindow(window) ? &found->second : nullptr;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

std::string percentDecoded(std::string_view text)
{
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The host file of a local address: file://, a device path or a host path.
std::optional<std::filesystem::path> localFile(const std::string& address)
{
    if (startsWith(address, "file://")) {
        std::string rest = percentDecoded(std::string_view(address).substr(7));
        if (startsWith(rest, "localhost/"))
            rest.erase(0, 9);
        if (rest.find('\0') != std::string::npos || !startsWith(rest, "/"))
            return std::nullopt;
        return std::filesystem::path(rest);
    }
    if (startsWith(address, "\\"))
        return FileSystem::map(address);
    if (startsWith(address, "/"))
        return std::filesystem::path(address);
    return std::nullopt;
}

HtmlDocument messagePage(const std::string& heading, const std::string& detail, const std::string& address)
{
    HtmlDocument page;
    page.title = heading;
    page.blocks.push_back({1, {{heading, {}, false}}});
    page.blocks.push_back({0, {{detail, {}, false}, {{}, {}, true}, {address, {}, false}}});
    return page;
}

HtmlDocument loadFile(const std::string& address)
{
    std::optional<std::filesystem::path> file = localFile(address);
    if (!file)
        return messagePage("Page not available", "This address is not understood.", address);
    std::error_code error;
    auto size = std::filesystem::file_size(*file, error);
    std::ifstream in(*file, std::ios::binary);
    if (error || !in)
        return messagePage("Page not available", "The page could not be opened.", address);
    if (size > HtmlPane::maxPageBytes)
        return messagePage("Page not available", "The page is too large to show.", address);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return parseHtml(bytes.str());
}

// Starts showing an address: a local page at once, a web page once it has been fetched.
void navigate(HWND window, Pane& pane)
{
    pane.fetch.reset();
    ++pane.serial;
    if (!startsWith(pane.address, "http://") && !startsWith(pane.address, "https://")) {
        pane.page = loadFile(pane.address);
        return;
    }
    std::optional<PageFetch::WebAddress> web = PageFetch::parse(pane.address);
    if (!web) {
        pane.page = messagePage("Page not available", "This address is not understood.", pane.address);
        return;
    }
    pane.fetch = PageFetch::start(*web, window, PANE_FETCHED, pane.serial, HtmlPane::maxPageBytes);
    pane.page = pane.fetch ? messagePage("Loading", "The page is being fetched.", pane.address)
                           : messagePage("Page not available", "The page could not be fetched.", pane.address);
}

void fetched(Pane& pane, WPARAM serial)
{
    if (serial != pane.serial || !pane.fetch)
        return;
    PageFetch::Outcome outcome = pane.fetch->take();
    pane.fetch.reset();
    if (outcome.complete && outcome.status >= 200 && outcome.status < 300)
        pane.page = parseHtml(outcome.body);
    else if (outcome.status != 0 && (outcome.status < 200 || outcome.status >= 300))
        pane.page = messagePage("Page not available", "The server answered " + std::to_string(outcome.status) + ".",
                                pane.address);
    else
        pane.page = messagePage("Page not available", "The page could not be fetched.", pane.address);
}

// The fonts of one paint.
struct PaneFonts {
    std::unique_ptr<Font> body = Font::create({"Verdana", 14, 400, false, false});
    std::unique_ptr<Font> link = Font::create({"Verdana", 14, 400, false, true});
    std::unique_ptr<Font> headings[3] = {Font::create({"Verdana", 22, 700, false, false}),
                                         Font::create({"Verdana", 18, 700, false, false}),
                                         Font::create({"Verdana", 16, 700, false, false})};

    const Font* forBlock(const HtmlBlock& block) const
    {
        return block.heading > 0 ? headings[std::min(block.heading, 3) - 1].get() : body.get();
    }
};

constexpr int margin = 4;
constexpr Color textColor = rgb(0, 0, 0);
constexpr Color linkColor = rgb(0, 0, 238);
constexpr Color borderColor = rgb(128, 128, 128);

// Lays out one block word by word within the pane's width from y on, drawing it; returns the y
// after it.
int drawBlock(DeviceContext& dc, const HtmlBlock& block, const PaneFonts& fonts, int y, int right)
{
    const Font* font = fonts.forBlock(block);
    if (!font)
        return y;
    int lineHeight = font->metrics().height;
    int space = font->textWidth(" ");
    int x = margin;
    bool spaceBefore = false; // a space waits before the next word, also across runs
    for (const HtmlRun& run : block.runs) {
        if (run.lineBreak) {
            x = margin;
            y += lineHeight;
            spaceBefore = false;
            continue;
        }
        bool isLink = !run.link.empty() && block.heading == 0;
        const Font* runFont = isLink && fonts.link ? fonts.link.get() : font;
        dc.selectFont(runFont);
        dc.setTextColor(isLink ? linkColor : textColor);
        std::string_view text(run.text);
        size_t at = 0;
        while (at < text.size()) {
            if (text[at] == ' ') {
                spaceBefore = true;
                ++at;
                continue;
            }
            size_t end = std::min(text.find(' ', at), text.size());
            std::string_view word = text.substr(at, end - at);
            at = end;
            int gap = spaceBefore && x > margin ? space : 0;
            spaceBefore = false;
            int wordWidth = runFont->textWidth(word);
            if (x > margin && x + gap + wordWidth > right) {
                x = margin;
                y += lineHeight;
                gap = 0;
            }
            Rect box{x + gap, y, x + gap + wordWidth, y + lineHeight};
            dc.drawText(word, box, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
            x += gap + wordWidth;
        }
    }
    dc.selectFont(nullptr);
    return y + lineHeight + lineHeight / 2;
}

void paint(HWND window, const Pane& pane)
{
    Surface* surface = windowSurface(window);
    if (!surface || surface->width <= 0 || surface->height <= 0)
        return;
    DeviceContext dc(*surface);
    Rect whole{0, 0, surface->width, surface->height};
    dc.fillRect(whole, &Brush::stock(Brush::Stock::White));
    Pen border(borderColor);
    dc.selectPen(&border);
    dc.moveTo(0, 0);
    dc.lineTo(whole.right - 1, 0);
    dc.lineTo(whole.right - 1, whole.bottom - 1);
    dc.lineTo(0, whole.bottom - 1);
    dc.lineTo(0, 0);
    dc.selectPen(nullptr);
    dc.setBkMode(BkMode::Transparent);
    dc.selectClipRect({1, 1, whole.right - 1, whole.bottom - 1});
    PaneFonts fonts;
    int y = margin;
    for (const HtmlBlock& block : pane.page.blocks) {
        if (y >= whole.bottom)
            break;
        y = drawBlock(dc, block, fonts, y, whole.right - margin);
    }
}

LRESULT paneProcedure(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        forgetLostPanes();
        panes()[window] = Pane{};
        return 0;
    case WM_DESTROY:
        panes().erase(window);
        return 0;
    case DTM_NAVIGATE: {
        Pane* pane = find(window);
        if (!pane)
            return 0;
        pane->address = lParam ? reinterpret_cast<const char*>(lParam) : "";
        history().push_back({HtmlPaneRecord::Kind::Navigate, window, pane->address, 0, 0});
        navigate(window, *pane);
        invalidateWindow(window);
        return 1;
    }
    case PANE_FETCHED:
        if (Pane* pane = find(window)) {
            fetched(*pane, wParam);
            invalidateWindow(window);
        }
        return 0;
    case WM_SIZE:
        invalidateWindow(window);
        return 0;
    case WM_PAINT:
        if (Pane* pane = find(window))
            paint(window, *pane);
        validateWindow(window);
        return 0;
    default:
        return defWindowProc(window, message, wParam, lParam);
    }
}

bool record(HWND window, HtmlPaneRecord::Kind kind)
{
    if (!find(window))
        return false;
    WindowRect rect = windowRect(window);
    history().push_back({kind, window, {}, rect.right - rect.left, rect.bottom - rect.top});
    return true;
}

} // namespace

bool HtmlPane::initialize(HINSTANCE instance)
{
    WindowClass paneClass;
    paneClass.name = HTML_PANE_CLASS;
    paneClass.procedure = paneProcedure;
    paneClass.instance = instance;
    forgetLostPanes();
    // A false answer for a valid class means it is registered already.
    (void)registerClass(paneClass);
    return true;
}

bool HtmlPane::show(HWND pane)
{
    if (!record(pane, HtmlPaneRecord::Kind::Show))
        return false;
    showWindow(pane, SW_SHOW);
    return true;
}

bool HtmlPane::hide(HWND pane)
{
    if (!record(pane, HtmlPaneRecord::Kind::Hide))
        return false;
    showWindow(pane, SW_HIDE);
    return true;
}

const std::string* HtmlPane::address(HWND pane)
{
    Pane* found = find(pane);
    return found ? &found->address : nullptr;
}

const HtmlDocument* HtmlPane::page(HWND pane)
{
    Pane* found = find(pane);
    return found ? &found->page : nullptr;
}

const std::vector<HtmlPaneRecord>& HtmlPane::records()
{
    return history();
}

void HtmlPane::clearRecords()
{
    history().clear();
}

} // namespace plat
