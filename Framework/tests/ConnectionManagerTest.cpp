/*
 * Runs ConnectionManager against a simulated phone and judges it by the connection type it
 * reports, the requests the phone logged, the connections still open and the HTTP provider entries
 * in the registry. The profile's mode decides how the phone answers: Direct connects on the first
 * request, Provider makes that request fail. The tests go through init, optional switches between
 * proxy and proxyless, and cleanup, which releases the connection and sets the entries for the way
 * the phone started.
 */
#include "ConnectionManager.h"

#include "DeviceRoot.h"

#include <regex>

namespace {

using plat::RegistryKey;
using plat::RegistryRoot;

// Both constants depend on the order of destinations in the default profile. The test without "My
// ISP" erases the element at index 1, so the positions must stay in step.
const std::string ISP = plat::DeviceProfile{}.destinations[1].guid;     // "My ISP"
const std::string CARRIER = plat::DeviceProfile{}.destinations[2].guid; // "Pellix Network"

// Builds the registry path of one destination's entry: the provider key, a backslash, "HTTP-" and
// the GUID with its braces.
std::string providerEntry(const std::string& guid)
{
    return std::string(ConnectionManager::PROVIDER_KEY) + "\\HTTP-" + guid;
}

// Every key and value under the HTTP provider key, as text.
std::string providerSnapshot()
{
    // A missing provider key gives an empty text, because the loop condition tests the key first.
    // Both loops end when the enumeration returns nothing. An entry becomes one line such as
    // "HTTP-{...}:Enable=1;". Value types are not written, so a number 1 and a string "1" look the
    // same in a comparison.
    auto key = RegistryKey::open(RegistryRoot::LocalMachine, ConnectionManager::PROVIDER_KEY);
    std::string text;
    for (size_t i = 0; key && key->enumSubKey(i); ++i) {
        auto entry = key->openSubKey(*key->enumSubKey(i));
        text += *key->enumSubKey(i) + ":";
        for (size_t j = 0; auto v = entry->enumValue(j); ++j)
            text += v->name + "=" + (v->type == plat::REG_DWORD ? std::to_string(v->dword) : v->text) + ";";
        text += "\n";
    }
    return text;
}

class ConnectionManagerTest : public DeviceRoot {
protected:
    // Cleanup comes before the base class takes its part down. It also runs after tests that have
    // cleaned up already, so a second cleanup must do no harm.
    void TearDown() override
    {
        ConnectionManager::cleanup();
        DeviceRoot::TearDown();
    }
    plat::DeviceProfile profile() override
    {
        plat::DeviceProfile p;
        p.connection = mode;
        return p;
    }
    // Read by profile(). A test that changes it has to call SimulatedDevice::configure(profile())
    // again, or the phone keeps its earlier behaviour.
    plat::ConnectionMode mode = plat::ConnectionMode::Direct;
};

TEST_F(ConnectionManagerTest, APhoneThatConnectsAtOnceGetsNoRegistryChange)
{
    std::string before = providerSnapshot();
    ASSERT_TRUE(ConnectionManager::init());
    // A second init without a cleanup in between is refused. The single request counted below
    // shows that it does not ask the phone again either.
    EXPECT_FALSE(ConnectionManager::init());
    EXPECT_EQ(ConnectionManager::getCurrentConnectionType(), CONNECTION_PROXYLESS);
    EXPECT_EQ(providerSnapshot(), before);
    auto requests = plat::SimulatedDevice::connectionRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].size, 64u);
    EXPECT_EQ(requests[0].params, plat::CONNMGR_PARAM_GUIDDESTNET);
    EXPECT_EQ(requests[0].flags, 0u);
    EXPECT_EQ(requests[0].priority, 0x8000u);
    EXPECT_FALSE(requests[0].exclusive);
    EXPECT_FALSE(requests[0].disabled);
    EXPECT_EQ(requests[0].destination, "{436EF144-B4FB-4863-A041-8F905A62C572}");
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 1u);

    ConnectionManager::cleanup();
    // The phone started proxyless and never left that state, so there is nothing to put back.
    EXPECT_EQ(providerSnapshot(), before);
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 0u);
    EXPECT_EQ(ConnectionManager::getCurrentConnectionType(), CONNECTION_NONE);
}

