#pragma once

#include "ScreenFixture.h"

#include "ActivityZone.h"
#include "Callback.h"
#include "ChannelInfo.h"
#include "Guide.h"
#include "GuideView.h"
#include "Player.h"
#include "PlayerEngine.h"
#include "Softkey.h"
#include "StreamingScreen.h"
#include "StreamingScreenLayout.h"
#include "TextBox.h"

#include "plat/Menu.h"
#include "plat/MenuBar.h"
#include "plat/MediaPlayer.h"
#include "plat/SimulatedMedia.h"
#include "plat/TaskBar.h"

#include <string>
#include <vector>

// The application with the simulated media engine and the first run over, ready to show the streaming screen with a channel record or the guide's playing channel.
struct StreamingFixture : ScreenFixture {
    void begin(int width = 240, int height = 320, std::map<std::string, std::string> settings = {})
    {
        Utils::fullscreenSupport = FULLSCREEN_UNKNOWN; // a new device: its display is asked again
        settings.emplace("FTR", "0");
        start(width, height, settings);
        // The windowing reset of the start chose the default engine; the players are made later.
        plat::SimulatedMedia::reset();
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Simulated));
    }
    // The stream address of a live URL with the VID setting.
    static std::string address(const std::string& before, const std::string& size, const std::string& query)
    {
        return before + "-" + size + "?vid=" + setting("VID") + (query.empty() ? "" : "&" + query);
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        Utils::setBreakTimerWarning(0);
        Utils::setBreakTimerShutdown(0);
        Utils::setFullscreen(false);
        Utils::fullscreenSupport = FULLSCREEN_UNKNOWN;
        plat::SimulatedMedia::reset();
    }

    // A live channel record for the screen switch (the screen takes it over).
    static ChannelInfo* live(const std::string& url = "http://tv/live/ch5?x=1", int number = 5, const std::string& name = "News")
    {
        auto* channel = new ChannelInfo();
        channel->url = url;
        channel->number = number;
        channel->name = name;
        return channel;
    }
    static ChannelInfo* clip(const std::string& url = "http://clips/welcome.mp4")
    {
        ChannelInfo* channel = live(url, -1, "Welcome");
        channel->fVod = true;
        return channel;
    }
    void watch(ChannelInfo* channel) { show(SCREEN_STREAMING, reinterpret_cast<long>(channel)); }

    StreamingScreen* streaming() const { return screenAs<StreamingScreen>(); }
    StreamingScreenLayout* streamingLayout() const { return dynamic_cast<StreamingScreenLayout*>(layout()); }
    ActivityZone* zone() const { return streamingLayout() ? streamingLayout()->getActivityZone() : nullptr; }
    static std::vector<std::string> opened() { return plat::SimulatedMedia::opened(); }
    static std::string lastOpened()
    {
        const std::vector<std::string> all = opened();
        return all.empty() ? std::string() : all.back();
    }
    // The labels of one soft key's items, in order.
    std::vector<std::string> items(int key) const
    {
        std::vector<std::string> labels;
        if (Screen* s = screen(); s && s->softkey)
            for (const auto& item : key == 0 ? s->softkey->getLeftItems() : s->softkey->getRightItems())
                labels.push_back(item->label);
        return labels;
    }
    // The text the options menu shows for an item.
    std::string optionsText(const std::string& label) const
    {
        Softkey* keys = screen() ? screen()->softkey : nullptr;
        if (!keys)
            return {};
        plat::HMENU menu = plat::menuBarSubMenu(keys->getMenuBar(), Softkey::rightMenuButton);
        for (const auto& item : keys->getRightItems()) {
            plat::MenuItem shown;
            if (item->label == label && plat::menuItemAt(menu, static_cast<unsigned>(item->index), shown))
                return shown.text;
        }
        return {};
    }
    // Chooses an options item as the menu would.
    void choose(const std::string& label)
    {
        Softkey* keys = screen()->softkey;
        for (const auto& item : keys->getRightItems())
            if (item->label == label) {
                ASSERT_TRUE(keys->handleItemSelected(item->commandId)) << label;
            }
        settle(60);
    }
    plat::WindowRect mainRect() const { return plat::windowRect(window); }
    bool taskBarShown() const { return plat::isWindowVisible(plat::findWindow(plat::TASK_BAR_CLASS, "")); }
};
