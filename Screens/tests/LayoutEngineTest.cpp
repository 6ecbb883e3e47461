#include "ScreenFixture.h"

#include "CheckBox.h"
#include "DataWarningScreenLayout.h"
#include "GuideScreenLayouts.h"
#include "GuideView.h"
#include "HelpScreenLayouts.h"
#include "Image.h"
#include "PremiumContentSubScreenLayout.h"
#include "PremiumPurchaseConfirmScreenLayout.h"
#include "PremiumPurchaseScreenLayout.h"
#include "PremiumPurchaseUnsubScreenLayout.h"
#include "ListBox.h"
#include "MainMenuScreenLayout.h"
#include "ScreenManager.h"
#include "SettingsScreenLayout.h"
#include "SplashScreenLayouts.h"
#include "TextBox.h"

namespace {

// Every screen's table, for the checks that hold for all of them.
const std::pair<const char*, const LayoutTable*> tables[] = {
    {"DataWarningScreen", &DataWarningScreenLayout::table()},
    {"SettingsScreen", &SettingsScreenLayout::table()},
    {"PremiumPurchaseScreen", &PremiumPurchaseScreenLayout::table()},
    {"PremiumContentSubScreen", &PremiumContentSubScreenLayout::table()},
    {"PremiumPurchaseConfirmScreen", &PremiumPurchaseConfirmScreenLayout::table()},
    {"PremiumPurchaseUnsubScreen", &PremiumPurchaseUnsubScreenLayout::table()},
    {"SplashScreen", &splashScreenLayoutTable()},
    {"HelpScreen", &helpScreenLayoutTable()},
    {"MainMenuScreen", &MainMenuScreenLayout::table()},
    {"GuideScreen", &guideScreenLayoutTable()},
};

TEST(LayoutTables, EveryTableIsSound)
{
    for (auto [name, table] : tables) {
        SCOPED_TRACE(name);
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the problems themselves.
        EXPECT_EQ(table->problems(), std::vector<std::string>{});
    }
}

// Every screen at every size makes all its controls, keeps the ones its code looks up, and
// draws; so a name typed wrong in a table fails here, not in front of a user.
TEST_F(ScreenFixture, EveryScreenMakesAndDrawsItsControlsAtEverySize)
{
    start();
    // The premium screens are not in this list; here their tables are covered by EveryTableIsSound
    // alone.
    for (ScreenType type : {SCREEN_DATA_WARNING, SCREEN_SPLASH, SCREEN_MAIN_MENU, SCREEN_HELP, SCREEN_SETTINGS,
                            SCREEN_GUIDE}) {
        show(type);
        ASSERT_NE(screen(), nullptr) << type;
        for (OrientationType o : {ORIENTATION_PORTRAIT, ORIENTATION_SQUARE, ORIENTATION_LANDSCAPE, ORIENTATION_SQUARE_320}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(o));
            // The size changes within the screen already shown, so the layouts of one screen are
            // made side by side.
            ASSERT_TRUE(screen()->selectLayout(o));
            LayoutEngine* l = layout();
            ASSERT_NE(l, nullptr);
            EXPECT_TRUE(l->fCreated);
            EXPECT_EQ(l->getSize(), o);
            for (const LayoutRow& row : l->getTable().rows)
                EXPECT_NE(l->find(row.key), nullptr) << row.key;
            // A render reports failure as -1, so any result from 0 up counts as drawn.
            EXPECT_GE(l->render(app->getDrawDC(), 0), 0);
            // Each cast is null for the other screens, so a check below applies only to the layout
            // that has those members.
            auto* d = dynamic_cast<DataWarningScreenLayout*>(l);
            auto* s = dynamic_cast<SettingsScreenLayout*>(l);
            auto* m = dynamic_cast<MainMenuScreenLayout*>(l);
            EXPECT_TRUE(!d || d->checkBox);
            EXPECT_TRUE(!s || (s->checkBoxes[0] && s->checkBoxes[1]));
            EXPECT_TRUE(!m || m->listBox);
        }
    }
}

// A small table with what the screens' tables use: a moved image, a text box drawn only when a
// flag is up, a box drawn at another place than it was made at, a row missing at one size.
bool showText = true;
// Called for the "text" entry of the draw list; while it returns false that entry is skipped
// without failing the render.
bool textWanted(const LayoutEngine&)
{
    return showText;
}

