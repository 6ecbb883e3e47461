// The guide-sheet picture: the grid view of every display size drawn from the test service's
// line-ups, programmes and icons, written to guide-sheet.png in the build tree.
#include "ServiceClientFixture.h"

#include "FontManager.h"
#include "Guide.h"
#include "GuideView.h"
#include "IconManager.h"
#include "ImageManager.h"
#include "Layout.h"
#include "Screen.h"
#include "plat/DeviceContext.h"
#include "plat/Png.h"

namespace {

class SheetScreen : public Screen {
public:
    SheetScreen() : Screen("SheetScreen") {}

private:
    Layout* createLayout(OrientationType) override { return new Layout(320, 320); }
};

// A guide view's settings as the guide screen gives them for one display size.
struct ViewSettings {
    const char* size;
    int width, height;
    int columns, rows;
    int gridX, gridY, gridWidth, rowHeight;
    int headerY, breadcrumbY;
    std::array<int, 6> iconOffsets;
    int descriptionWidth, descriptionHeight, descriptionY;
    std::array<ImageType, 8> frame; // left, left alpha, right, right alpha, top, top alpha, bottom, bottom alpha
    std::array<int, 16> arrows;     // left, right, up, down: x, y, width, height
    int lineupId, parentId;         // what the panel shows
    int selectedRow;
};

ImageType image(int n) { return static_cast<ImageType>(n); }

void localTime(int seconds, SYSTEMTIME& out)
{
    SYSTEMTIME local;
    if (plat::localTime(seconds, local))
        out = local;
}

const ViewSettings panels[] = {
    {"240x320", 240, 268, 2, 6, 57, 101, 172, 26, 98, 82, {26, 23, 20, 20, 23, 26}, 240, 48, 28,
     {image(17), image(18), image(19), image(20), image(21), image(22), image(15), image(16)},
     {0, 258, 120, 10, 120, 258, 120, 10, 229, 105, 11, 74, 229, 179, 11, 74}, 20, 0, 0},
    // 240x240: the 320x240 layout fitted into 240 x 188 (two columns over the narrower grid), as
    // the guide screen fits it.
    {"240x240", 240, 188, 2, 4, 59, 72, 172, 26, 67, 52, {22, 19, 22, 25, -1, -1}, 240, 28, 17,
     {image(35), image(36), image(37), image(38), image(39), image(40), image(33), image(34)},
     {0, 177, 120, 11, 120, 177, 120, 11, 229, 71, 11, 49, 229, 121, 11, 49}, 30, 0, 1},
    {"320x240", 320, 188, 3, 4, 59, 72, 252, 26, 67, 52, {22, 19, 22, 25, -1, -1}, 320, 28, 17,
     {image(35), image(36), image(37), image(38), image(39), image(40), image(33), image(34)},
     {0, 177, 160, 11, 160, 177, 160, 11, 309, 71, 11, 49, 309, 121, 11, 49}, 10, 0, 2},
    {"320x320", 320, 250, 3, 5, 59, 106, 252, 26, 99, 85, {25, 22, 19, 22, 25, -1}, 320, 50, 25,
     {image(70), image(71), image(72), image(73), image(74), image(75), image(68), image(69)},
     {0, 239, 160, 11, 160, 239, 160, 11, 309, 105, 11, 65, 309, 171, 11, 60}, 21, 20, 0},
};

} // namespace

class GuideSheet : public ServiceClientFixture {
protected:
    void SetUp() override
    {
        ServiceClientFixture::SetUp();
        client()->setUserId("U1");
        ASSERT_TRUE(FontManager::init(window));
        ASSERT_TRUE(ImageManager::init());
        ImageManager::setDC(&dc);
        ASSERT_TRUE(IconManager::init());
        ASSERT_TRUE(Guide::init());
        Utils::setSystime(localTime);
    }
    void TearDown() override
    {
        screen.reset();
        Utils::setSystime(nullptr);
        Guide::cleanup();
        IconManager::cleanup();
        ImageManager::cleanup();
        FontManager::cleanup();
        ServiceClientFixture::TearDown();
    }

