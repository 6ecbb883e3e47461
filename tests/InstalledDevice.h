#pragma once

#include "plat/FileSystem.h"
#include "plat/Registry.h"

#include <filesystem>
#include <map>
#include <string>

// A device root as the installer leaves it for the zorvetta program started as a child process:
// a fresh settings store with the first run not over, told which service to use.
namespace InstalledDevice {

// Lets go of the settings store, so that the child may open it; scratch is a store of the
// caller's own.
inline void release(const std::filesystem::path& scratch) { (void)plat::Registry::load(scratch); }

// Makes the root afresh: FTR "1" and the settings given under the client's key, HOST (the
// service's "host:port") under its override key. False when the store cannot be made or written.
inline bool install(const std::filesystem::path& root, const std::string& host,
                    const std::map<std::string, std::string>& settings, const std::filesystem::path& scratch)
{
    std::filesystem::remove_all(root);
    plat::FileSystem::setRoot(root);
    bool ok = plat::Registry::load(plat::Registry::defaultStoreFile()).result == plat::Registry::LoadResult::Created;
    auto app = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta");
    ok = ok && app && app->setString("FTR", "1");
    for (const auto& [name, value] : settings)
        ok = ok && app->setString(name, value);
    auto override = plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta\\override");
    ok = ok && override && override->setString("HOST", host);
    release(scratch);
    return ok;
}

} // namespace InstalledDevice
