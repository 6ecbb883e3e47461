/*
 * Describes the main menu's background and bookmark list for four display sizes and keeps that
 * list filled and highlighted. The table is built once and handed to LayoutEngine; create then
 * looks up the list box, which the other methods use only when it was found. The screen owns what
 * must outlive a change of size: the bookmarks, the refill flag and the highlighted row. Rendering
 * fills the list when needed before the engine draws, and layoutSwitch carries the highlight
 * across.
 */
#include "MainMenuScreenLayout.h"

#include "ListBox.h"
#include "ListBoxHandler.h"
#include "MainMenuScreen.h"

namespace {

EventHandler* listHandler(Screen&)
{
    return new ListBoxHandler();
}

// The list's auto-scroll area (top, height) per size.
constexpr std::array<std::pair<int, int>, layoutSizes> scrollArea = bySize<std::pair<int, int>>(
    {28, 223}, {25, 145}, {24, 145}, {24, 205});

bool setUpList(Control& control, LayoutEngine& layout)
{
    auto& list = static_cast<ListBox&>(control);
    // The row is looked up by the key given in makeTable and used without a null test, so the two
    // spellings must stay equal.
    const LayoutPlace& place = layout.getTable().row("list")->at[static_cast<size_t>(layout.getSize())];
    // Indexed by size like the table's places: the first entry gives top 28 and height 223, so the
    // area ends at 251, within the 268 high layout.
    auto [top, height] = scrollArea[static_cast<size_t>(layout.getSize())];
    list.setAutoCenter(true);
    list.setViewableItems(3);
    list.setVerticalSpace(0);
    list.setVerticalPadding(8);
    list.setPlacement(VERTICAL_CENTER, HORIZONTAL_CENTER);
    list.useMarquee(true, 5000);
    list.setMargins(5, 5, 0, 0);
    // Without its highlight image the list's setup reports failure, and the settings below are not
    // made.
    if (!list.setHlImage(place.image))
        return false;
    (void)list.setFont("Verdana", 18, 1);
    list.setTextColor(255, 255, 255);
    list.setHlTextColor(0, 0, 0);
    list.setAutoScroll(true, top, height, IMAGE_ARROW_DOWN, IMAGE_ARROW_UP);
    return true;
}

LayoutTable makeTable()
{
    LayoutTable t;
    t.screen = "MainMenuScreen";
    t.area = bySize<plat::Size>({240, 268}, {240, 188}, {320, 188}, {320, 250});
    t.rows = {
        {.key = "background",
         .image = true,
         .at = bySize<LayoutPlace>({"Menu Bg P", 0, 0, 0, 0, IMAGE_MAIN_MENU_BACKGROUND_PORT},
                                   {"Menu Bg S", 0, 0, 0, 0, IMAGE_MAIN_MENU_BACKGROUND_SQUARE},
                                   {"Menu Bg L", 0, 0, 0, 0, IMAGE_MAIN_MENU_BACKGROUND_LAND},
                                   {"Menu Bg S320", 0, 0, 0, 0, IMAGE_MAIN_MENU_BACKGROUND_SQ_320})},
        // The list's own settings come in a fixed order, so they are all in its setup step.
        {.key = "list",
         .type = CONTROL_LIST_BOX,
         .at = bySize<LayoutPlace>({"MenuListBoxPortrait", 0, 0, 0, 0, IMAGE_MAIN_MENU_FOCUS_PORTRAIT},
                                   {"MenuListBoxSquare", 0, 0, 0, 0, IMAGE_MAIN_MENU_FOCUS_PORTRAIT},
                                   {"MenuListBoxLandscape", 0, 0, 0, 0, IMAGE_MAIN_MENU_FOCUS_LANDSCAPE},
                                   {"MenuListBoxSquare320", 0, 0, 0, 0, IMAGE_MAIN_MENU_FOCUS_LANDSCAPE}),
         .handler = listHandler,
         .setup = setUpList},
    };
    t.draws = {{"background"}, {"list"}};
    return t;
}

} // namespace

const LayoutTable& MainMenuScreenLayout::table()
{
    static const LayoutTable t = makeTable();
    return t;
}

MainMenuScreenLayout::MainMenuScreenLayout(OrientationType size) : LayoutEngine(table(), size) {}

MainMenuScreenLayout::~MainMenuScreenLayout()
{
    // This body runs before the LayoutEngine base is destroyed, so the list is emptied while the
    // engine is still whole.
    if (listBox)
        listBox->deleteAllItems();
}

bool MainMenuScreenLayout::create()
{
    bool made = LayoutEngine::create();
    // The lookup has to follow the base create, which makes the controls from the table. It is
    // done even when that reports failure, so listBox may be null afterwards.
    listBox = find<ListBox>("list");
    return made;
}

int MainMenuScreenLayout::render(plat::DeviceContext* hdc, unsigned long mask)
{
    auto* owner = screenAs<MainMenuScreen>();
    if (!hdc || !owner)
        return -1;
    // The flag belongs to the screen, so the first layout to fill its list clears it for every
    // size. A layout of another size that is still empty is caught by the second branch, through
    // its item count of 0.
    if (listBox && owner->needsRefill()) {
        MainMenuScreen::populateMainMenuListBox(listBox);
    } else if (listBox && owner->hasItems() && listBox->getItems() == 0) {
        // This size's first filling: filling starts at the first row, so the row highlighted at
        // the size it came from is put back.
        MainMenuScreen::populateMainMenuListBox(listBox);
        listBox->setHighlightIndex(owner->getHighlightIndex());
    }
    return LayoutEngine::render(hdc, mask);
}

void MainMenuScreenLayout::layoutSwitch(bool entering, bool)
{
    auto* owner = screenAs<MainMenuScreen>();
    if (!owner || !listBox)
        return;
    // Leaving stores the row and entering reads it back: with row 4 highlighted in portrait, the
    // screen holds 4 and the landscape list is set to 4.
    if (entering)
        listBox->setHighlightIndex(owner->getHighlightIndex());
    else
        owner->setHighlightIndex(listBox->getHighlightIndex());
}
