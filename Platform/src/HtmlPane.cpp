/*
 * Keeps one page per pane window and shows it through the window procedure. DTM_NAVIGATE stores an
 * address; navigate then reads a local file at once or starts a fetch whose end comes back as
 * PANE_FETCHED. Both ways lead to showPage, which replaces source, text and folder together, and
 * notes about waiting or failure pass through it as small pages. The layout is made from that
 * state at the next WM_PAINT. Pane states sit in one map keyed by window, while navigations, shows
 * and hides go to one list that outlives the panes.
 */
#include "plat/HtmlPane.h"

#include "HtmlContainer.h"
#include "PageFetch.h"

#include "plat/DeviceContext.h"
#include "plat/FileSystem.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace plat {

namespace {

// A private message of the pane: the fetch with serial wParam has ended.
constexpr unsigned PANE_FETCHED = WM_USER + 121;

// html, folder and page change together in showPage; layout is built from html and folder, so a
// change to either must drop it.
struct Pane {
    std::string address;
    std::string html;                      // the page shown
    std::filesystem::path folder;          // where its relative addresses lead; empty for the web
    HtmlDocument page;                     // its text
    std::unique_ptr<HtmlContainer> layout; // made when it is first painted
    WPARAM serial = 0;                // the navigation under way
    std::unique_ptr<PageFetch> fetch; // a web page being fetched
};

// A map keeps its elements in place, so a pointer from find stays good while other panes come and
// go, until its own entry is erased.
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

// Asks about the window as well as the map, because an entry can outlast its window until
// forgetLostPanes runs.
Pane* find(HWND window)
{
    auto found = panes().find(window);
    return found != panes().end() && isWindow(window) ? &found->second : nullptr;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Turns % and two hex digits into one byte and keeps any other % as it stands: a%20b gives a space
// (2 * 16 + 0 = 32), while 100% stays unchanged.
std::string percentDecoded(std::string_view text)
{
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            // Steps over both digits, so nothing is decoded twice: %2541 gives %41.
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
        // Erasing nine characters keeps the slash: localhost/tmp/a.html becomes /tmp/a.html.
        // Another host name leaves no leading slash and is refused below.
        if (startsWith(rest, "localhost/"))
            rest.erase(0, 9);
        // Checked after decoding, since %00 becomes a zero byte only there, and the system would
        // end the path at it.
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

// Text as it stands in a page, whatever characters it holds.
std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void showMessage(Pane& pane, const std::string& heading, const std::string& detail);

void showPage(Pane& pane, std::string html, std::filesystem::path folder = {})
{
    if (!HtmlContainer::fits(html))
        return showMessage(pane, "Page not available", "The page is too complex to show.");
    // Parsing comes first, as the next line moves html away.
    pane.page = parseHtml(html);
    pane.html = std::move(html);
    pane.folder = std::move(folder);
    pane.layout.reset();
}

// A note of the pane's own in place of a page.
void showMessage(Pane& pane, const std::string& heading, const std::string& detail)
{
    // The address can hold markup characters, so each part is escaped: a<b goes in as a&lt;b and
    // is shown as given.
    showPage(pane, "<title>" + escaped(heading) + "</title><h1>" + escaped(heading) + "</h1><p>" + escaped(detail) +
                       "<br>" + escaped(pane.address) + "</p>");
}

void loadFile(Pane& pane)
{
    std::optional<std::filesystem::path> file = localFile(pane.address);
    if (!file)
        return showMessage(pane, "Page not available", "This address is not understood.");
    std::error_code error;
    // With an error code a missing file does not throw; it ends in the message below.
    auto size = std::filesystem::file_size(*file, error);
    std::ifstream in(*file, std::ios::binary);
    if (error || !in)
        return showMessage(pane, "Page not available", "The page could not be opened.");
    // Compared before the content is read, so an oversized file is not loaded; a file of exactly
    // maxPageBytes passes.
    if (size > HtmlPane::maxPageBytes)
        return showMessage(pane, "Page not available", "The page is too large to show.");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    showPage(pane, bytes.str(), file->parent_path());
}

// Starts showing an address: a local page at once, a web page once it has been fetched.
void navigate(HWND window, Pane& pane)
{
    // The old fetch goes and the serial moves on, so a PANE_FETCHED already posted for it no
    // longer matches in fetched.
    pane.fetch.reset();
    ++pane.serial;
    if (!startsWith(pane.address, "http://") && !startsWith(pane.address, "https://"))
        return loadFile(pane);
    std::optional<PageFetch::WebAddress> web = PageFetch::parse(pane.address);
    if (!web)
        return showMessage(pane, "Page not available", "This address is not understood.");
    pane.fetch = PageFetch::start(*web, window, PANE_FETCHED, pane.serial, HtmlPane::maxPageBytes);
    if (pane.fetch)
        showMessage(pane, "Loading", "The page is being fetched.");
    else
        showMessage(pane, "Page not available", "The page could not be fetched.");
}

// Acts only on the end of the current navigation; once the outcome is taken, fetch is null and a
// repeated message does nothing.
void fetched(Pane& pane, WPARAM serial)
{
    if (serial != pane.serial || !pane.fetch)
        return;
    PageFetch::Outcome outcome = pane.fetch->take();
    pane.fetch.reset();
    // A complete answer with status 200 is shown. Status 404 is named in the message even if its
    // body broke off; a 200 cut short, or status 0, counts as not fetched.
    if (outcome.complete && outcome.status >= 200 && outcome.status < 300)
        showPage(pane, std::move(outcome.body));
    else if (outcome.status != 0 && (outcome.status < 200 || outcome.status >= 300))
        showMessage(pane, "Page not available", "The server answered " + std::to_string(outcome.status) + ".");
    else
        showMessage(pane, "Page not available", "The page could not be fetched.");
}

constexpr Color borderColor = rgb(128, 128, 128);

void paint(HWND window, Pane& pane)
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
    // Keeps the page off the border: a pane of 100 by 50 leaves it x from 1 to 98 and y from 1 to
    // 48.
    dc.selectClipRect({1, 1, whole.right - 1, whole.bottom - 1});
    // Kept across paints and size changes, since draw is given the current size each time.
    if (!pane.layout)
        pane.layout = std::make_unique<HtmlContainer>(pane.html, pane.folder);
    pane.layout->draw(dc, whole.right, whole.bottom);
}

LRESULT paneProcedure(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        forgetLostPanes();
        // Overwrites whatever an earlier window with the same handle left behind.
        panes()[window] = Pane{};
        return 0;
    case WM_DESTROY:
        // Erasing the entry also destroys a fetch still under way.
        panes().erase(window);
        return 0;
    case DTM_NAVIGATE: {
        Pane* pane = find(window);
        if (!pane)
            return 0;
        // The text is copied, so the sender needs it only during the call. A zero lParam gives an
        // empty address, which ends in the message that it is not understood.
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
        // Done even when there was nothing to paint, or the window would stay marked for painting.
        validateWindow(window);
        return 0;
    default:
        return defWindowProc(window, message, wParam, lParam);
    }
}

// Notes the window's size before showWindow acts; a window without a pane leaves no record.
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

// The pointer leads into the pane's state: the next navigation changes the text behind it, and it
// dangles once the pane is destroyed.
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
