/*
 * Drives the HTML pane by messages and checks the text of its page, the pixels it paints and the
 * records it keeps. The fixture makes a folder for each test, sets it as the file system's root
 * and creates a pane inside the main window. A typical test writes a page there, navigates to it,
 * pumps messages until the queue is idle and then reads the pane's surface. Web pages come from a
 * loopback server on a thread of its own. The root, the records and the certificate authorities
 * are shared by the whole process, so they are put back or cleared after use.
 */
#include "KernelFixture.h"
#include "TestCertificates.h"

#include "plat/FileSystem.h"
#include "plat/HtmlPane.h"
#include "plat/Http.h"
#include "plat/Png.h"
#include "plat/Presentation.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

using namespace plat;

class HtmlPaneTest : public KernelFixture {
protected:
    void SetUp() override
    {
        KernelFixture::SetUp();
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("html-pane-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_ / "Program Files" / "Zorvetta");
        // Kept for TearDown, because the root is a static setting that would outlast this test.
        previousRoot_ = FileSystem::root();
        FileSystem::setRoot(folder_);
        ASSERT_TRUE(HtmlPane::initialize(nullptr));
        ASSERT_TRUE(HtmlPane::initialize(nullptr)) << "a second initialisation is harmless";
        // The border matters to the pixel helpers below, which skip the outermost rows and
        // columns.
        pane_ = createWindow(WS_EX_TOPMOST, HTML_PANE_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 200, 160,
                             main_, nullptr);
        ASSERT_NE(pane_, nullptr);
        // The record list is static too; a test that counts records must start from none.
        HtmlPane::clearRecords();
    }
    void TearDown() override
    {
        // The root is moved back before the folder goes, so it never names a folder that has been
        // removed.
        FileSystem::setRoot(previousRoot_);
        std::filesystem::remove_all(folder_);
        HtmlPane::clearRecords();
        KernelFixture::TearDown();
    }
    std::string write(const std::string& name, const std::string& html)
    {
        std::filesystem::path file = folder_ / name;
        std::ofstream(file, std::ios::binary) << html;
        return file.string();
    }
    bool navigate(const std::string& address)
    {
        // The pointer has to last only for the call, since sendMessage returns after the pane has
        // answered. The answer 1 means that the pane took the address, not that the page could be
        // shown: a missing file gives 1 as well.
        return sendMessage(pane_, DTM_NAVIGATE, 0, reinterpret_cast<LPARAM>(address.c_str())) == 1;
    }
    // Needs a live pane, as page() gives null for any other window.
    std::string shown() const { return HtmlPane::page(pane_)->plainText(); }
    // Dispatches messages until the pane no longer says it is loading (real time: the fetch moves
    // on as the loop looks for messages).
    void waitForPage()
    {
        // The limit turns a fetch that never ends into a failed comparison in the caller instead
        // of a hung test.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (HtmlPane::page(pane_)->title == "Loading" && std::chrono::steady_clock::now() < deadline) {
            pumpUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Handles what the change of page has left in the queue before the caller looks at the
        // pane.
        pumpUntilIdle();
    }
    // Rows of the pane's surface that hold any dark (text) pixel.
    std::vector<int> inkedRows() const
    {
        // Starts at 1 and stops one short of the far edge to leave out the border. The mask drops
        // the alpha byte, and whatever is not pure white counts as ink, so a coloured background
        // or a picture does too.
        std::vector<int> rows;
        const Surface* surface = windowSurface(pane_);
        for (int y = 1; y < surface->height - 1; ++y)
            for (int x = 1; x < surface->width - 1; ++x)
                if ((surface->row(y)[x] & 0x00FFFFFFu) != 0x00FFFFFFu) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }

    // Pixels of the pane's surface, inside its border, that have the colour.
    size_t pixelsOf(uint32_t pixel) const
    {
        // Compares all 32 bits, alpha included, so blended pixels at the edge of a letter are not
        // counted.
        size_t count = 0;
        const Surface* surface = windowSurface(pane_);
        for (int y = 1; y < surface->height - 1; ++y)
            count += static_cast<size_t>(std::count(surface->row(y) + 1, surface->row(y) + surface->width - 1, pixel));
        return count;
    }
    // Shows a page written to the pane's folder and paints it.
    void paint(const std::string& html, const std::string& name = "page.html")
    {
        // A failed assertion leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(navigate(write(name, html)));
        pumpUntilIdle();
    }

    std::filesystem::path folder_;
    std::filesystem::path previousRoot_;
    HWND pane_ = nullptr;
};

TEST_F(HtmlPaneTest, ShowsAPageFromEachKindOfLocalAddress)
{
    const std::string html = "<h1>Help</h1><p>Press <a href='x'>select</a> to play.</p>";
    const std::string file = write("help page.html", html);
    std::ofstream(folder_ / "Program Files" / "Zorvetta" / "help.html") << html;
    // Five spellings for two files with the same content: a plain path, file addresses without and
    // with a host name, one with the space escaped as %20, and a path with backslashes that starts
    // from the root set in SetUp.
    const std::string addresses[] = {file, "file://" + file, "file://localhost" + file,
                                     "file://" + folder_.string() + "/help%20page.html",
                                     "\\Program Files\\Zorvetta\\help.html"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(navigate(address));
        EXPECT_EQ(*HtmlPane::address(pane_), address);
        EXPECT_EQ(shown(), "Help\nPress select to play.");
        // Block 1 is the paragraph and run 1 its link, which is kept as written and not joined to
        // the page's address.
        EXPECT_EQ(HtmlPane::page(pane_)->blocks.at(1).runs.at(1).link, "x");
    }
}

TEST_F(HtmlPaneTest, SaysWhyAPageCannotBeShown)
{
    std::filesystem::create_directories(folder_ / "a folder");
    struct Case {
        std::string address;
        const char* reason;
    };
    // The addresses that are not understood have a user name, a port above 65535, no host, a path
    // that climbs out of the root, another scheme, or nothing at all. The one on port 1 is well
    // formed and gets as far as a fetch, which fails because nothing is expected to listen there.
    const Case cases[] = {
        {"http://user@www.example.com/", "This address is not understood."},
        {"http://www.example.com:99999/", "This address is not understood."},
        {"https://:443/", "This address is not understood."},
        {"http://127.0.0.1:1/page.html", "The page could not be fetched."},
        {(folder_ / "missing.html").string(), "The page could not be opened."},
        {(folder_ / "a folder").string(), "The page could not be opened."},
        {"\\..\\..\\etc\\passwd", "This address is not understood."},
        {"ftp://host/file", "This address is not understood."},
        {"", "This address is not understood."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(navigate(c.address));
        // Needed for the address that is fetched; the loop inside ends at once where the reason is
        // already shown.
        waitForPage();
        EXPECT_EQ(shown(), "Page not available\n" + std::string(c.reason) + "\n" + c.address);
    }
}

// A web server on loopback with a few pages.
class PageServer {
public:
    // Sets up the routes, binds a free port and only then starts the thread, so port is valid when
    // this returns. It is a template so that the plain and the TLS server share the routes. The
    // thread and stop keep a reference to the server, which must therefore outlive this object:
    // the tests declare the server first, and it is destroyed last.
    template <class Server>
    void serve(Server& server)
    {
        server.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<title>Web</title><h2>From the web</h2><p>Served on loopback</p>", "text/html");
        });
        server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<h1>Not here</h1>", "text/html");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Leaves time for another address to replace this one before the answer is sent.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("<p>late</p>", "text/html");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([&server] { server.listen_after_bind(); });
        stop = [&server] { server.stop(); };
    }
    ~PageServer()
    {
        // The order matters: the thread stays in listen_after_bind until the server is told to
        // stop, so joining first would wait for ever. If serve() was never called, both checks are
        // false and nothing happens.
        if (stop)
            stop();
        if (thread.joinable())
            thread.join();
    }
    int port = 0;
    std::thread thread;
    std::function<void()> stop;
};

