#pragma once

#include "MoveAnimation.h"

class TextBox;

// Scrolls a text box's text: each pass moves the text by its own width (or height) and, when it
// ends, the text box starts the next pass.
class MarqueeAnimation : public MoveAnimation {
public:
    explicit MarqueeAnimation(TextBox* textBox);

protected:
    // The move's result; at the end of a pass the next pass is set up and 1 asks for a render at once.
    int render() override;

private:
    TextBox* textBox;
};
