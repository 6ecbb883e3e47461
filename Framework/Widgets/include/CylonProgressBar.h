#pragma once

#include "Control.h"

class Image;
class MoveAnimation;

// An indicator of work under way: two pieces start together at the middle of a background and
// move apart to its edges, pass after pass, for as long as the bar is rendered.
class CylonProgressBar : public Control {
public:
    CylonProgressBar();

    // Makes the three pictures and the pieces' animations and queues the first pass; false
    // without a container or when a picture cannot be made.
    bool create() override;
    // Background and pieces; the sooner piece's next frame, 1 (at once) when a pass has ended
    // and the next one is set up, -1 when a piece fails.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // A new place restarts the pass from the middle at the new place.
    void setPosition(int x, int y, bool animated) override;

    // Queues both pieces' animations, so they start at the next render.
    void start();
    // Ends the current pass; a bar that is still rendered starts a new one at its next render.
    void stop();

    int getLeftStartX() const { return leftStartX; }
    int getRightStartX() const { return rightStartX; }
    int getLeftEndX() const { return leftEndX; }
    int getRightEndX() const { return rightEndX; }
    MoveAnimation* getLeftAnimation() const { return leftAnimation; }
    MoveAnimation* getRightAnimation() const { return rightAnimation; }
    Image* getLeftImage() const { return leftImage; }
    Image* getRightImage() const { return rightImage; }

private:
    // The pieces' start and end x for the bar at x.
    void computeEnds(int barX);
    // Both pieces back to the middle at y, queued for the next render.
    void restart(int y, unsigned fps);

    Image* leftImage = nullptr; // pictures live in the container, which owns them
    Image* rightImage = nullptr;
    Image* bgImage = nullptr;
    MoveAnimation* leftAnimation = nullptr;  // owned by the left piece
    MoveAnimation* rightAnimation = nullptr; // owned by the right piece
    int leftStartX = 0;
    int rightStartX = 0;
    int leftEndX = 0;
    int rightEndX = 0;
};
