#include "../Core/tests/AppFixture.h"

#include "Service.h"
#include "plat/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The application against the local test service, started and shut down again and again.
class AppShutDown : public app_testing::AppFixture {
protected:
    void SetUp() override
    {
        kelosvc::Options options;
        options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
        service = std::make_unique<kelosvc::Service>(options);
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
    }
    void TearDown() override
    {
        stop();
        service.reset();
    }

    // The HOST setting names the test service (through the settings' override key).
    void useService()
    {
        auto key = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta\\override");
        ASSERT_TRUE(key && key->setString("HOST", service->hostAndPort()));
    }

    std::unique_ptr<kelosvc::Service> service;
};

// Shut-down sends the client log and waits for that exchange before the transport goes, so the
// service has the log of every run.
TEST_F(AppShutDown, EveryRunsLastClientLogReachesTheService)
{
    constexpr size_t runs = 30;
    for (size_t run = 0; run < runs; ++run) {
        start(240, 320, "", [this] { useService(); });
        stop();
    }
    EXPECT_TRUE(service->waitForRequests(runs, std::chrono::seconds(5)));
    const auto received = service->received();
    ASSERT_EQ(received.size(), runs);
    for (const auto& batch : received)
        EXPECT_NE(batch.body.find("app.ids"), std::string::npos) << batch.body;
}

} // namespace