TEST_F(ConnectionManagerTest, AFailedFirstRequestAddsTheProxylessEntryAndCleanupRestores)
{
    mode = plat::ConnectionMode::Provider;
    plat::SimulatedDevice::configure(profile());
    ASSERT_TRUE(ConnectionManager::init());
    EXPECT_EQ(ConnectionManager::getCurrentConnectionType(), CONNECTION_PROXYLESS);
    // The first request fails, the manager writes the proxyless entry, and the second request then
    // succeeds.
    EXPECT_EQ(plat::SimulatedDevice::connectionRequests().size(), 2u);
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 1u); // the failed request was released

    auto entry = RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(ISP));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVolatile());
    // Lists the values in the order they are enumerated, since the loop compares by index. "#1"
    // stands for the number 1, "?" for some GUID that is not the ISP's own, and other text for a
    // string value that must match exactly.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SrcId", ISP}, {"ConnectionGUID", "?"}, {"ExtraInfo", ""}, {"Override", ""}, {"Username", ""},
        {"Proxy", ""},  {"Enable", "#1"},        {"Type", "#0"},    {"DestId", "{436EF144-B4FB-4863-A041-8F905A62C572}"},
    };
    // Stops the test on a different count, because the loop below uses each enumerated value
    // without checking that it exists.
    ASSERT_EQ(entry->valueCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        auto v = entry->enumValue(i);
        EXPECT_EQ(v->name, expected[i].first);
        if (expected[i].second.starts_with("#")) {
            EXPECT_EQ(v->type, plat::REG_DWORD) << v->name;
            EXPECT_EQ(std::to_string(v->dword), expected[i].second.substr(1)) << v->name;
        } else if (expected[i].second == "?") {
            EXPECT_TRUE(std::regex_match(v->text, std::regex(R"(\{[0-9A-F-]{36}\})"))) << v->text;
            EXPECT_NE(v->text, ISP);
        } else {
            EXPECT_EQ(v->type, plat::REG_SZ) << v->name;
            EXPECT_EQ(v->text, expected[i].second) << v->name;
        }
    }

    // Cleanup deletes the entry and switches the carrier's entry on.
    ASSERT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->setDword("Enable", 0));
    // The carrier's Enable was just set to 0, so finding 1 afterwards proves that cleanup wrote it
    // and that it was not simply left over.
    ConnectionManager::cleanup();
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(ISP)));
    EXPECT_EQ(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->getDword("Enable"), 1u);
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 0u);
}

TEST_F(ConnectionManagerTest, WithoutMyIspAFailingPhoneAsksTwiceAndWritesNothing)
{
    plat::DeviceProfile p;
    p.connection = plat::ConnectionMode::Provider;
    p.destinations.erase(p.destinations.begin() + 1);
    plat::SimulatedDevice::configure(p);
    std::string before = providerSnapshot();
    EXPECT_FALSE(ConnectionManager::init());
    EXPECT_EQ(ConnectionManager::getCurrentConnectionType(), CONNECTION_NONE);
    // The second attempt is made even though there was no ISP destination to write an entry for.
    EXPECT_EQ(plat::SimulatedDevice::connectionRequests().size(), 2u);
    EXPECT_EQ(providerSnapshot(), before);
    // The switches need a connection.
    EXPECT_FALSE(ConnectionManager::establishProxyConnection());
    EXPECT_FALSE(ConnectionManager::establishProxylessConnection());
    ConnectionManager::cleanup();
    // A failed init leaves no start state to restore, so the carrier entry is not switched either.
    EXPECT_EQ(providerSnapshot(), before);
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 0u);
}

TEST_F(ConnectionManagerTest, SwitchingBetweenProxyAndProxylessMovesTheEntries)
{
    ASSERT_TRUE(ConnectionManager::init()); // started proxyless
    EXPECT_TRUE(ConnectionManager::establishProxylessConnection()); // already there
    // Asking for the type already in use succeeds without a new request, so the count stays at the
    // one from init.
    EXPECT_EQ(plat::SimulatedDevice::connectionRequests().size(), 1u);

    ASSERT_TRUE(ConnectionManager::establishProxyConnection());
    EXPECT_EQ(ConnectionManager::getCurrentConnectionType(), CONNECTION_PROXY);
    EXPECT_EQ(plat::SimulatedDevice::connectionRequests().back().flags, plat::CONNMGR_FLAG_PROXY_HTTP);
    EXPECT_EQ(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->getDword("Enable"), 1u);
    // The proxyless connection was given up for the proxy one; a switch must not leave two open.
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 1u);

    ASSERT_TRUE(ConnectionManager::establishProxylessConnection());
    EXPECT_EQ(ConnectionManager::getCurrentConnectionType(), CONNECTION_PROXYLESS);
    EXPECT_EQ(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->getDword("Enable"), 0u);
    // Init connected at once and wrote nothing, so this entry comes from the switch itself.
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(ISP)));

    ASSERT_TRUE(ConnectionManager::establishProxyConnection());
    // Going to the proxy deletes the ISP entry again, so the two routes are not set up side by
    // side.
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(ISP)));
    // Started proxyless, now on the proxy: cleanup puts the proxyless entry back and the carrier off.
    ConnectionManager::cleanup();
    EXPECT_EQ(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->getDword("Enable"), 0u);
    EXPECT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(ISP)));
    EXPECT_EQ(plat::SimulatedDevice::openConnections(), 0u);
}

TEST_F(ConnectionManagerTest, AnEmptyCarrierDestinationSettingSkipsTheCarrierEntry)
{
    // The setting is present but empty, which is not the same as absent: the tests that leave it
    // out do see the carrier entry change.
    ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, "Software\\Zorvetta\\override")
                    ->setString("CARRIERDESTINATION", ""));
    mode = plat::ConnectionMode::Provider;
    plat::SimulatedDevice::configure(profile());
    // Starts from 0 so that a write by cleanup would show as 1. The ISP entry is still deleted;
    // just the carrier step is skipped.
    ASSERT_TRUE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->setDword("Enable", 0));
    ASSERT_TRUE(ConnectionManager::init());
    ConnectionManager::cleanup();
    EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(ISP)));
    EXPECT_EQ(RegistryKey::open(RegistryRoot::LocalMachine, providerEntry(CARRIER))->getDword("Enable"), 0u);
}

} // namespace
