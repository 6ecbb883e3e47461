#pragma once

#include "Control.h"

// Shows one child control through its own rectangle and moves the child by steps, so that a
// child larger than the control can be read piece by piece.
class Scrollable : public Control {
public:
    Scrollable();

    // Clips to the whole control.
    bool create() override;
    // The child at the current offset, cut by this control's clip; its result, 0 without a child.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;

    // A tap on a scroll bar at y; nothing here.
    virtual void setStepCount(int y);
    virtual bool isTop();
    virtual bool isBottom();
    virtual bool isInScrollBarBounds(int x, int y);

    // The child (not owned; it lives in the container). False for null.
    bool setControl(Control* control);
    Control* getControl() const { return control; }

    // One step in a direction, within 0 and the largest position, while that direction is allowed.
    // Virtual, so that a control with a scroll bar keeps its slider in step with the keys.
    virtual void up();
    virtual void down();
    virtual void left();
    virtual void right();

    // Clamped to 0 .. the largest position; false without a child.
    bool setVPosition(int position);
    bool setHPosition(int position);
    // That percentage (0 to 100) of the largest position; false without a child or out of range.
    bool setVPositionByPercent(float percent);
    bool setHPositionByPercent(float percent);
    int getVPosition() const { return vPosition; }
    int getHPosition() const { return hPosition; }
    // How far the child reaches beyond the control: 0 when it fits or without a child.
    int getMaxVPosition() const;
    int getMaxHPosition() const;

    bool setVStep(int pixels);
    int getVStep() const { return vStep; }
    bool setHStep(int pixels);
    int getHStep() const { return hStep; }

    void setVScroll(bool on) { fVScroll = on; }
    void setHScroll(bool on) { fHScroll = on; }
    // Scrolled by its owner: manual scrolling is then reported as off.
    void setAutoScroll(bool on) { fAutoScroll = on; }
    bool getVScroll() const { return !fAutoScroll && fVScroll; }
    bool getHScroll() const { return !fAutoScroll && fHScroll; }

protected:
    Control* control = nullptr;
    bool fVScroll = true;
    bool fHScroll = true;
    int vStep = 5;
    int hStep = 5;
    int vPosition = 0;
    int hPosition = 0;
    bool fAutoScroll = false;
};
