/*
 * Checks where a setting's value comes from and how long it lasts, against a registry store under
 * a test device root. Starting the property manager merges built-in values, stored values and
 * overrides, and later changes go both to memory and to the store. Each test starts the phone
 * manager first, because one setting is taken from the phone. One test runs this same program as a
 * child process to prove that settings pass between processes through the store.
 */
#include "PhoneManager.h"
#include "PropertyManager.h"

#include "DeviceRoot.h"

#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using plat::RegistryKey;
using plat::RegistryRoot;

const std::string PHONE = plat::DeviceProfile{}.phoneNumber;

// Started as a child with ZORVETTA_SETTINGS_WRITER set to a device root, the process writes three
// settings there and ends.
[[maybe_unused]] const bool settingsWriter = [] {
    // This initializer runs before main(). In an ordinary test run the variable is not set and the
    // tests go on, while the child does its writing here and never reaches them.
    const char* root = std::getenv("ZORVETTA_SETTINGS_WRITER");
    if (!root)
        return false;
    plat::FileSystem::setRoot(root);
    plat::Registry::load(plat::Registry::defaultStoreFile());
    bool ok = PhoneManager::init() && PropertyManager::init() && PropertyManager::setProperty("UID", "user-77")
           && PropertyManager::setProperty("FTR", "1") && PropertyManager::setProperty("Volume", "35");
    // Ends the process at once, without running tests or destructors. The exit status tells the
    // waiting parent whether each step worked.
    _exit(ok ? 0 : 1);
}();

class SettingsTest : public DeviceRoot {
protected:
    void SetUp() override
    {
        DeviceRoot::SetUp();
        ASSERT_TRUE(PhoneManager::init());
    }
    // Shuts down in the reverse order of the start, with the device root last.
    void TearDown() override
    {
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        DeviceRoot::TearDown();
    }

    static void write(const char* key, const std::string& name, const std::string& value)
    {
        ASSERT_TRUE(RegistryKey::create(RegistryRoot::CurrentUser, key)->setString(name, value));
    }
    // Removes the settings key together with the override key below it, so that no row sees values
    // from an earlier one. The result is ignored because there may be nothing to delete yet.
    static void clearSettingsKeys()
    {
        (void)RegistryKey::open(RegistryRoot::CurrentUser, "")->deleteSubKey("Software\\Zorvetta");
    }
};

// One row of the precedence table. An empty optional means that the value is not written at all,
// which differs from storing an empty text.
struct Layer {
    const char* name;
    std::optional<std::string> stored;   // under "Software\Zorvetta"
    std::optional<std::string> override; // under "Software\Zorvetta\override"
    std::string expected;
};

TEST_F(SettingsTest, BuiltInStoredAndOverrideLayersTakePrecedenceInTurn)
{
    // A name with a built-in value ignores the store and gives way only to an override. A name
    // without one, such as Volume, works the other way round: with 80 stored and 10 as override,
    // the result is 80.
    const Layer cases[] = {
        {"HOST", std::nullopt, std::nullopt, "localhost:33443"},
        {"HOST", "evil.example:1", std::nullopt, "localhost:33443"}, // a stored value never replaces a built-in one
        {"HOST", "evil.example:1", "test.example:8443", "test.example:8443"},
        {"VID", std::nullopt, "OTHER-VID", "OTHER-VID"},
        {"DEVICE", std::nullopt, std::nullopt, "WM6Device"},
        {"IPK", std::nullopt, std::nullopt, ""},
        {"IPK", std::nullopt, "PKG-1", "PKG-1"},
        {"RELEASEID", "r0", std::nullopt, "winmo-zv1.5-00511"},
        {"VERSION", std::nullopt, "2.0.0", "2.0.0"},
        {"DIGESTKEY", "guessed", std::nullopt, "OQKJLxc82FnhCHKY1Sa5YoqSExLFEkVhsElJOZp5B84igzG85NV7xw0eqKpGs3E1"},
        {"CUSTOMERCARE", std::nullopt, std::nullopt, "1-800-555-0142"},
        {"CUSTOMERCARE", std::nullopt, "611", "611"},
        {"CARRIERWEBSITE", "elsewhere.example", std::nullopt, "www.pellix.example"},
        {"FTR", "1", std::nullopt, "1"},
        {"FTR", "1", "0", "1"},      // no built-in value: the override does not apply
        {"FTR", std::nullopt, "1", ""},
        {"VUID", "999", "888", PHONE}, // fixed from the phone
        {"UID", "user-1", std::nullopt, "user-1"},
        {"UID", std::nullopt, std::nullopt, ""},
        {"Volume", "80", "10", "80"},
    };
    for (const auto& c : cases) {
        clearSettingsKeys();
        if (c.stored)
            write("Software\\Zorvetta", c.name, *c.stored);
        if (c.override)
            write("Software\\Zorvetta\\override", c.name, *c.override);
        ASSERT_TRUE(PropertyManager::init());
        EXPECT_EQ(PropertyManager::getProperty(c.name), c.expected)
            << c.name << " stored " << c.stored.value_or("-") << " override " << c.override.value_or("-");
        // A second init() is refused while the manager is running, so each row has to shut it down
        // before the next can load its own keys.
        PropertyManager::cleanup();
    }
}

