#pragma once

#include "Control.h"

class Image;

// A background picture with the foreground picture shown over a percentage of the width.
class ProgressBar : public Control {
public:
    ProgressBar();

    // Makes both pictures in the container, placed on the bar; the bar takes the foreground's
    // height. False without a container or when a picture cannot be made.
    bool create() override;
    // Background, then foreground; -1 when a picture is missing or fails.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Moves both pictures along with the bar.
    void setPosition(int x, int y, bool animated) override;

    // Shows the foreground from the left over that percentage of the width; false (and the
    // previous percentage kept) without a foreground or outside 0 to 100.
    bool setPercent(int percent);

private:
    Image* fgImage = nullptr; // pictures live in the container, which owns them
    Image* bgImage = nullptr;
};
