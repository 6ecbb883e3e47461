#pragma once

#include "../../Framework/tests/DeviceRoot.h"
#include "../../Framework/tests/UiFixture.h"

#include "Player.h"
#include "PlayerEngine.h"
#include "PropertyManager.h"

#include "plat/Cursor.h"
#include "plat/MediaPlayer.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/SimulatedMedia.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A fresh device with settings, a main window on the virtual clock, the simulated media engine
// with no scripts, an alert recorder and the player's engine made.
struct PlayerFixture : DeviceRootOn<UiFixture> {
    void SetUp() override
    {
        DeviceRootOn<UiFixture>::SetUp();
        plat::SimulatedMedia::reset();
        ASSERT_TRUE(plat::selectMediaEngine(plat::MediaEngine::Simulated));
        ASSERT_TRUE(PropertyManager::init());
        Utils::setOrientation(ORIENTATION_PORTRAIT);
        alerts = std::make_unique<plat::MessageBoxRecorder>();
        std::srand(1);
    }
    void TearDown() override
    {
        Player::cleanup();
        alerts.reset();
        PropertyManager::cleanup();
        DeviceRootOn<UiFixture>::TearDown();
    }

    // The engine and a 240 x 180 player where the portrait video sits on the screen (the fixture's
    // main window covers the whole display).
    Player* makePlayer(int x = 0, int y = 26, int width = 240, int height = 180)
    {
        if (!Player::init())
            return nullptr;
        player.reset(Player::createPlayer("video", x, y, width, height, nullptr, nullptr));
        return player.get();
    }

    // The parameters of every EVENT_PROGRESS that reached the window, in order.
    std::vector<intptr_t> progress() const { return paramsOf(EVENT_PROGRESS); }
    std::vector<intptr_t> paramsOf(unsigned message) const
    {
        std::vector<intptr_t> values;
        for (const Received& r : received())
            if (r.message == message)
                values.push_back(static_cast<intptr_t>(r.wParam));
        return values;
    }
    // Moves the clock on in steps of stepMs (the checks sample the screen between steps).
    void advance(int64_t ms)
    {
        clock.advance(ms);
        plat::pumpUntilIdle();
    }

    std::unique_ptr<plat::MessageBoxRecorder> alerts;
    std::unique_ptr<Player> player;
};