TEST_F(SettingsTest, StoredValuesBeyondTheReadLimitsAreSkipped)
{
    // Each limit is tested from both sides: names of up to 127 characters and texts of up to 63
    // are read, and one character more makes the value disappear.
    write("Software\\Zorvetta", std::string(127, 'n'), "kept");
    write("Software\\Zorvetta", std::string(128, 'n'), "skipped");
    write("Software\\Zorvetta", "Text63", std::string(63, 't'));
    write("Software\\Zorvetta", "Text64", std::string(64, 't'));
    // The length is given explicitly because the literal would otherwise end at its zero and the
    // last two letters would not be stored.
    write("Software\\Zorvetta", "Zeroed", std::string("ab\0cd", 5));
    ASSERT_TRUE(RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta")->setDword("Number", 5));
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_EQ(PropertyManager::getProperty(std::string(127, 'n')), "kept");
    EXPECT_EQ(PropertyManager::getProperty(std::string(128, 'n')), "");
    EXPECT_EQ(PropertyManager::getProperty("Text63"), std::string(63, 't'));
    EXPECT_EQ(PropertyManager::getProperty("Text64"), "");
    EXPECT_EQ(PropertyManager::getProperty("Zeroed"), "ab"); // a text ends at its zero
    // A number is not converted to text, so the property stays unset.
    EXPECT_EQ(PropertyManager::getProperty("Number"), "");
}

TEST_F(SettingsTest, SetPropertyChangesTheRunAndWritesALastingKey)
{
    EXPECT_EQ(PropertyManager::getProperty("FTR"), ""); // before init
    // Without a running manager a change is refused, not kept for later.
    EXPECT_FALSE(PropertyManager::setProperty("FTR", "1"));
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_FALSE(PropertyManager::init());
    EXPECT_EQ(PropertyManager::getProperty("NeverSet"), "");
    ASSERT_TRUE(PropertyManager::setProperty("FTR", "0"));
    EXPECT_EQ(PropertyManager::getProperty("FTR"), "0");
    ASSERT_TRUE(PropertyManager::setProperty("HOST", "moved.example:33443"));
    // For the current run, a value set by the program outranks even a built-in one.
    EXPECT_EQ(PropertyManager::getProperty("HOST"), "moved.example:33443");

    auto key = RegistryKey::open(RegistryRoot::CurrentUser, "Software\\Zorvetta");
    ASSERT_TRUE(key);
    // A volatile key would be gone after the restart below, and FTR with it.
    EXPECT_FALSE(key->isVolatile());
    EXPECT_EQ(key->getString("HOST"), "moved.example:33443");

    // The next run reads the stored HOST but keeps the built-in endpoint.
    PropertyManager::cleanup();
    restart();
    ASSERT_TRUE(PropertyManager::init());
    EXPECT_EQ(PropertyManager::getProperty("HOST"), "localhost:33443");
    // FTR has no built-in value, so the stored one comes back after the restart.
    EXPECT_EQ(PropertyManager::getProperty("FTR"), "0");
}

TEST_F(SettingsTest, SettingsWrittenByOneProcessAreReadByTheNext)
{
    std::string rootEnv = "ZORVETTA_SETTINGS_WRITER=" + root.string();
    std::vector<char*> env;
    // Copies the pointers of the current environment and adds one entry, so the child otherwise
    // runs under the same conditions. The added text belongs to rootEnv, which must stay alive
    // until the child is started.
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(rootEnv.data());
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t child;
    // This path leads to the running test program itself, so the child executes the initializer at
    // the top.
    ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended normally, so that is tested first.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    restart(); // this process reads the store afresh, as if it had just started
    ASSERT_TRUE(PropertyManager::init());
    // None of the three names has a built-in value, which would hide what the child stored.
    EXPECT_EQ(PropertyManager::getProperty("UID"), "user-77");
    EXPECT_EQ(PropertyManager::getProperty("FTR"), "1");
    EXPECT_EQ(PropertyManager::getProperty("Volume"), "35");
}

TEST_F(SettingsTest, AFailedWriteKeepsTheValueForTheRun)
{
    ASSERT_TRUE(PropertyManager::init());
    // The temporary stream closes at the end of the statement and leaves an ordinary file. No
    // directory can be made under that name, so the store below it cannot be written.
    std::ofstream(root / "blocker") << "x";
    plat::Registry::load(root / "blocker" / "registry.db"); // a store that cannot be made
    // The false result refers to the store alone: the new value is already in memory and stays
    // valid for this run.
    EXPECT_FALSE(PropertyManager::setProperty("Volume", "60"));
    EXPECT_EQ(PropertyManager::getProperty("Volume"), "60");
}

} // namespace