LayoutTable probeTable()
{
    LayoutTable t;
    t.screen = "ProbeScreen";
    // The order here and in the rows is portrait, square, landscape, 320 square. The last is left
    // empty throughout, so the table has neither an area nor controls for it.
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {});
    t.background = LayoutRgb{10, 20, 30};
    t.rows = {
        {.key = "footer",
         .image = true,
         .at = bySize<LayoutPlace>({"Foot P", 0, 252, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"Foot S", 0, 172, 0, 0, IMAGE_HELP_FOOTER_PORTRAIT},
                                   {"Foot L", 0, 168, 0, 0, IMAGE_HELP_FOOTER_LANDSCAPE}, {})},
        {.key = "text",
         .type = CONTROL_TEXT_BOX,
         .at = bySize<LayoutPlace>({"Text P", 8, 40, 100, 20}, {"Text S", 8, 30, 100, 20}, {}, {}),
         .style = {.font = {"Verdana", 15, 1}, .textColor = LayoutRgb{255, 255, 255}, .text = "Hello"}},
        {.key = "box",
         .type = CONTROL_TEXT_BOX,
         .at = bySize<LayoutPlace>({"Box P", 8, 80, 50, 20}, {"Box S", 8, 80, 50, 20}, {"Box L", 9, 81, 50, 20}, {}),
         .tabIndex = 0},
    };
    // The text has a place in square too but is drawn in portrait only. The box is positioned, so
    // a render puts it back at its table place even if it was moved.
    t.draws = {{"footer"}, {.key = "text", .when = textWanted, .sizes = layoutSizeBit(ORIENTATION_PORTRAIT)},
               {.key = "box", .positioned = true}};
    return t;
}

const LayoutTable& probe()
{
    static const LayoutTable t = probeTable();
    return t;
}

class ProbeLayout : public LayoutEngine {
public:
    explicit ProbeLayout(OrientationType size) : LayoutEngine(probe(), size) {}
};

class ProbeScreen : public Screen {
public:
    ProbeScreen() : Screen("ProbeScreen") {}
    static Screen* make() { return new ProbeScreen(); }

private:
    Layout* createLayout(OrientationType o) override
    {
        // Square and 320 square get no layout class, so selecting them is refused.
        return makeLayoutFor<ProbeLayout240x320, void, ProbeLayout320x240, void>(o);
    }
    // makeLayoutFor picks among types, so each size needs a type of its own that fixes the
    // orientation.
    struct ProbeLayout240x320 : ProbeLayout {
        ProbeLayout240x320() : ProbeLayout(ORIENTATION_PORTRAIT) {}
    };
    struct ProbeLayout320x240 : ProbeLayout {
        ProbeLayout320x240() : ProbeLayout(ORIENTATION_LANDSCAPE) {}
    };
};

struct Engine : ScreenFixture {
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Set before the show below, which then makes the probe screen under the help screen's
        // number.
        saved = ScreenManager::setConstructor(SCREEN_HELP, ProbeScreen::make);
        // The render test leaves this false, which would otherwise carry over into the next test.
        showText = true;
        start();
        show(SCREEN_HELP);
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        ScreenManager::setConstructor(SCREEN_HELP, saved);
    }
    ScreenManager::Constructor saved = nullptr;
};

TEST_F(Engine, CreateMakesTheRowsOfItsSizeWithTheirData)
{
    ASSERT_NE(layout(), nullptr);
    EXPECT_EQ(layout()->getWidth(), 240);
    EXPECT_EQ(layout()->getHeight(), 268);
    auto* footer = control<Image>("footer");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->name, "Foot P");
    EXPECT_EQ(footer->getRelY(), 252);
    auto* text = control<TextBox>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "Hello");
    EXPECT_EQ(text->getTextColor(), plat::rgb(255, 255, 255));
    EXPECT_EQ(screen()->getFocus(), control<Control>("box")); // the first of the tab order
    // An unknown key is no error: it gives an empty name and a null control.
    EXPECT_EQ(layout()->nameOf("nothing"), "");
    EXPECT_EQ(layout()->find("nothing"), nullptr);
}

