/*
 * Checks the updater against a test FTP server on the loopback address. A test calls offer, which
 * writes files of given sizes, starts the server and points the host property at its port;
 * registerAll records installed versions, and Updater::update compares the two. Newer modules land
 * in the static Updater::items, while the callback copies its reports into a static vector, so
 * SetUp empties both. The later tests cover the default login, registry keys and file name parsing
 * without starting a server.
 */
#include "Updater.h"

#include "DeviceRoot.h"
#include "FtpTestServer.h"
#include "PropertyManager.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// The module is in key form, Alphadll for the file Alpha_v_1_2_3.dll, because that is what
// setVersion takes.
struct Registered {
    const wchar_t* module;
    uint32_t major, minor, build;
};

class UpdaterAgainstServer : public DeviceRoot {
protected:
    void SetUp() override {
        DeviceRoot::SetUp();
        served = root / "served";
        fs::create_directories(served / "www/torvan");
        ASSERT_TRUE(PropertyManager::init());
        Updater::items.clear();
        reports.clear();
    }
    void TearDown() override {
        // The server goes first because it serves a folder below the device root; the rest is
        // undone in the reverse order of SetUp.
        server.reset();
        PropertyManager::cleanup();
        DeviceRoot::TearDown();
    }

    // Each pair is a file name and a size in bytes. A failed ASSERT in here ends this helper and
    // marks the test failed, but the calling test still goes on.
    void offer(const std::vector<std::pair<std::string, size_t>>& files) {
        for (const auto& [name, size] : files) {
            // The stream is a temporary, so the file is complete and closed at the end of the
            // statement, before the server starts.
            std::ofstream(served / "www/torvan" / name, std::ios::binary) << std::string(size, 'd');
        }
        server = std::make_unique<kelosvc::FtpTestServer>(served, "torvan", "qorbel");
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        // The port is read from the running server, so this step has to follow start.
        ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::UPDATE_HOST,
                                                 "127.0.0.1:" + std::to_string(server->port())));
    }

    static void registerAll(const std::vector<Registered>& versions) {
        for (const auto& v : versions) {
            ASSERT_TRUE(Updater::setVersion(v.module, v.major, v.minor, v.build));
        }
    }

    // A static function has no fixture object to reach, hence the static vector. Storing a copy
    // lets the tests read the values after update has returned.
    static void onItem(UpdateInfo* info) { reports.push_back(*info); }

    static inline std::vector<UpdateInfo> reports;
    fs::path served;
    std::unique_ptr<kelosvc::FtpTestServer> server;
};

TEST_F(UpdaterAgainstServer, ReportsOnlyFilesNewerByMajorThenMinorThenBuild)
{
    offer({{"Alpha_v_1_2_3.dll", 100},    // the same as installed
           {"Beta_v_0_0_1.dll", 200},     // not installed
           {"Gamma_v_2_0_0.dll", 300},    // newer major than 1.9.9
           {"Delta_v_1_5_0.dll", 400},    // older than 2.0.0, though its minor is larger
           {"Eps_v_1_2_10.dll", 500},     // older than 1.3.0, though its build is larger
           {"Zeta_v_1_2_4.dll", 600},     // newer build
           {"junk.dll", 1},               // not a module file
           {"Eta_v_1_x_3.dll", 1},        // not a version
           {"Theta_v_9_9_9.txt", 1}});    // not listed
    // Beta is left out, so it counts as not installed. Beta, Gamma and Zeta are the ones to fetch,
    // which makes the total 200 + 300 + 600 = 1100 bytes.
    registerAll({{L"Alphadll", 1, 2, 3}, {L"Gammadll", 1, 9, 9}, {L"Deltadll", 2, 0, 0},
                 {L"Epsdll", 1, 3, 0}, {L"Zetadll", 1, 2, 3}});
    EXPECT_TRUE(Updater::update(false, onItem));
    std::vector<std::wstring> modules;
    for (const auto& item : Updater::items) {
        modules.push_back(item.moduleName);
    }
    // Sorting keeps the check free of the order in which the server lists its files.
    std::sort(modules.begin(), modules.end());
    EXPECT_EQ(modules, (std::vector<std::wstring>{L"Betadll", L"Gammadll", L"Zetadll"}));
    ASSERT_EQ(reports.size(), 3u);
    // Reports follow the order of items. The count and total describe the whole set in every
    // report; the index and item size belong to the one module.
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].index, static_cast<int>(i));
        EXPECT_EQ(reports[i].count, 3);
        EXPECT_EQ(reports[i].totalSize, 1100);
        EXPECT_EQ(reports[i].bytesDone, 0);
        EXPECT_EQ(static_cast<uint32_t>(reports[i].itemSize), Updater::items[i].size);
    }
    const auto beta = std::find_if(Updater::items.begin(), Updater::items.end(),
                                   [](const UpdateItem& i) { return i.moduleName == L"Betadll"; });
    ASSERT_NE(beta, Updater::items.end());
    EXPECT_EQ(beta->fileName, L"Beta_v_0_0_1.dll");
    EXPECT_EQ(beta->size, 200u);
    EXPECT_EQ(beta->build, 1u);

    // A second check starts from an empty list.
    EXPECT_TRUE(Updater::update(false, nullptr));
    // Had the first three items stayed, there would be 6. The run also shows that a null callback
    // is accepted.
    EXPECT_EQ(Updater::items.size(), 3u);
}

