#pragma once

#include "../Screens/tests/ScreenFixture.h"

#include "ChannelInfo.h"
#include "Guide.h"
#include "KeloService.h"
#include "Logging.h"
#include "ScreenManager.h"
#include "Service.h"
#include "plat/Shell.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

// The screens against the local test service on loopback, with the default fixtures copied so
// that a test may change an answer. The network runs in real time; the client's clock is virtual
// and moves on while the tests wait.
struct ScreenFlowFixture : ScreenFixture {
    void SetUp() override
    {
        ScreenFixture::SetUp();
        fixtures = root.parent_path() / (root.filename().string() + "-fixtures");
        std::filesystem::remove_all(fixtures);
        std::filesystem::copy(std::filesystem::path(KELO_SERVICE_FIXTURES) / "default", fixtures,
                              std::filesystem::copy_options::recursive);
        savedStreaming = ScreenManager::setConstructor(SCREEN_STREAMING, ProbeStreamingScreen::make);
        ProbeStreamingScreen::urls().clear();
        plat::Shell::setMode(plat::Shell::Mode::Record);
        plat::Shell::clearOpenedURLs();
    }
    void TearDown() override
    {
        ScreenFixture::TearDown();
        service.reset();
        ScreenManager::setConstructor(SCREEN_STREAMING, savedStreaming);
        std::filesystem::remove_all(fixtures);
    }

    // Replaces a fixture answer before the service starts.
    void answer(const std::string& name, const std::string& xml)
    {
        std::ofstream(fixtures / "answers" / name) << xml;
    }
    void startService()
    {
        kelosvc::Options options;
        options.fixtures = fixtures;
        options.keepAliveSeconds = 1;
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        host = service->hostAndPort();
    }
    void fault(const std::string& commands)
    {
        std::string error;
        ASSERT_TRUE(service->command(commands, error)) << error;
    }

    // The client's clock moves with the real one, as the media engine's does.
    bool waitReal(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            settle(10);
        }
        return true;
    }
    // The request elements that reached the service, in order.
    std::vector<std::string> requests() const
    {
        std::vector<std::string> all;
        for (const kelosvc::Received& r : service->received())
            all.insert(all.end(), r.elements.begin(), r.elements.end());
        return all;
    }
    size_t count(const std::string& element) const
    {
        auto all = requests();
        return static_cast<size_t>(std::count(all.begin(), all.end(), element));
    }
    // Every body that reached the service, one after the other.
    std::string bodies() const
    {
        std::string all;
        for (const kelosvc::Received& r : service->received())
            all += r.body;
        return all;
    }

    std::filesystem::path fixtures;
    std::unique_ptr<kelosvc::Service> service;
    ScreenManager::Constructor savedStreaming = nullptr;
};
