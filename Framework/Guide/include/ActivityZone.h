#pragma once

#include "Control.h"
#include "plat/DeviceContext.h"
#include "plat/Types.h"

#include <memory>
#include <string>

class GuideView;
class Image;
class ProgressBar;
class TextBox;

// The banner of the video screen: the channel's logo, number and description, a loading
// progress bar, a message text and a mini programme guide, drawn off-screen and copied into a
// small topmost child window of the main window, so that it stays above the video. Its pictures
// and text boxes are controls of its container (the screen), named after the zone's own size
// suffix, and drawn only by the zone. One zone at a time is the current one, whose picture the
// zone window paints.
class ActivityZone : public Control {
public:
    // ACTIVE_ALWAYS: shown at every render; ACTIVE_AUTO_HIDE: shown only while active.
    enum ActiveStyle : int { ACTIVE_ALWAYS = 0, ACTIVE_AUTO_HIDE = 1 };

    // The source parameter of the EVENT_TAP that a touch on the zone's window posts.
    static constexpr intptr_t TAP_SOURCE_ZONE = 512;

    ActivityZone();
    // Cancels its pending mini-guide time-out, stops being the current zone, and destroys the
    // off-screen picture and the window.
    ~ActivityZone() override;

    // Makes the pictures, text boxes, progress bar and window, hides the zone and makes it the
    // current one; false without a container or when a picture or a box cannot be made.
    bool create() override;
    // Draws the zone off-screen (the given context is not used), copies it to the window, then
    // shows or hides the window by style; -1 when a control fails to draw.
    int render(plat::DeviceContext* hdc, unsigned long mask) override;
    // Moves the zone and its window to (x, y); its children keep their window coordinates.
    void setPosition(int x, int y, bool animated) override;

    // Visible, and the window shown on top.
    void show();
    // Progress back to 0, mini guide off, the window hidden; the control made invisible when asked.
    void hide(bool makeInvisible);

    // Loading percent; a negative one is ignored. Counts as active while 1 to 99.
    void setProgress(int percent);
    int getProgress() const { return progress; }
    bool getProgressActive() const { return progress > 0 && progress < 100; }
    // Progress active, mini guide shown or message shown.
    bool getActivityZoneActive() const { return getProgressActive() || fMiniguideActive || fMessageActive; }
    // Whether the zone was active when it was last drawn: what the user sees now. False once hidden.
    bool getActivityZoneShown() const { return fActiveWhenDrawn; }

    // Shows the mini guide and arms its time-out (renewed by activity), or hides it. Nothing
    // without a mini guide.
    void setMiniguideActive(bool active);
    bool getMiniguideActive() const { return fMiniguideActive; }
    // Notes user activity now (keeps the mini guide open); returns the time noted.
    long setActivityTime();
    // Milliseconds without activity after which the mini guide hides.
    void setMiniguideTimeout(long ms) { miniguideTimeout = ms; }
    long getMiniguideTimeout() const { return miniguideTimeout; }
    void setStyle(ActiveStyle newStyle) { style = newStyle; }
    ActiveStyle getStyle() const { return style; }
    // The mini guide (not owned).
    void setGuideView(GuideView* view) { guideView = view; }
    GuideView* getGuideView() const { return guideView; }
    // Draw the message background and text instead of the logo background.
    void setNoLogoBackground(bool on) { fNoLogoBackground = on; }
    bool getNoLogoBackground() const { return fNoLogoBackground; }
    void setMessageActive(bool on) { fMessageActive = on; }
    bool getMessageActive() const { return fMessageActive; }

    // The channel's logo (not owned), moved to (21, 3).
    void setChannelIcon(Image* icon);
    Image* getChannelIcon() const { return channelIcon; }
    // The number as decimal text; a negative number shows nothing.
    void setChannelNum(int number);
    void setChannelDesc(const std::string& description);
    // Moves the description box to (x, 0).
    void setChannelDescOffset(int x);
    // The message text.
    void setZoneText(const std::string& text);
    std::string getZoneText() const { return zoneText; }
    // Highlights the guide's current channel in the mini guide.
    void setCurrentChannelActive();

    // Makes this zone the one the zone window paints.
    void markCurrent();
    static ActivityZone* getCurrent() { return current; }
    // Copies the off-screen picture to the window.
    void renderOffscreen();

    plat::HWND getWindow() const { return hWnd; }
    TextBox* getDescriptionText() const { return descriptionText; }
    TextBox* getNumberText() const { return numberText; }
    TextBox* getZoneTextBox() const { return zoneTextBox; }
    ProgressBar* getProgressBar() const { return progressBar; }
    long getLastActivityTime() const { return lastActivityTime; }

    // The timed check of the mini guide's inactivity (the zone as data).
    static void onMiniguideTimeout(void* data);

private:
    bool createChildren(int containerWidth);
    bool createWnd();
    bool createOffscreen();
    int renderSelfWindow();
    void drawChannelIcon(plat::DeviceContext* dc);
    void paintSelfWindow();
    void hideShow(bool showWindow);
    // The zone's size suffix (" P", " BS", ...) after a child's base name.
    std::string childName(const std::string& base) const;
    static plat::LRESULT activityZoneWndProc(plat::HWND window, unsigned message, plat::WPARAM wParam,
                                             plat::LPARAM lParam);

    Image* bgImage = nullptr; // the pictures and boxes belong to the container
    Image* bgNoLogoImage = nullptr;
    TextBox* zoneTextBox = nullptr;
    Image* channelIcon = nullptr;
    ProgressBar* progressBar = nullptr;
    TextBox* descriptionText = nullptr;
    TextBox* numberText = nullptr;
    GuideView* guideView = nullptr;
    ActiveStyle style = ACTIVE_AUTO_HIDE;
    long miniguideTimeout = 15000;
    bool fNoLogoBackground = false;
    std::string zoneText;
    std::unique_ptr<plat::DeviceContext> hDC;
    std::unique_ptr<plat::DeviceContext> hOffscreenDC;
    std::unique_ptr<plat::Surface> hOffscreenBitmap;
    plat::HWND hWnd = nullptr;
    int progress = 0;
    bool fMiniguideActive = false;
    bool fMessageActive = false;
    bool fActiveWhenDrawn = false;
    long lastActivityTime = 0;
    long checkedActivityTime = 0;

    static ActivityZone* current;
};