TEST_F(Engine, RenderFollowsTheDrawListItsConditionsAndPlaces)
{
    plat::DeviceContext* dc = app->getDrawDC();
    auto* text = control<TextBox>("text");
    // A drawn control gets a higher z-order, so comparing it before and after a render tells
    // whether the control was drawn.
    unsigned before = text->getZOrder();
    EXPECT_GE(layout()->render(dc, 0), 0);
    EXPECT_GT(text->getZOrder(), before);
    showText = false;
    before = text->getZOrder();
    EXPECT_GE(layout()->render(dc, 0), 0);
    EXPECT_EQ(text->getZOrder(), before); // not drawn while its condition is down

    // Without a device context the render fails.
    EXPECT_EQ(layout()->render(nullptr, 0), -1);
    // A name the create did not make fails the render.
    ASSERT_TRUE(screen()->freeControl("Foot P"));
    EXPECT_EQ(layout()->render(dc, 0), -1);
}

TEST_F(Engine, RotationMakesEachSizeOnceAndSizesWithoutALayoutAreRefused)
{
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_LANDSCAPE));
    Control* box = control<Control>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name, "Box L");
    EXPECT_EQ(layout()->nameOf("text"), ""); // no text at this size
    // Drawn at its place of this size after something moved it.
    box->setPosition(0, 0, false);
    EXPECT_GE(layout()->render(app->getDrawDC(), 0), 0);
    EXPECT_EQ(box->getRelX(), 9);
    EXPECT_EQ(box->getRelY(), 81);
    // Going back and forth enters landscape a second time. Finding the same pointer afterwards
    // shows that the controls were kept and not replaced.
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_PORTRAIT));
    ASSERT_TRUE(screen()->selectLayout(ORIENTATION_LANDSCAPE));
    EXPECT_EQ(control<Control>("box"), box); // not made twice
    EXPECT_NE(screen()->getControl("Box P"), nullptr);
    // The table does have an area and places for square; it is refused because createLayout names
    // no class for it.
    EXPECT_FALSE(screen()->selectLayout(ORIENTATION_SQUARE));
    EXPECT_FALSE(screen()->selectLayout(ORIENTATION_RESERVED));
}

TEST(GuideScreenLayout, FailsWithoutAContainerButNotForASettingTheViewRefuses)
{
    GuideScreen240x320Layout layout;
    EXPECT_FALSE(layout.create());
    // A view of its own, outside any container: no description box and no parent for the frame
    // pictures, so those two settings answer false; the others are still given.
    GuideView bare;
    const LayoutRow& row = guideScreenLayoutTable().rows.front();
    ASSERT_NE(row.setup, nullptr);
    EXPECT_TRUE(row.setup(bare, layout));
    EXPECT_EQ(bare.getColumns(), 2);
    EXPECT_EQ(bare.getRows(), 6);
    EXPECT_EQ(bare.getGridX(), 57);
    EXPECT_EQ(bare.getGridY(), 101);
}

TEST(LayoutTables, ProblemsAreFound)
{
    // A fresh table, so the damage below does not reach the one shared through probe().
    LayoutTable t = probeTable();
    // Row 2 is the box and place 0 is portrait, where the text row already uses this name.
    t.rows[2].at[0].name = "Text P";                             // used twice
    t.draws.push_back({"ghost"});                                // no such row
    t.draws.push_back({.key = "text", .sizes = layoutSizeBit(ORIENTATION_LANDSCAPE)}); // none there
    // No row has a place at this size, so a draw entry without a size limit, like that of the box,
    // now points at nothing there.
    t.area[ORIENTATION_SQUARE_320] = {320, 250};                 // a size with nothing to draw
    // The first entry is the footer. Limited to portrait, it no longer asks for a control at
    // 320x320, as the text entry already does not, which leaves the box as the one to be reported.
    t.draws.front().sizes = layoutSizeBit(ORIENTATION_PORTRAIT);
    std::vector<std::string> found = t.problems();
    // Looks for a part of a message in the whole list, so the order of the problems and any
    // further ones do not matter.
    auto has = [&](const std::string& part) {
        for (const std::string& p : found)
            if (p.find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("\"Text P\" is used twice"));
    EXPECT_TRUE(has("\"ghost\", which is not in the table"));
    EXPECT_TRUE(has("names \"text\", which has no control at 320x240"));
    EXPECT_TRUE(has("names \"box\", which has no control at 320x320"));
}

} // namespace
