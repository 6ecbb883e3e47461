#pragma once

#include "UpdateInfo.h"
#include "UpdateItem.h"

#include <cstdint>
#include <string>
#include <vector>

// The module-version check: compares the versions of the installed modules, kept under
// HKEY_LOCAL_MACHINE "Software\Torvan\Versions" (one key per module with the DWORD values "major",
// "minor" and "build"), with the "*.dll" files that the update server lists in "/www/torvan", and
// reports the newer ones. It downloads nothing. The server, its user name and its password are the
// settings UPDATEHOST ("host" or "host:port", port 21 by default), UPDATEUSER and UPDATEPASSWORD.
class Updater {
public:
    // The newer modules found by every full check of the run: a check adds to what earlier ones
    // found, nothing clears it.
    static std::vector<UpdateItem> items;

    // The registered version of a module key; all three 0 and false when the key or a value is
    // missing, or the key is null, empty or names more than one level.
    static bool getVersion(const wchar_t* module, uint32_t& major, uint32_t& minor, uint32_t& build);
    // Registers a version (the key is made when missing); false as for getVersion, or when a value
    // cannot be written.
    static bool setVersion(const wchar_t* module, uint32_t major, uint32_t minor, uint32_t build);

    // Lists the server's module files. A file is newer unless its module has a registered version
    // whose major, minor and build are each at least the file's. In check-only mode the first newer
    // file ends the listing and adds nothing; otherwise every newer file is added to items. Then
    // the callback (when given) is called once for each item held, in check-only mode too. True
    // when this listing found a newer module; false when it found none or the server could not be
    // listed.
    static bool update(bool checkOnly, void (*callback)(UpdateInfo*));

    // A server file name "<name>_v_<major>_<minor>_<build>.<extension>" split into the module key
    // ("<name><extension>") and the version; false for any other form.
    static bool parseFileName(const std::string& fileName, std::string& moduleKey, uint32_t& major,
                              uint32_t& minor, uint32_t& build);
};
