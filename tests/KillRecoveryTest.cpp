// The program killed (SIGKILL) at random moments of a walk, each time started again on the same
// device root: the settings store and the guide cache stay whole, and every start reaches the
// main menu. The client plays the simulated media engine here, so that each start is quick.
#include "ClientProcess.h"
#include "InstalledDevice.h"
#include "MainMenuLook.h"

#include "Service.h"

#include "plat/FileSystem.h"
#include "plat/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every file under dir (its path from dir) with its bytes; temporary files of a write that was
// cut short are left out and counted.
std::map<std::string, std::string> filesUnder(const fs::path& dir, int* temporaries = nullptr)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file())
            continue;
        if (it->path().filename().string().find(".tmp") != std::string::npos) {
            if (temporaries)
                ++*temporaries;
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        files[fs::relative(it->path(), dir).string()] =
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

// A start goes through the data warning ("Continue"), the sign-in and, on a first run, the
// welcome clip (its "Done"; the left soft key has no use on the main menu), then opens the
// second bookmark's guide, stays long enough for the guide to be cached, and comes back.
constexpr const char* walk = "wait 300\nkey F2\n"
                             "wait 900\nkey F1\nwait 400\nkey F1\nwait 400\nkey F1\n"
                             "wait 500\nkey DOWN\nkey ENTER\nwait 1800\nkey BACK\nwait 500\nkey UP\n";
constexpr int walkMs = 5200;

struct KillRecovery : ::testing::Test {
    void SetUp() override
    {
        base = fs::path(ZORVETTA_BINARY_DIR) / "kill-recovery";
        fs::remove_all(base);
        fs::create_directories(base);
        // Plain HTTP on a free port: the secure port is the end-to-end walk's.
        kelosvc::Options options;
        options.fixtures = fs::path(KELO_SERVICE_FIXTURES) / "default";
        std::string error;
        service = std::make_unique<kelosvc::Service>(options);
        ASSERT_TRUE(service->start(error)) << error;
        std::ofstream(base / "walk.txt") << walk;
    }
    void TearDown() override
    {
        client.kill();
        service.reset();
        release();
    }

    // A device root as the installer leaves it (first run not over), told where the service is.
    void install(const fs::path& root)
    {
        ASSERT_TRUE(InstalledDevice::install(root, "localhost:" + std::to_string(service->port()), {},
                                             base / "scratch.db"));
    }
    // Lets go of the store, so that the client may open it.
    void release() { InstalledDevice::release(base / "scratch.db"); }

    void startClient(const fs::path& root, const std::string& name)
    {
        ASSERT_TRUE(client.start({"--root", root.string(), "--media", "simulated", "--input", (base / "walk.txt").string()},
                                 {}, base / "frames" / name,
                                 base / "client.log"));
    }
    bool reachesMainMenu() { return client.waitForFrame(MainMenuLook::shown, 20s); }

    // The store opens as it was written and still holds the installer's and the test's values.
    void expectStoreWhole(const fs::path& root, int kill)
    {
        plat::FileSystem::setRoot(root);
        plat::Registry::LoadReport report = plat::Registry::load(plat::Registry::defaultStoreFile());
        EXPECT_EQ(report.result, plat::Registry::LoadResult::Opened) << "kill " << kill << ": " << report.message;
        auto app = plat::RegistryKey::open(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta");
        ASSERT_TRUE(app) << kill;
        const std::string ftr = app->getString("FTR").value_or("<none>");
        EXPECT_TRUE(ftr == "0" || ftr == "1") << "kill " << kill << ": FTR " << ftr;
        auto override = plat::RegistryKey::open(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta\\override");
        EXPECT_TRUE(override && override->getString("HOST")) << kill;
        release();
    }
    // Every cache file is absent (not written yet) or byte for byte the one a whole run writes.
    void expectCacheWhole(const fs::path& root, int kill)
    {
        for (const auto& [path, bytes] : filesUnder(root / "Program Files" / "Zorvetta" / "cache", &temporaries)) {
            auto it = reference.find(path);
            if (it == reference.end())
                ADD_FAILURE() << "kill " << kill << ": a file no whole run writes: " << path;
            else
                EXPECT_EQ(bytes, it->second) << "kill " << kill << ": " << path << " is torn";
        }
    }

    fs::path base;
    std::unique_ptr<kelosvc::Service> service;
    ClientProcess client;
    std::map<std::string, std::string> reference;
    int temporaries = 0;
    std::chrono::steady_clock::duration slowest{};
};

TEST_F(KillRecovery, EveryStartAfterAKillReachesTheMainMenuWithTheStoreAndCacheWhole)
{
    // The cache a whole walk leaves, from a device of its own.
    const fs::path whole = base / "whole-root";
    install(whole);
    startClient(whole, "whole");
    ASSERT_TRUE(reachesMainMenu()) << "the walk never reached the main menu";
    std::this_thread::sleep_for(std::chrono::milliseconds(walkMs));
    client.kill();
    reference = filesUnder(whole / "Program Files" / "Zorvetta" / "cache");
    ASSERT_TRUE(std::any_of(reference.begin(), reference.end(),
                            [](const auto& file) { return file.first.rfind("lineups/", 0) == 0; }))
        << "the walk cached no guide";

    const fs::path root = base / "root";
    install(root);
    std::mt19937 random(18);
    std::uniform_int_distribution<int> moment(50, walkMs);
    constexpr int kills = 30;
    for (int kill = 0; kill < kills; ++kill) {
        startClient(root, "kill-" + std::to_string(kill));
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        client.kill();
        expectStoreWhole(root, kill);
        expectCacheWhole(root, kill);
        // The next start on the same root gets to the main menu, and is killed there.
        startClient(root, "after-" + std::to_string(kill));
        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE(reachesMainMenu()) << "after kill " << kill;
        slowest = std::max(slowest, std::chrono::steady_clock::now() - started);
        client.kill();
        expectStoreWhole(root, kill);
        expectCacheWhole(root, kill);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("leftTemporaryFiles", temporaries);
    RecordProperty("slowestStartToMainMenuMs",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()));
}

} // namespace