    static bool settle()
    {
        return pumpUntil([] { return client()->getInFlightCount() == 0 && client()->getQueuedCount() == 0; });
    }

    GuideView* makeView(const ViewSettings& s)
    {
        auto* view = dynamic_cast<GuideView*>(Control::createControl(
            CONTROL_GUIDE_VIEW, std::string("guideView") + s.size, 0, 0, s.width, s.height, screen.get(), nullptr, -1));
        if (!view)
            return nullptr;
        view->setGridSize(s.columns, s.rows);
        view->setRowDimensions(s.gridX, s.gridY, s.gridWidth, s.rowHeight);
        view->setHeaderDimensions(s.headerY, 8);
        view->setBreadcrumbDimensions(s.breadcrumbY, 15);
        view->setChannelWidth(18);
        view->setIconDimensions(33, 21);
        const auto& o = s.iconOffsets;
        view->setIconOffsets(o[0], o[1], o[2], o[3], o[4], o[5]);
        view->setDescriptionDimensions(s.descriptionWidth, s.descriptionHeight, s.descriptionY);
        const auto& f = s.frame;
        EXPECT_TRUE(view->setFrame(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7])) << s.size;
        const auto& a = s.arrows;
        view->setLeftArrowDimensions(a[0], a[1], a[2], a[3]);
        view->setRightArrowDimensions(a[4], a[5], a[6], a[7]);
        view->setUpArrowDimensions(a[8], a[9], a[10], a[11]);
        view->setDownArrowDimensions(a[12], a[13], a[14], a[15]);
        return view;
    }

    // Draws the view until its line-up, programmes and icons have arrived.
    void drawSettled(GuideView& view, plat::DeviceContext& into)
    {
        for (int pass = 0; pass < 4; ++pass) {
            view.render(&into, 0);
            ASSERT_TRUE(settle());
        }
        ASSERT_GE(view.render(&into, 0), 0);
    }

    plat::Surface surface{320, 320, 0xFF000000u};
    plat::DeviceContext dc{surface};
    std::unique_ptr<SheetScreen> screen = std::make_unique<SheetScreen>();
};

TEST_F(GuideSheet, EveryViewSizeWithRealData)
{
    constexpr int gap = 8;
    plat::Surface sheet(240 + 240 + 320 + 320 + 5 * gap, 268 + 2 * gap, 0xFF303030u);
    plat::DeviceContext sheetDc(sheet);
    int sheetX = gap;
    // The user comes down from the root, so every folder knows its name.
    for (auto [id, parent] : {std::pair{0, -1}, {20, 0}}) {
        Guide::getLineup(id, parent);
        ASSERT_TRUE(settle());
    }
    for (const ViewSettings& s : panels) {
        SCOPED_TRACE(s.size);
        GuideView* view = makeView(s);
        ASSERT_NE(view, nullptr);
        Guide::setLineupId(s.lineupId);
        Guide::setParentLineupId(s.parentId);
        Guide::getLineupView(s.lineupId)->selectedRow = s.selectedRow;
        plat::Surface panel(s.width, s.height, 0xFF000000u);
        plat::DeviceContext panelDc(panel);
        panelDc.setBkMode(plat::BkMode::Transparent);
        drawSettled(*view, panelDc);
        // Every row holds an entry and the selection is on one of them.
        ASSERT_NE(view->getSelectedChannel(), nullptr);
        EXPECT_FALSE(view->getDescription().empty());
        ASSERT_TRUE(sheetDc.bitBlt(sheetX, gap, s.width, s.height, panelDc, 0, 0));
        EXPECT_EQ(plat::writePngFile(std::string(ZORVETTA_BINARY_DIR) + "/guide-sheet-" + s.size + ".png", panel),
                  "");
        sheetX += s.width + gap;
    }
    EXPECT_EQ(plat::writePngFile(std::string(ZORVETTA_BINARY_DIR) + "/guide-sheet.png", sheet), "");
}
