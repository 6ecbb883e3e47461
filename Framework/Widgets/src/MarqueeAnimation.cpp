/*
 * Turns a single move into a loop: once the move reports 0, the text box sets up another pass.
 */
#include "MarqueeAnimation.h"

#include "TextBox.h"

MarqueeAnimation::MarqueeAnimation(TextBox* textBox) : MoveAnimation(textBox), textBox(textBox)
{
    type = ANIMATION_MARQUEE;
}

int MarqueeAnimation::render()
{
    int next = MoveAnimation::render();
    if (next != 0)
        return next < 0 ? -1 : next;
    textBox->resetMarquee();
    return 1;
}
