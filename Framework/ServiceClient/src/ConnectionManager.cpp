#include "ConnectionManager.h"

#include "PropertyManager.h"
#include "plat/Registry.h"

namespace {

std::unique_ptr<ConnectionManager>& manager()
{
    static std::unique_ptr<ConnectionManager> instance;
    return instance;
}

constexpr uint32_t CONNECT_TIMEOUT_MS = 60000;

std::string entryPath(const std::string& destination)
{
    return std::string(ConnectionManager::PROVIDER_KEY) + "\\HTTP-" + destination;
}

} // namespace

ConnectionManager::~ConnectionManager()
{
    releaseConnection();
}

bool ConnectionManager::init()
{
    if (manager())
        return false;
    manager().reset(new ConnectionManager);
    ConnectionManager& m = *manager();
    m.getNetworkGUIDs();
    if (m.establishConnection(false)) {
        m.startType = CONNECTION_PROXYLESS;
    } else {
        m.releaseConnection();
        m.startType = CONNECTION_PROXY;
        m.setupProxylessConnection();
        if (!m.establishConnection(false))
            return false;
    }
    m.currentType = CONNECTION_PROXYLESS;
    return true;
}

void ConnectionManager::cleanup()
{
    if (!manager())
        return;
    ConnectionManager& m = *manager();
    m.releaseConnection();
    if (m.startType == CONNECTION_PROXY && m.currentType == CONNECTION_PROXYLESS) {
        m.cleanupProxylessConnection();
        m.toggleCarrierConnection(true);
    } else if (m.startType == CONNECTION_PROXYLESS && m.currentType == CONNECTION_PROXY) {
        m.toggleCarrierConnection(false);
        m.setupProxylessConnection();
    }
    manager().reset();
}

bool ConnectionManager::establishProxyConnection()
{
    if (!manager())
        return false;
    ConnectionManager& m = *manager();
    if (m.currentType != CONNECTION_PROXYLESS)
        return m.currentType == CONNECTION_PROXY;
    m.releaseConnection();
    if (!m.carrierDestination.empty()) {
        m.cleanupProxylessConnection();
        m.toggleCarrierConnection(true);
    }
    if (!m.establishConnection(true))
        return false;
    m.currentType = CONNECTION_PROXY;
    return true;
}

bool ConnectionManager::establishProxylessConnection()
{
    if (!manager())
        return false;
    ConnectionManager& m = *manager();
    if (m.currentType != CONNECTION_PROXY)
        return m.currentType == CONNECTION_PROXYLESS;
    m.releaseConnection();
    if (!m.ispDestination.empty()) {
        if (!m.carrierDestination.empty())
            m.toggleCarrierConnection(false);
        m.setupProxylessConnection();
    }
    if (!m.establishConnection(false))
        return false;
    m.currentType = CONNECTION_PROXYLESS;
    return true;
}

ConnectionType ConnectionManager::getCurrentConnectionType()
{
    return manager() ? manager()->currentType : CONNECTION_NONE;
}

int ConnectionManager::getNetworkGUIDs()
{
    // The carrier's proxy destination is a setting; an empty one matches nothing.
    std::string carrierName = PropertyManager::getBuiltInProperty(PropertyManager::CARRIER_DESTINATION);
    int found = 0;
    for (uint32_t i = 0;; ++i) {
        auto destination = plat::ConnectionService::enumDestinations(i);
        if (!destination)
            break;
        if (!carrierName.empty() && destination->description == carrierName) {
            carrierDestination = destination->guid;
            found |= FOUND_CARRIER;
        }
        if (destination->description == ISP_DESCRIPTION) {
            ispDestination = destination->guid;
            found |= FOUND_ISP;
        }
    }
    return found;
}

bool ConnectionManager::establishConnection(bool proxy)
{
    plat::ConnectionRequest request;
    request.size = 64;
    request.params = plat::CONNMGR_PARAM_GUIDDESTNET;
    request.flags = proxy ? plat::CONNMGR_FLAG_PROXY_HTTP : 0;
    request.priority = plat::CONNMGR_PRIORITY_USERINTERACTIVE;
    request.exclusive = false;
    request.disabled = false;
    request.destination = INTERNET_DESTINATION;
    uint32_t status = 0;
    return plat::ConnectionService::establishConnectionSync(request, connectionHandle, CONNECT_TIMEOUT_MS, status)
        && status == plat::CONNMGR_STATUS_CONNECTED;
}

void ConnectionManager::releaseConnection()
{
    if (connectionHandle)
        plat::ConnectionService::releaseConnection(connectionHandle, false);
    connectionHandle = nullptr;
}

bool ConnectionManager::setupProxylessConnection()
{
    if (ispDestination.empty())
        return false;
    auto provider = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, PROVIDER_KEY);
    if (!provider)
        return false;
    auto entry = provider->createSubKey("HTTP-" + ispDestination, true);
    if (!entry)
        return false;
    const std::pair<const char*, std::string> texts[] = {
        {"SrcId", ispDestination}, {"ConnectionGUID", plat::createGuidText()}, {"ExtraInfo", ""},
        {"Override", ""},          {"Username", ""},                          {"Proxy", ""},
    };
    bool written = true;
    for (const auto& [name, text] : texts)
        written = entry->setString(name, text) && written;
    written = entry->setDword("Enable", 1) && written;
    written = entry->setDword("Type", 0) && written;
    written = entry->setString("DestId", INTERNET_DESTINATION) && written;
    return written;
}

bool ConnectionManager::cleanupProxylessConnection()
{
    auto provider = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, PROVIDER_KEY);
    return !ispDestination.empty() && provider && provider->deleteSubKey("HTTP-" + ispDestination);
}

bool ConnectionManager::toggleCarrierConnection(bool enable)
{
    if (carrierDestination.empty())
        return false;
    auto entry = plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, entryPath(carrierDestination));
    return entry && entry->setDword("Enable", enable ? 1 : 0);
}
