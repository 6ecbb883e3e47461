#pragma once

#include "BackgroundBrush.h"
#include "ImageType.h"
#include "Scrollable.h"

#include <memory>

class Image;

// A Scrollable with a drawn scroll bar and slider, each assembled from three skin pictures (top,
// middle repeated, bottom), a background, margins and taps on the bar. Subclasses make the child
// and work out the bar in setUpControl.
class ScrollableEx : public Scrollable {
public:
    ScrollableEx();
    ~ScrollableEx() override;

    // Clips to the whole control; no horizontal scrolling.
    bool create() override;
    // Background, the bar and slider (when the child is taller than the control), then the child.
    // -1 without a screen, or when the bar is in use but not assembled.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Moves the background picture along with the control.
    void setPosition(int x, int y, bool animated) override;
    // A tap on the bar at y: tapStep steps towards the tap.
    void setStepCount(int y) override;
    bool isTop() override { return fTop; }
    bool isBottom() override { return fBottom; }
    bool isInScrollBarBounds(int x, int y) override;
    // Works out the bar for the child's current content and assembles its pictures; false when
    // the bar is needed but cannot be made.
    virtual bool setUpControl() = 0;

    // The six pieces, made in the container; false when a piece cannot be made.
    bool setScrollBarTopImage(ImageType type);
    bool setScrollBarMiddleImage(ImageType type);
    bool setScrollBarBottomImage(ImageType type);
    bool setScrollSliderTopImage(ImageType type);
    bool setScrollSliderMiddleImage(ImageType type);
    bool setScrollSliderBottomImage(ImageType type);

    // A background picture placed on the control and added to its container; false without a
    // container or when the container refuses it.
    bool setBkImage(Image* image);
    bool setBkImage(ImageType type);
    void setBkImage(bool on) { fBkImage = on; }
    bool setBkColor(uint8_t red, uint8_t green, uint8_t blue, bool on);
    void setMargins(int left, int right, int top, int bottom);
    void setTapStep(int steps) { tapStep = steps; }
    int getTapStep() const { return tapStep; }
    // The current step, 0 to the step count.
    int getStepCount() const { return step; }
    bool ishaveBar() const { return fHaveBar; }
    int getBarHeight() const { return barHeight; }
    int getSliderHeight() const { return sliderHeight; }
    float getStepPixels() const { return stepPixels; }
    int getSteps() const { return stepCount; }
    const Image* getBarImage() const { return barImage.get(); }
    const Image* getSliderImage() const { return sliderImage.get(); }

    // The bar and slider pictures from their pieces; false without all three pieces or when the
    // picture cannot be made.
    bool createScrollBarImage();
    bool createSliderImage();

protected:
    // The slider's top on the screen at the current step.
    int sliderTop() const;
    // stepPixels from the room the slider has, none when there are no steps.
    void setStepPixels(int room);
    bool havePieces() const;

    Image* barTopImage = nullptr; // pieces live in the container, which owns them
    Image* barMiddleImage = nullptr;
    Image* barBottomImage = nullptr;
    Image* sliderTopImage = nullptr;
    Image* sliderMiddleImage = nullptr;
    Image* sliderBottomImage = nullptr;
    Image* bkImage = nullptr;
    std::unique_ptr<Image> barImage;
    std::unique_ptr<Image> sliderImage;
    bool fBkImage = true;
    BackgroundBrush background;
    int barWidth = 0;
    int barPieceHeight = 0;
    int sliderWidth = 0;
    int sliderPieceHeight = 0;
    int barHeight = 0;
    int sliderHeight = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int stepCount = 0;
    int step = 0;
    int tapStep = 2;
    int barX = 0;
    int barY = 0;
    float stepPixels = 0.0f;
    bool fTop = true;
    bool fBottom = false;
    bool fHaveBar = true;

private:
    // A piece picture named after its skin image; null when it cannot be made.
    Image* makePiece(ImageType type);
    // Stacks top, middle (once per row) and bottom into a new picture width x totalHeight.
    std::unique_ptr<Image> assemble(Image* top, Image* middle, Image* bottom, int width, int pieceHeight,
                                    int totalHeight);
};