TEST_F(HtmlPaneTest, FetchesWebPagesInTheBackground)
{
    httplib::Server server;
    PageServer pages;
    pages.serve(server);
    ASSERT_GT(pages.port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(pages.port);
    struct Case {
        std::string path;
        std::string text;
    };
    // The part after # must not change which page is fetched. For the 404 the pane shows its own
    // message and not the body that the server sent with it.
    const Case cases[] = {
        {"/page.html", "From the web\nServed on loopback"},
        {"/page.html#part", "From the web\nServed on loopback"},
        {"/gone", "Page not available\nThe server answered 404.\n" + base + "/gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(navigate(base + c.path));
        // No message is dispatched between the navigation and this check, so the fetched page
        // cannot have taken the place of the notice yet.
        EXPECT_EQ(shown(), "Loading\nThe page is being fetched.\n" + base + c.path);
        waitForPage();
        EXPECT_EQ(shown(), c.text);
    }
    // The last case is still shown: three lines of text in two blocks, so one of the line ends is
    // a break inside a block.
    EXPECT_EQ(HtmlPane::page(pane_)->blocks.size(), 2u);
}

TEST_F(HtmlPaneTest, ANewAddressReplacesAFetchUnderWay)
{
    httplib::Server server;
    PageServer pages;
    pages.serve(server);
    ASSERT_TRUE(navigate("http://127.0.0.1:" + std::to_string(pages.port) + "/slow"));
    // Follows without pumping, while the first fetch is still open.
    ASSERT_TRUE(navigate(write("local.html", "<p>local</p>")));
    EXPECT_EQ(shown(), "local");
    // Outlasts the 300 ms of /slow, so a late answer would be there to be picked up by the pump
    // that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    pumpUntilIdle();
    EXPECT_EQ(shown(), "local") << "the dropped fetch changes nothing";
}

TEST_F(HtmlPaneTest, SecurePagesNeedACertificateThePaneTrusts)
{
    std::string error;
    auto certificates = kelosvc::makeTestCertificates(folder_ / "certificates", error);
    ASSERT_TRUE(certificates) << error;
    // The authorities apply to the whole process, so the old setting is kept and put back at the
    // end; tests that run later would otherwise trust the test authority.
    const std::string previousAuthorities = HttpSession::certificateAuthorities();
    HttpSession::setCertificateAuthorities(certificates->authority.string());
    struct Case {
        std::filesystem::path cert;
        std::filesystem::path key;
        std::string text;
    };
    // An empty text stands for the failure message. That message ends with the address, which is
    // not known until the server has its port.
    const Case cases[] = {
        {certificates->localhostCert, certificates->localhostKey, "From the web\nServed on loopback"},
        {certificates->untrustedCert, certificates->untrustedKey, ""},
        {certificates->otherNameCert, certificates->otherNameKey, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cert.filename().string());
        // The certificate is given on construction, so each case has a server of its own.
        httplib::SSLServer server(c.cert.string().c_str(), c.key.string().c_str());
        PageServer pages;
        pages.serve(server);
        const std::string address = "https://127.0.0.1:" + std::to_string(pages.port) + "/page.html";
        ASSERT_TRUE(navigate(address));
        waitForPage();
        EXPECT_EQ(shown(), c.text.empty() ? "Page not available\nThe page could not be fetched.\n" + address : c.text);
    }
    HttpSession::setCertificateAuthorities(previousAuthorities);
}

TEST_F(HtmlPaneTest, PaintsHeadingsLargerThanParagraphs)
{
    ASSERT_TRUE(navigate(write("page.html", "<h1>Big</h1><p>small</p>")));
    // Navigating must leave messages to dispatch; a count of 0 would mean that no repaint was
    // asked for.
    EXPECT_GT(pumpUntilIdle(), 0u);
    std::vector<int> rows = inkedRows();
    ASSERT_FALSE(rows.empty());
    // Two runs of inked rows: the heading's and the paragraph's.
    std::vector<std::pair<int, int>> bands;
    // The rows come in rising order, so a row extends the last band if it follows directly and
    // opens a new one after a gap. Rows 5, 6, 7, 20, 21 give the bands 5 to 7 and 20 to 21. The
    // gap under the dot of the i does not split "Big", because the B beside it fills those rows.
    for (int row : rows) {
        if (bands.empty() || row > bands.back().second + 1)
            bands.push_back({row, row});
        else
            bands.back().second = row;
    }
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_GT(bands[0].second - bands[0].first, bands[1].second - bands[1].first);
    EXPECT_LT(bands[0].second, bands[1].first);
}

TEST_F(HtmlPaneTest, LongParagraphsWrapWithinThePane)
{
    // 40 words of four letters and a space make 200 characters, far more than one line of a pane
    // 200 pixels wide can hold.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word ";
    ASSERT_TRUE(navigate(write("long.html", "<p>" + words + "</p>")));
    pumpUntilIdle();
    std::vector<int> rows = inkedRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.back() - rows.front(), 40) << "several lines";
    const Surface* surface = windowSurface(pane_);
    // Looks at one column just inside the right border, 197 when the surface is 200 wide. A word
    // that ran on instead of wrapping would leave ink in it.
    for (int y = 1; y < surface->height - 1; ++y)
        EXPECT_EQ(surface->row(y)[surface->width - 3], 0xFFFFFFFFu) << "nothing runs past the right margin";
}

TEST_F(HtmlPaneTest, WordsKeepTheirSpacesAcrossLinks)
{
    // Gives the column of the last ink, or 0 for a blank pane. As the words are the same each
    // time, a space lost or doubled at the edge of a link would move the last word and change the
    // number. Colour plays no part, so the link may be drawn in its own.
    auto rightmostInk = [&](const std::string& html) {
        EXPECT_TRUE(navigate(write("spaces.html", html)));
        pumpUntilIdle();
        const Surface* surface = windowSurface(pane_);
        int right = 0;
        for (int y = 1; y < surface->height - 1; ++y)
            for (int x = 1; x < surface->width - 1; ++x)
                if ((surface->row(y)[x] & 0x00FFFFFFu) != 0x00FFFFFFu)
                    right = std::max(right, x);
        return right;
    };
    const int plain = rightmostInk("<p>in the guide now</p>");
    EXPECT_EQ(rightmostInk("<p>in the <a href='g'>guide</a> now</p>"), plain);
    // Here both spaces lie inside the link and must be as wide as those outside it.
    EXPECT_EQ(rightmostInk("<p>in the<a href='g'> guide </a>now</p>"), plain);
}

TEST_F(HtmlPaneTest, RecordsNavigationShowingAndHiding)
{
    // The record is made when the pane takes the address, so the test does not wait for a page.
    ASSERT_TRUE(navigate("http://start.example/"));
    // Moving adds no record itself, but it must come before show(), whose record holds the pane's
    // size at that moment.
    ASSERT_TRUE(moveWindow(pane_, 0, 0, 240, 180, true));
    ASSERT_TRUE(HtmlPane::show(pane_));
    EXPECT_TRUE(isWindowVisible(pane_));
    ASSERT_TRUE(HtmlPane::hide(pane_));
    EXPECT_FALSE(isWindowVisible(pane_));
    const auto& records = HtmlPane::records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, HtmlPaneRecord::Kind::Navigate);
    EXPECT_EQ(records[0].address, "http://start.example/");
    EXPECT_EQ(records[1].kind, HtmlPaneRecord::Kind::Show);
    EXPECT_EQ(records[1].width, 240);
    EXPECT_EQ(records[1].height, 180);
    EXPECT_EQ(records[2].kind, HtmlPaneRecord::Kind::Hide);
    EXPECT_EQ(records[2].pane, pane_);

    // Calls on a window that is not a pane fail and leave the list at three records.
    EXPECT_FALSE(HtmlPane::show(main_)) << "not a pane";
    EXPECT_EQ(HtmlPane::page(main_), nullptr);
    EXPECT_EQ(HtmlPane::records().size(), 3u);
    // pane_ keeps the old handle on purpose: the calls below must cope with a window that is gone.
    destroyWindow(pane_);
    EXPECT_FALSE(HtmlPane::hide(pane_));
    EXPECT_EQ(HtmlPane::address(pane_), nullptr);
}

