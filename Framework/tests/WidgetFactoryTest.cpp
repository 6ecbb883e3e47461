/*
 * Checks that Control::createControl turns a type number into a widget of the right class,
 * attached to the screen and ready to draw. One table pairs each supported type with a class test,
 * and a second test lists types for which the factory returns null.
 */
#include "Button.h"
#include "CheckBox.h"
#include "CylonProgressBar.h"
#include "HTMLView.h"
#include "InputBox.h"
#include "ListBox.h"
#include "ProgressBar.h"
#include "ScrollListBox.h"
#include "ScrollText.h"
#include "Scrollable.h"
#include "TextBox.h"
#include "TextButton.h"
#include "WidgetTestSupport.h"

#include <functional>

using widget_testing::WidgetTest;

namespace {

using WidgetFactoryTest = WidgetTest;

TEST_F(WidgetFactoryTest, EveryWidgetTypeIsMadeByTheFactory)
{
    // The class tests are lambdas of different types, one for each widget class, so std::function
    // gives them a common one.
    struct Case {
        ControlType type;
        std::function<bool(Control*)> isRightClass;
    };
    // The argument is a null pointer that is never followed; it only carries the class T into the
    // returned test.
    auto is = [](auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](Control* control) { return dynamic_cast<T*>(control) != nullptr; };
    };
    const Case cases[] = {
        {CONTROL_PROGRESS_BAR, is(static_cast<ProgressBar*>(nullptr))},
        {CONTROL_BUTTON, is(static_cast<Button*>(nullptr))},
        {CONTROL_LIST_BOX, is(static_cast<ListBox*>(nullptr))},
        {CONTROL_TEXT_BOX, is(static_cast<TextBox*>(nullptr))},
        {CONTROL_SCROLLABLE, is(static_cast<Scrollable*>(nullptr))},
        {CONTROL_CYLON_PROGRESS_BAR, is(static_cast<CylonProgressBar*>(nullptr))},
        {CONTROL_CHECK_BOX, is(static_cast<CheckBox*>(nullptr))},
        {CONTROL_SCROLL_TEXT, is(static_cast<ScrollText*>(nullptr))},
        {CONTROL_TEXT_BUTTON, is(static_cast<TextButton*>(nullptr))},
        {CONTROL_INPUT_BOX, is(static_cast<InputBox*>(nullptr))},
        {CONTROL_SCROLL_LIST_BOX, is(static_cast<ScrollListBox*>(nullptr))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type number in the name keeps the names apart, so the lookup on the screen below
        // finds this widget and not an earlier one.
        Control* made = Control::createControl(c.type, "made" + std::to_string(c.type), 10, 20, 200, 40, &screen,
                                               nullptr, -1);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(c.isRightClass(made));
        // dynamic_cast also accepts a derived class, so the stored type is compared as well.
        EXPECT_EQ(made->type, c.type);
        EXPECT_TRUE(made->fCreated);
        EXPECT_EQ(made->getRelX(), 10);
        EXPECT_EQ(screen.getControl(made->name), made);
        // Drawing must work straight after creation, before a text or picture has been set.
        EXPECT_GE(made->renderControl(&dc, 0), 0);
    }
}

TEST_F(WidgetFactoryTest, TypesWithoutAFactoryCaseAreNotMade)
{
    for (ControlType type : {CONTROL_HTML_VIEW, CONTROL_SCROLLABLE_EX})
        EXPECT_EQ(Control::createControl(type, "none", 0, 0, 10, 10, &screen, nullptr, -1), nullptr) << type;
}

} // namespace