TEST_F(UpdaterAgainstServer, CheckOnlyAnswersWithoutKeepingItems)
{
    offer({{"Alpha_v_1_2_3.dll", 10}, {"Beta_v_0_0_1.dll", 20}});
    registerAll({{L"Alphadll", 1, 2, 3}});
    // With true, the return value is the whole answer: Beta is missing, so the result is true, yet
    // no item is kept and the callback is not called.
    EXPECT_TRUE(Updater::update(true, onItem));
    EXPECT_TRUE(Updater::items.empty());
    EXPECT_TRUE(reports.empty());
    registerAll({{L"Betadll", 0, 0, 1}});
    EXPECT_FALSE(Updater::update(true, onItem)) << "nothing newer";
    EXPECT_FALSE(Updater::update(false, onItem));
    EXPECT_TRUE(reports.empty());
}

TEST_F(UpdaterAgainstServer, FailsWithoutTheServerOrItsLogin)
{
    offer({{"Beta_v_0_0_1.dll", 20}});
    // The server keeps running here, so the password is the one difference between this failure
    // and the success after it.
    ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::UPDATE_PASSWORD, "wrong"));
    EXPECT_FALSE(Updater::update(false, onItem));
    ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::UPDATE_PASSWORD, "qorbel"));
    EXPECT_TRUE(Updater::update(false, onItem));
    // A lost server gives the same false as a check that finds nothing newer, so the return value
    // alone does not tell them apart.
    server->stop();
    EXPECT_FALSE(Updater::update(false, onItem));
    ASSERT_TRUE(PropertyManager::setProperty(PropertyManager::UPDATE_HOST, "127.0.0.1:notaport"));
    EXPECT_FALSE(Updater::update(false, onItem));
}

// offer starts its server with this login but sets no user or password property, so the tests
// above depend on these defaults.
TEST_F(UpdaterAgainstServer, KeepsTheDefaultLogin)
{
    EXPECT_EQ(PropertyManager::getProperty(PropertyManager::UPDATE_USER), "torvan");
    EXPECT_EQ(PropertyManager::getProperty(PropertyManager::UPDATE_PASSWORD), "qorbel");
}

TEST_F(UpdaterAgainstServer, AModuleKeyReachesNoOtherRegistryKey)
{
    ASSERT_TRUE(Updater::setVersion(L"Alphadll", 1, 0, 0));
    // Taken from the Versions key, ..\..\Run would lead up to Software\Run, and Alpha\dll would
    // create a key Alpha on the way. The cast gives the null pointer the type of the literals,
    // which the braced list needs.
    for (const wchar_t* key : {L"..\\..\\Run", L"Alpha\\dll", L"", static_cast<const wchar_t*>(nullptr)}) {
        // Starting at 9 makes the zeros meaningful: getVersion clears its outputs even when it
        // fails.
        uint32_t major = 9, minor = 9, build = 9;
        EXPECT_FALSE(Updater::setVersion(key, 7, 7, 7));
        EXPECT_FALSE(Updater::getVersion(key, major, minor, build));
        EXPECT_EQ(major + minor + build, 0u);
    }
    EXPECT_FALSE(plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, "Software\\Torvan\\Versions\\Alpha"));
    EXPECT_FALSE(plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, "Software\\Run"));
    uint32_t major = 0, minor = 0, build = 0;
    ASSERT_TRUE(Updater::getVersion(L"Alphadll", major, minor, build));
    EXPECT_EQ(major, 1u);
    // A key with only some of the three values is not a registered version.
    ASSERT_TRUE(plat::RegistryKey::create(plat::RegistryRoot::LocalMachine, "Software\\Torvan\\Versions\\Half")
                    ->setDword("major", 3));
    // major holds 1 from the read above and the key holds 3, so a 0 shows that neither the old nor
    // the partial value gets out.
    EXPECT_FALSE(Updater::getVersion(L"Half", major, minor, build));
    EXPECT_EQ(major, 0u);
}

TEST(UpdaterFileNames, SplitIntoModuleKeyAndVersion)
{
    struct Case {
        const char* name;
        bool ok;
        const char* key;
        uint32_t major, minor, build;
    };
    // The key is the text before the first underscore with dll joined on, so My_Module gives
    // Mydll. 4294967295 is the largest uint32_t and passes; one more is refused instead of
    // wrapping to 0.
    for (const Case& c : {Case{"Bindings_v_1_2_3.dll", true, "Bindingsdll", 1, 2, 3},
                          Case{"My_Module_v_10_0_7.dll", true, "Mydll", 10, 0, 7},
                          Case{"Core_v_4294967295_0_1.dll", true, "Coredll", 4294967295u, 0, 1},
                          Case{"Core_v_4294967296_0_1.dll", false, "", 0, 0, 0},
                          Case{"Core_v_1_2.dll", false, "", 0, 0, 0},
                          Case{"Core_v_1_2_3", false, "", 0, 0, 0},
                          Case{"Core_v_-1_2_3.dll", false, "", 0, 0, 0},
                          Case{"_v_1_2_3.dll", false, "", 0, 0, 0},
                          Case{"Core.dll", false, "", 0, 0, 0}}) {
        std::string key;
        uint32_t major = 0, minor = 0, build = 0;
        EXPECT_EQ(Updater::parseFileName(c.name, key, major, minor, build), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.name;
            EXPECT_EQ(std::tie(major, minor, build), std::tie(c.major, c.minor, c.build)) << c.name;
        }
    }
}

} // namespace