TEST_F(HtmlPaneTest, TheShownPaneLiesOverTheMainWindowInTheFrame)
{
    Surface* back = windowSurface(main_);
    // A dark fill that cannot be confused with the white of the pane above it.
    std::fill(back->pixels.begin(), back->pixels.end(), 0xFF101010u);
    ASSERT_TRUE(navigate(write("page.html", "<h1>Over</h1>")));
    moveWindow(pane_, 0, 0, 240, 100, true);
    HtmlPane::show(pane_);
    pumpUntilIdle();
    Surface frame = composeFrame();
    // Column 120, row 50 is the middle of the pane's 240 by 100 pixels, where the page is expected
    // to be blank.
    EXPECT_EQ(frame.row(50)[120], 0xFFFFFFFFu) << "the pane's white page";
    HtmlPane::hide(pane_);
    // The frame is a picture of one moment and has to be composed again to show that the pane has
    // gone.
    frame = composeFrame();
    EXPECT_EQ(frame.row(50)[120], 0xFF101010u);
}

// The page's own styles, in an attribute or a style element, as a browser applies them.
TEST_F(HtmlPaneTest, AppliesThePagesOwnStyles)
{
    const uint32_t red = 0xFFFF0000u;
    const uint32_t green = 0xFF00FF00u;
    // Only pixels of exactly this red are counted, and large bold letters have strokes wide enough
    // to hold some.
    paint("<p style='color: #ff0000; font-size: 30px; font-weight: bold'>red words</p>");
    EXPECT_GT(pixelsOf(red), 20u) << "inline colour";
    paint("<style>p { background-color: #00ff00 }</style><p>on green</p>");
    EXPECT_GT(pixelsOf(green), 500u) << "the paragraph's box is filled";
    EXPECT_FALSE(inkedRows().empty());
    paint("<p style='display: none'>hidden</p><script>document.write('x')</script>");
    EXPECT_TRUE(inkedRows().empty()) << "nothing hidden or scripted is drawn";
    // The inked pixels of the fullest row: a line through the words fills one across.
    auto fullestRow = [&] {
        const Surface* surface = windowSurface(pane_);
        long most = 0;
        for (int y = 1; y < surface->height - 1; ++y)
            most = std::max<long>(most, std::count_if(surface->row(y) + 1, surface->row(y) + surface->width - 1,
                                                      [](uint32_t p) { return (p & 0x00FFFFFFu) != 0x00FFFFFFu; }));
        return most;
    };
    // The same words are painted twice, so the line through them is the one difference between the
    // two counts.
    paint("<p>mmmm mmmm</p>");
    const long plain = fullestRow();
    paint("<p><s>mmmm mmmm</s></p>");
    EXPECT_GT(fullestRow(), plain) << "struck through";
}

