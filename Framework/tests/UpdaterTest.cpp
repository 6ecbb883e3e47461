#include "Updater.h"

#include "DeviceRoot.h"
#include "FtpTestServer.h"
#include "PropertyManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>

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

    static void onItem(UpdateInfo* info) { reports.push_back(*info); }
    static std::vector<std::wstring> heldModules()
    {
        std::vector<std::wstring> modules;
        for (const auto& item : Updater::items) {
            modules.push_back(item.moduleName);
        }
        std::sort(modules.begin(), modules.end());
        return modules;
    }

    static inline std::vector<UpdateInfo> reports;
    fs::path served;
    std::unique_ptr<kelosvc::FtpTestServer> server;
};

TEST_F(UpdaterAgainstServer, AFileMatchingItsRegisteredVersionIsNotNewerOneWithoutAKeyIs)
{
    offer({{"A_v_1_2_3.dll", 100}, {"B_v_0_0_1.dll", 200}});
    registerAll({{L"Adll", 1, 2, 3}});
    EXPECT_TRUE(Updater::update(false, onItem));
    ASSERT_EQ(Updater::items.size(), 1u);
    const UpdateItem& b = Updater::items[0];
    EXPECT_EQ(b.fileName, L"B_v_0_0_1.dll");
    EXPECT_EQ(b.moduleName, L"Bdll");
    EXPECT_EQ(b.size, 200u);
    EXPECT_EQ(std::tie(b.major, b.minor, b.build), std::make_tuple(0u, 0u, 1u));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].index, 0);
    EXPECT_EQ(reports[0].count, 1);
    EXPECT_EQ(reports[0].itemSize, 200);
    EXPECT_EQ(reports[0].totalSize, 200);
    EXPECT_EQ(reports[0].bytesDone, 0);
}

// A file is newer unless the registered major, minor and build are each at least the file's.
TEST_F(UpdaterAgainstServer, EachPartOfTheVersionIsComparedOnItsOwn)
{
    offer({{"Same_v_1_2_3.dll", 1},     // registered 1.2.3: not newer
           {"Older_v_1_2_3.dll", 1},    // registered 2.3.4, every part larger: not newer
           {"Major_v_2_0_0.dll", 1},    // registered 1.9.9: newer
           {"Minor_v_1_5_0.dll", 1},    // registered 2.0.0: newer, its minor is larger
           {"Build_v_1_2_10.dll", 1},   // registered 1.3.0: newer, its build is larger
           {"Next_v_1_2_4.dll", 1},     // registered 1.2.3: newer
           {"Bare_v_0_0_0.dll", 1},     // no key: newer
           {"junk.dll", 1},             // not a module file
           {"Bad_v_1_x_3.dll", 1},      // not a version
           {"Text_v_9_9_9.txt", 1}});   // not listed
    registerAll({{L"Samedll", 1, 2, 3}, {L"Olderdll", 2, 3, 4}, {L"Majordll", 1, 9, 9}, {L"Minordll", 2, 0, 0},
                 {L"Builddll", 1, 3, 0}, {L"Nextdll", 1, 2, 3}});
    EXPECT_TRUE(Updater::update(false, onItem));
    EXPECT_EQ(heldModules(),
              (std::vector<std::wstring>{L"Baredll", L"Builddll", L"Majordll", L"Minordll", L"Nextdll"}));
    ASSERT_EQ(reports.size(), 5u);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].index, static_cast<int>(i));
        EXPECT_EQ(reports[i].count, 5);
        EXPECT_EQ(reports[i].totalSize, 5);
    }
}

TEST_F(UpdaterAgainstServer, EveryCheckAddsToTheItemsOfTheEarlierOnes)
{
    offer({{"Beta_v_0_0_1.dll", 20}, {"Gamma_v_1_0_0.dll", 30}});
    EXPECT_TRUE(Updater::update(false, nullptr));
    EXPECT_TRUE(Updater::update(false, onItem));
    EXPECT_EQ(heldModules(), (std::vector<std::wstring>{L"Betadll", L"Betadll", L"Gammadll", L"Gammadll"}));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[3].index, 3);
    EXPECT_EQ(reports[3].count, 4);
    EXPECT_EQ(reports[3].totalSize, 100);
    // Once everything is registered, a check finds nothing and still reports the items held.
    registerAll({{L"Betadll", 0, 0, 1}, {L"Gammadll", 1, 0, 0}});
    reports.clear();
    EXPECT_FALSE(Updater::update(false, onItem));
    EXPECT_EQ(Updater::items.size(), 4u);
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(UpdaterAgainstServer, CheckOnlyStopsAtTheFirstNewerFileAndReportsTheItemsHeld)
{
    offer({{"Alpha_v_1_2_3.dll", 10}, {"Beta_v_0_0_1.dll", 20}});
    registerAll({{L"Alphadll", 1, 2, 3}});
    EXPECT_TRUE(Updater::update(true, onItem));
    EXPECT_TRUE(Updater::items.empty());
    EXPECT_TRUE(reports.empty()) << "no items held, nothing to report";

    EXPECT_TRUE(Updater::update(false, nullptr));
    ASSERT_EQ(Updater::items.size(), 1u);
    EXPECT_TRUE(Updater::update(true, onItem));
    EXPECT_EQ(Updater::items.size(), 1u) << "a check-only listing adds nothing";
    ASSERT_EQ(reports.size(), 1u) << "the items of the earlier check are reported";
    EXPECT_EQ(reports[0].count, 1);
    EXPECT_EQ(reports[0].itemSize, 20);

    registerAll({{L"Betadll", 0, 0, 1}});
    reports.clear();
    EXPECT_FALSE(Updater::update(true, onItem)) << "nothing newer";
    EXPECT_EQ(reports.size(), 1u);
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
    for (const Case& c : {Case{"Bindings_v_1_2_3.dll", true, "Bindingsdll", 1, 2, 3},
                          Case{"My_Module_v_10_0_7.dll", true, "Mydll", 10, 0, 7},
                          Case{"Core_v_4294967295_0_1.dll", true, "Coredll", 4294967295u, 0, 1},
                          Case{"Core_v_4294967296_0_1.dll", false, "", 0, 0, 0},
                          Case{"Core_v_1_2.dll", false, "", 0, 0, 0},
                          Case{"Core_v_1_2_3", false, "", 0, 0, 0},
                          Case{"Core_v_-1_2_3.dll", false, "", 0, 0, 0},
                          Case{"_v_1_2_3.dll", true, "dll", 1, 2, 3},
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
