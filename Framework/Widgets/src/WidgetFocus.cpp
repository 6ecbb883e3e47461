/*
 * Compares addresses with the screen's focused control; without a screen there is no focus.
 */
#include "WidgetFocus.h"

#include "Screen.h"

bool WidgetFocus::has(const Control& control)
{
    return control.screen && control.screen->getFocus() == &control;
}