TEST_F(HtmlPaneTest, LaysTableCellsOutSideBySide)
{
    paint("<table><tr><td>left</td><td>right</td></tr></table>");
    const std::vector<int> rows = inkedRows();
    ASSERT_FALSE(rows.empty());
    // Text in a single line spans fewer than 20 rows; the two paragraphs below, painted as a
    // contrast, span more.
    EXPECT_LT(rows.back() - rows.front(), 20) << "one line of cells";
    paint("<p>left</p><p>right</p>");
    EXPECT_GT(inkedRows().back() - inkedRows().front(), 20) << "paragraphs, by contrast, stack";
}

// Pictures come only from the page's own folder: nothing outside it is read for a page.
TEST_F(HtmlPaneTest, DrawsPicturesFromThePagesFolderOnly)
{
    const uint32_t blue = 0xFF0000FFu;
    const Surface picture(12, 10, blue);
    // An empty string means that the file was written; otherwise the result is the error text.
    ASSERT_EQ(writePngFile((folder_ / "dot.png").string(), picture), "");
    std::filesystem::create_directories(folder_ / "inner");
    paint("<p><img src='dot.png'></p>");
    // 12 by 10 pixels make 120, so the picture is drawn once, whole and at its own size.
    EXPECT_EQ(pixelsOf(blue), 120u);
    const std::string whole = (folder_ / "dot.png").string();
    // The page now lies in the inner folder, one level below the picture. The three addresses all
    // name the same existing file, by a relative step up, by its full path and as a file address,
    // so a blank result comes from the refusal and not from a missing file.
    for (const std::string& src : {std::string("../dot.png"), whole, "file://" + whole}) {
        paint("<p><img src='" + src + "'></p>", "inner/page.html");
        EXPECT_EQ(pixelsOf(blue), 0u) << src;
    }
}

