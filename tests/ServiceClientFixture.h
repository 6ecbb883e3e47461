#pragma once

#include "Callback.h"
#include "CallbackData.h"
#include "CallbackEvent.h"
#include "ExceptionType.h"
#include "Events.h"
#include "GlobalEventRegistry.h"
#include "KeloService.h"
#include "KeloServiceHandler.h"
#include "Logging.h"
#include "PhoneManager.h"
#include "Utils.h"
#include "PropertyManager.h"
#include "Service.h"
#include "SimpleResponseType.h"
#include "plat/Clock.h"
#include "plat/Display.h"
#include "plat/FileSystem.h"
#include "plat/Http.h"
#include "plat/MessageBoxRecorder.h"
#include "plat/MessageLoop.h"
#include "plat/Registry.h"
#include "plat/SimulatedDevice.h"
#include "plat/Window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// The name of the answer part that a response holds; empty when it holds none.
inline std::string answerPart(const SimpleResponseType& r) {
    const std::pair<const char*, bool> parts[] = {
        {"startSessionResponse", r.getStartSessionResponse() != nullptr},
        {"newAccountResponse", r.getNewAccountResponse() != nullptr},
        {"authorizationResponse", r.getAuthorizationResponse() != nullptr},
        {"iconResponse", r.getIconResponse() != nullptr},
        {"lineupResponse", r.getLineupResponse() != nullptr},
        {"lineupDetailResponse", r.getLineupDetailResponse() != nullptr},
        {"upgradeServiceResponse", r.getUpgradeServiceResponse() != nullptr},
        {"breakTimerConfigResponse", r.getBreakTimerConfigResponse() != nullptr},
        {"enumSubscriptionsResponse", r.getEnumSubscriptionsResponse() != nullptr},
    };
    for (const auto& [name, present] : parts) {
        if (present) {
            return name;
        }
    }
    return "";
}

// The service client as the application runs it: a main window whose procedure runs timed
// callbacks and offers events to the global registry, the settings on a fresh device root, the
// client log, and the local test service on a free loopback port. Time stands still (a virtual
// clock), so that logged times and durations are 0; the exchanges run in real time.
class ServiceClientFixture : public ::testing::Test {
public:
    // What a test's callback saw, in the order the callbacks ran.
    struct Result {
        std::string tag;        // the caller's datum
        bool success = false;
        std::string answer;     // the name of the answer part, for a success
        int errorCode = 0;      // for a failure
        std::string errorText;
    };
    static inline std::vector<Result> results;

    static plat::LRESULT mainProc(plat::HWND w, unsigned m, plat::WPARAM wp, plat::LPARAM lp) {
        if (m == EVENT_CALLBACK && wp != 0) {
            Callback::runDue(wp);
            return 0;
        }
        Event event;
        if (Events::translateEvent(&event, w, m, wp, lp)) {
            bool handled = false;
            GlobalEventRegistry::handleRegisteredEvent(&event, handled, nullptr);
            return 0;
        }
        return plat::defWindowProc(w, m, wp, lp);
    }

    // The test callbacks: the datum is a tag text that outlives the request.
    static void onSuccess(void* data) { record(data, true); }
    static void onException(void* data) { record(data, false); }

protected:
    virtual kelosvc::Options serviceOptions() {
        kelosvc::Options options;
        options.fixtures = std::filesystem::path(KELO_SERVICE_FIXTURES) / "default";
        options.keepAliveSeconds = 1;
        options.epoch = 1'800'000'000;
        return options;
    }

    void SetUp() override {
        results.clear();
        root = std::filesystem::temp_directory_path() /
               ("zorvetta-service-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        plat::FileSystem::setRoot(root);
        plat::Registry::load(plat::Registry::defaultStoreFile());
        plat::SimulatedDevice::configure({});
        plat::resetWindowing();
        plat::useClock(&clock);
        ASSERT_TRUE(plat::Display::configure(240, 320));
        plat::WindowClass wc;
        wc.name = "Zorvetta";
        wc.procedure = mainProc;
        ASSERT_TRUE(plat::registerClass(wc));
        window = plat::createWindow(0, "Zorvetta", "Zorvetta", plat::WS_VISIBLE, plat::CW_USEDEFAULT,
                                    plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, plat::CW_USEDEFAULT, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        Events::setWindow(window);
        ASSERT_TRUE(Callback::initCallbacks(window));
        ASSERT_TRUE(Logging::init());
        Utils::setEpoch(epochNow);
        ASSERT_TRUE(PhoneManager::init());
        ASSERT_TRUE(PropertyManager::init());
        service = std::make_unique<kelosvc::Service>(serviceOptions());
        std::string error;
        ASSERT_TRUE(service->start(error)) << error;
        ASSERT_TRUE(KeloService::init(new KeloServiceHandler()));
        client()->initNetwork(service->hostAndPort());
        plat::pumpUntilIdle();
        dropLog();
    }

    void TearDown() override {
        plat::HttpSession::refuseNextExchange(plat::HttpSession::Refusal::None); // one a test left unused
        KeloService::cleanup();
        service.reset();
        Callback::cleanupCallbacks();
        plat::pumpUntilIdle();
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        Utils::setEpoch(nullptr);
        Logging::cleanup();
        Events::setWindow(nullptr);
        plat::resetWindowing();
        plat::useClock(nullptr);
        std::filesystem::remove_all(root);
    }

    static KeloService* client() { return KeloService::getInstance(); }
    static int epochNow() { return static_cast<int>(plat::epochSeconds()); }

    // Dispatches messages until the condition holds or 20 s of real time pass.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            plat::pumpUntilIdle();
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Waits for the given number of results.
    static bool waitForResults(size_t count) {
        return pumpUntil([count] { return results.size() >= count; });
    }

    // The batch is out: the transport is busy.
    static bool batchOut() { return client()->getInFlightCount() > 0; }

    void fault(const std::string& commands) {
        std::string error;
        ASSERT_TRUE(service->command(commands, error)) << error;
    }

    // Forgets the waiting client-log records.
    static void dropLog() {
        while (LogInfo* info = Logging::popLogInfo()) {
            delete info;
        }
    }

    plat::VirtualClock clock{1'800'000'000};
    plat::MessageBoxRecorder boxes;
    std::filesystem::path root;
    plat::HWND window = nullptr;
    std::unique_ptr<kelosvc::Service> service;

private:
    static void record(void* data, bool success);
};

inline void ServiceClientFixture::record(void* data, bool success) {
    std::unique_ptr<CallbackData> result(static_cast<CallbackData*>(data));
    Result r;
    r.tag = result->data != nullptr ? static_cast<const char*>(result->data) : "";
    r.success = success;
    if (success && result->response != nullptr) {
        r.answer = answerPart(*result->response);
    }
    if (!success && result->exception != nullptr) {
        r.errorCode = result->exception->getErrorCode();
        const char* detail = result->exception->getErrorDetail();
        r.errorText = detail != nullptr ? detail : "";
    }
    results.push_back(r);
}
