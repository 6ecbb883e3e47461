#pragma once

#include "Events.h"
#include "Layout.h"
#include "PropertyManager.h"
#include "Screen.h"
#include "ScreenManager.h"

#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/SimulatedDevice.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <unistd.h>

namespace program_testing {

// What each probe screen does when it is entered, by screen type.
inline std::map<ScreenType, std::function<void()>> onEnter;
inline std::vector<ScreenType> entered;
inline int liveProbes = 0;

class EmptyLayout : public Layout {
public:
    EmptyLayout() : Layout(240, 268) {}
};

template <ScreenType Type>
class ProbeScreen : public Screen {
public:
    ProbeScreen() : Screen("ProbeScreen") { ++liveProbes; }
    ~ProbeScreen() override { --liveProbes; }
    void screenSwitch(bool entering, long) override
    {
        if (!entering)
            return;
        if (auto it = onEnter.find(Type); it != onEnter.end())
            it->second();
        // After the action, which may run a nested message loop: the screen must still exist.
        entered.push_back(screenType == Type ? Type : SCREEN_NONE);
    }
    static Screen* make() { return new ProbeScreen<Type>(); }

private:
    Layout* createLayout(OrientationType) override { return new EmptyLayout(); }
};

// A fresh device root of this process alone (test processes run side by side, from other
// checkouts too), the probe screens in the screen table (old rows put back after), and the
// settings to start with.
struct ProgramFixture : ::testing::Test {
    void SetUp() override
    {
        plat::resetWindowing();
        root = std::filesystem::temp_directory_path() /
               ("zorvetta-program-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        plat::FileSystem::setRoot(root);
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure({});
        onEnter.clear();
        entered.clear();
        liveProbes = 0;
        for (int t = 0; t < ScreenManager::count; ++t)
            saved[t] = ScreenManager::setConstructor(static_cast<ScreenType>(t), nullptr);
        ScreenManager::setConstructor(SCREEN_DATA_WARNING, ProbeScreen<SCREEN_DATA_WARNING>::make);
        ScreenManager::setConstructor(SCREEN_SPLASH, ProbeScreen<SCREEN_SPLASH>::make);
        ScreenManager::setConstructor(SCREEN_GUIDE, ProbeScreen<SCREEN_GUIDE>::make);
    }
    void TearDown() override
    {
        for (int t = 0; t < ScreenManager::count; ++t)
            ScreenManager::setConstructor(static_cast<ScreenType>(t), saved[t]);
        plat::resetWindowing();
        std::filesystem::remove_all(root);
    }

    // Stores settings in the device root, as an earlier run would have left them.
    static void storeSettings(const std::map<std::string, std::string>& values)
    {
        ASSERT_TRUE(PropertyManager::init());
        for (const auto& [name, value] : values)
            ASSERT_TRUE(PropertyManager::setProperty(name, value));
        PropertyManager::cleanup();
    }
    static std::string storedSetting(const std::string& name)
    {
        if (!PropertyManager::init())
            return "<no settings>";
        std::string value = PropertyManager::getProperty(name);
        PropertyManager::cleanup();
        return value;
    }

    std::filesystem::path root;
    std::array<ScreenManager::Constructor, ScreenManager::count> saved{};
};

} // namespace program_testing
