/*
 * Drives HTMLView and the process-wide HTMLViewer behind it on the plat window system, with a
 * temporary page as the start page. The views are told to toggle, show or hide, and the results
 * are read back from the pane window (visibility, rectangle, focus, page text) and from the
 * records that HtmlPane keeps. The viewer, its start address, the main window and the records are
 * shared state, so the fixture clears or restores them around each test. Utils::mainWnd has to be
 * set before the first view is constructed, because the viewer makes its pane at that moment, as a
 * child of that window.
 */
#include "HTMLView.h"
#include "HTMLViewer.h"
#include "Utils.h"

#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/HtmlPane.h"
#include "plat/MessageLoop.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using plat::HtmlPane;
using plat::HtmlPaneRecord;

class HTMLViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::resetWindowing();
        plat::useClock(&clock);
        ASSERT_TRUE(plat::Display::configure(240, 320));
        plat::WindowClass mainClass;
        mainClass.name = "Zorvetta";
        mainClass.procedure = plat::defWindowProc;
        ASSERT_TRUE(plat::registerClass(mainClass));
        mainWindow = plat::createWindow(0, "Zorvetta", "Zorvetta", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                        plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        Utils::mainWnd = mainWindow;
        // The process id and the test name go into the file name, so test processes running side
        // by side do not overwrite or remove each other's page.
        page = std::filesystem::temp_directory_path() /
               ("html-view-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".html");
        // The unnamed stream is destroyed at the end of this statement, so the page is written out
        // and closed before a view navigates to it.
        std::ofstream(page) << "<h1>Zorvetta</h1><p>Mobile television.</p>";
        previousStart = HTMLViewer::startAddress;
        HTMLViewer::startAddress = page.string();
        // Drops a viewer left from before, so that get() is null until the test makes its first
        // view. The records go too, as the tests index them from zero.
        HTMLViewer::cleanup();
        HtmlPane::clearRecords();
    }
    void TearDown() override
    {
        // The viewer goes first, while the window system that holds its pane is still in place.
        HTMLViewer::cleanup();
        HTMLViewer::startAddress = previousStart;
        Utils::mainWnd = nullptr;
        std::filesystem::remove(page);
        HtmlPane::clearRecords();
        plat::resetWindowing();
        // The clock is a member of the fixture, so it is detached before it is destroyed.
        plat::useClock(nullptr);
    }
    // Reduces the records to their kinds, in order, so a whole run of actions can be compared at
    // once.
    static std::vector<HtmlPaneRecord::Kind> kinds()
    {
        std::vector<HtmlPaneRecord::Kind> out;
        for (const HtmlPaneRecord& record : HtmlPane::records())
            out.push_back(record.kind);
        return out;
    }

    plat::VirtualClock clock;
    plat::HWND mainWindow = nullptr;
    std::filesystem::path page;
    std::string previousStart;
};

TEST_F(HTMLViewTest, TheFirstViewMakesTheOneViewerWithAHiddenPane)
{
    EXPECT_EQ(HTMLViewer::get(), nullptr);
    HTMLView first;
    EXPECT_EQ(first.type, CONTROL_HTML_VIEW);
    EXPECT_FALSE(first.isShown());
    HTMLViewer* viewer = HTMLViewer::get();
    ASSERT_NE(viewer, nullptr);
    plat::HWND pane = viewer->getWindow();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(plat::windowClassName(pane), plat::HTML_PANE_CLASS);
    EXPECT_EQ(plat::parentWindow(pane), mainWindow);
    EXPECT_FALSE(plat::isWindowVisible(pane));
    HTMLView second;
    EXPECT_EQ(HTMLViewer::get(), viewer) << "one viewer for the process";
    // Constructing views navigates nowhere and shows nothing: two views leave no record.
    EXPECT_TRUE(HtmlPane::records().empty());
}

TEST_F(HTMLViewTest, ToggleShowsTheStartPageAtTheViewsSizeThenHidesIt)
{
    HTMLView view;
    view.setDimensions(240, 268);
    plat::HWND pane = HTMLViewer::get()->getWindow();

    view.toggle();
    EXPECT_TRUE(view.isShown());
    EXPECT_TRUE(plat::isWindowVisible(pane));
    plat::WindowRect rect = plat::windowRect(pane);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 240);
    EXPECT_EQ(rect.bottom, 268);
    EXPECT_EQ(plat::focusWindow(), pane);
    EXPECT_EQ(HtmlPane::page(pane)->plainText(), "Zorvetta\nMobile television.");

    view.toggle();
    EXPECT_FALSE(view.isShown());
    EXPECT_FALSE(plat::isWindowVisible(pane));
    view.toggle();
    EXPECT_TRUE(view.isShown());

    using Kind = HtmlPaneRecord::Kind;
    // Showing leaves two records and hiding one, so the three toggles give 2 + 1 + 2 = 5.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Navigate, Kind::Show, Kind::Hide, Kind::Navigate, Kind::Show}))
        << "every show navigates to the start page again";
    EXPECT_EQ(HtmlPane::records()[0].address, page.string());
    EXPECT_EQ(HtmlPane::records()[1].width, 240);
    EXPECT_EQ(HtmlPane::records()[1].height, 268);
}

TEST_F(HTMLViewTest, ShowAndHideLeaveTheToggleStateAlone)
{
    HTMLView view;
    view.setDimensions(100, 80);
    view.show();
    // The flag behind isShown() belongs to toggle() alone; show() makes the pane visible without
    // setting it.
    EXPECT_FALSE(view.isShown());
    EXPECT_TRUE(plat::isWindowVisible(HTMLViewer::get()->getWindow()));
    view.toggle();
    EXPECT_TRUE(view.isShown()) << "the toggle thought it was hidden, so it showed it";
    view.hide();
    EXPECT_TRUE(view.isShown());
    EXPECT_FALSE(plat::isWindowVisible(HTMLViewer::get()->getWindow()));
    // The flag is still true after hide(), so this toggle takes the hiding branch although the
    // pane is already invisible, and the last record is a Hide.
    view.toggle();
    EXPECT_FALSE(view.isShown());
    EXPECT_EQ(HtmlPane::records().back().kind, HtmlPaneRecord::Kind::Hide);
}

TEST_F(HTMLViewTest, WithoutAMainWindowTheViewerHasNoPaneAndActsOnNothing)
{
    // This must come before the view is constructed; the viewer then exists but has no pane, and
    // each call below has to return without a record or a change of focus.
    Utils::mainWnd = nullptr;
    plat::HWND focus = plat::focusWindow();
    HTMLView view;
    ASSERT_NE(HTMLViewer::get(), nullptr);
    EXPECT_EQ(HTMLViewer::get()->getWindow(), nullptr);
    view.toggle();
    view.toggle();
    view.show();
    EXPECT_TRUE(HtmlPane::records().empty());
    EXPECT_EQ(plat::focusWindow(), focus);
}

} // namespace
