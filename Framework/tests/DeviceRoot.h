#pragma once

#include "plat/FileSystem.h"
#include "plat/Registry.h"
#include "plat/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh device for one test: its own root, an empty registry and a simulated phone with the
// given profile. restart() reads the registry back from its store, as a new process would.
template <typename Base>
class DeviceRootOn : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        root = std::filesystem::temp_directory_path()
             / ("zorvetta-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        plat::FileSystem::setRoot(root);
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure(profile());
    }
    void TearDown() override
    {
        std::filesystem::remove_all(root);
        Base::TearDown();
    }

    virtual plat::DeviceProfile profile() { return plat::DeviceProfile(); }

    static void restart()
    {
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure(plat::SimulatedDevice::profile());
    }

    std::filesystem::path root;
};

using DeviceRoot = DeviceRootOn<::testing::Test>;