// Layout work grows with the square of the nesting: a page nested too deeply, or with too many
// elements, is refused at once instead of holding the pane for minutes.
TEST_F(HtmlPaneTest, RefusesPagesTooComplexToLayOut)
{
    struct Case {
        const char* name;
        std::string html;
        bool shown;
    };
    // deep opens 5000 pairs of elements and closes none, which makes 10,000 levels. many is flat
    // but has 50,000 elements. loose repeats 400 groups that leave out the end tags of p, li and
    // td, as HTML allows: counted as nested, they would look far deeper than they are.
    std::string deep, many, loose;
    for (int i = 0; i < 5000; ++i)
        deep += "<div><b>";
    for (int i = 0; i < 50000; ++i)
        many += "<span>x</span>";
    for (int i = 0; i < 400; ++i)
        loose += "<p>para<br><img src=x><li>item<table><tr><td>cell</table><!-- <div> -->";
    // The last two pages must be shown. Neither omitted end tags, nor a tag inside a comment, nor
    // the 3000 "<" signs in a script may count towards the limits.
    const Case cases[] = {
        {"deep", deep + "x", false},
        {"many elements", many, false},
        {"end tags left out", "<ul>" + loose + "</ul>", true},
        {"script text", "<script>" + std::string(3000, '<') + "div>" + "</script><p>after</p>", true},
    };
    for (const Case& c : cases) {
        const std::string address = write("complex.html", c.html);
        ASSERT_TRUE(navigate(address)) << c.name;
        pumpUntilIdle();
        // None of these pages sets a title, so a page that is shown must report an empty one.
        if (c.shown)
            EXPECT_EQ(HtmlPane::page(pane_)->title, "") << c.name;
        else
            EXPECT_EQ(shown(), "Page not available\nThe page is too complex to show.\n" + address) << c.name;
    }
}

} // namespace
