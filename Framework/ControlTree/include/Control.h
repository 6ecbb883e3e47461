#pragma once

#include "AnimationType.h"
#include "ControlType.h"
#include "Event.h"
#include "ImageType.h"
#include "plat/DeviceContext.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class Animation;
class Container;
class EventHandler;
class Image;
class Screen;

// Base of every visual element (and of the service client and the player, which draw nothing).
// A control has a name by which its container finds it, a position relative to its parent, a
// size, visibility, an optional clip rectangle, up to three animations and an optional handler.
// renderControl is the one way a control is drawn.
class Control {
public:
    static constexpr int maxAnimations = 3;

    Control();
    Control(int width, int height);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Unsubscribes from the global registry when subscribed there; deletes the handler and the
    // animations. Subscriptions in a screen's registries are removed by its container.
    virtual ~Control();

    // Called once, by the factory or by Container::addLayout; true by default.
    virtual bool create();
    // Draws the control; more than 0 is the delay in milliseconds until it wants the next render.
    virtual int render(plat::DeviceContext* hdc, unsigned long mask);
    // Passes the event to the handler; false without one.
    virtual bool handleEvent(Event* event);
    // Stores the position relative to the parent and updates the absolute one. The flag tells
    // that an animation moves the control; the base ignores it.
    virtual void setPosition(int x, int y, bool animated);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getX() const { return x; }
    int getY() const { return y; }
    int getRelX() const { return relX; }
    int getRelY() const { return relY; }
    bool getVisibility() const { return fVisible; }
    void setVisibility(bool visible) { fVisible = visible; }
    void setDimensions(int width, int height);
    // Absolute position = the parent's absolute position + the relative one.
    void updatePosition();
    // Inside the absolute rectangle, all four edges included.
    bool isInBounds(int x, int y) const;
    // The control itself when it is a screen, else the nearest screen among its ancestors.
    Control* getScreen();
    unsigned getZOrder() const { return zOrder; }
    bool isDirty() const { return fDirty; }

    // Deletes the current handler and takes over the new one, which then subscribes its events.
    bool setEventHandler(EventHandler* handler);
    EventHandler* getEventHandler() const { return handler.get(); }

    // Takes over the animation; false for null or when all three slots are taken.
    bool addAnimation(Animation* animation);
    Animation* findAnimation(AnimationType type) const;
    // Starts that animation at the next render.
    bool queueAnimation(AnimationType type);

    // A clip rectangle relative to the control.
    bool setClip(int x, int y, int width, int height);
    // The clip as percentages of the control's size; false (and nothing changed) above 100.
    bool setClipPercent(int left, int top, int width, int height);
    void enableClip() { fClipEnabled = true; }
    void disableClip() { fClipEnabled = false; }
    plat::Rect getClip() const { return {clipX, clipY, clipX + clipWidth, clipY + clipHeight}; }

    // Positions, animates, takes the z-order from the screen, clips and renders the control.
    // -1 for a missing device context, a failing animation, no screen or a failing clip; 0 when
    // hidden; otherwise the larger of the animations' delay and the control's own result.
    int renderControl(plat::DeviceContext* hdc, unsigned long mask);

    // Makes a control of that type, names it, adds it to the container, sizes and places it,
    // creates it, attaches the handler and puts it in the screen's tab order (tabIndex >= 0).
    // Null for a type without a class, or when a step fails (the control then stays in its
    // container, which owns it). The handler is taken over even on failure.
    static Control* createControl(ControlType type, const std::string& name, int x, int y, int width,
                                  int height, Container* container, EventHandler* handler,
                                  int tabIndex);
    // A new image control of a skin picture in the container (which owns it), named and with
    // the handler attached; null without a container or when the picture cannot be made.
    static Image* createImage(ImageType imageType, const std::string& name, Container* container,
                              EventHandler* handler);

    std::string name;                  // the key in the container's name table
    ControlType type = CONTROL_BASE;
    Container* parent = nullptr;       // set by Container::addControl
    Screen* screen = nullptr;          // the first screen among the ancestors
    long createdTime = 0;
    long updatedTime = 0;              // for a screen: when it was last shown
    bool fGlobal = false;              // the handler subscribed in the global registry
    bool fCreated = false;             // create has run

protected:
    int renderAnimations(unsigned long mask);
    bool applyClip(plat::DeviceContext* hdc);
    bool restoreClip(plat::DeviceContext* hdc);

    std::unique_ptr<EventHandler> handler;
    std::unique_ptr<std::array<std::unique_ptr<Animation>, maxAnimations>> animations;
    bool fVisible = true;
    bool fDirty = true;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int relX = 0;
    int relY = 0;
    int clipX = 0;
    int clipY = 0;
    int clipWidth = 0;
    int clipHeight = 0;
    bool fClip = false;
    bool fClipEnabled = true;
    bool fClipRgn = false;             // hClipRgn has been made
    plat::Rect hClipRgn{};             // the clip rectangle in device coordinates
    std::optional<plat::Rect> savedClipBox; // the device context's clip before the control's
    unsigned long queuedAnimations = 0;
    unsigned zOrder = 0;
};
