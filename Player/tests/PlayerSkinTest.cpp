/*
 * Checks the skin file written while a player is created, and that the registry value naming the
 * skin is the same afterwards, whether creation worked or not. The fixture pins the time zone and
 * the clock, because the file carries its creation time and is compared with a stored copy. The
 * last test needs no device and calls PlayerSkin::fileText directly.
 */
#include "PlayerFixture.h"

#include "PlayerSkin.h"

#include "plat/FileSystem.h"
#include "plat/Registry.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps line endings as they are, which a byte-for-byte comparison needs. A file that
// cannot be opened reads as empty text.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PlayerSkinFile : PlayerFixture {
    void SetUp() override
    {
        PlayerFixture::SetUp();
        const char* zone = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer from getenv; nullopt
        // records that TZ was not set at all.
        savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
        clock.setEpochSeconds(1718456709); // 2024-06-15 13:05:09 UTC
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so without this later tests would run in
        // UTC.
        savedZone ? setenv("TZ", savedZone->c_str(), 1) : unsetenv("TZ");
        tzset();
        PlayerFixture::TearDown();
    }
    std::filesystem::path skinFile() const { return *plat::FileSystem::map(PlayerSkin::skinPath); }
    // Callers dereference the result unchecked, so the key itself must exist; the tests delete
    // only the value in it.
    static std::optional<plat::RegistryKey> skinKey()
    {
        return plat::RegistryKey::open(plat::RegistryRoot::LocalMachine, PlayerSkin::keyPath);
    }

    std::optional<std::string> savedZone;
};

TEST_F(PlayerSkinFile, IsWrittenByteForByteAndReplacesAStaleOne)
{
    std::filesystem::create_directories(skinFile().parent_path());
    std::ofstream(skinFile()) << std::string(3000, 'x'); // an earlier run's, longer
    // A value of the test's own shows that creation restores what it found and not a fixed
    // default.
    ASSERT_TRUE(skinKey()->setString(PlayerSkin::valueName, "\\Windows\\Skins\\Mine.skn"));
    ASSERT_NE(makePlayer(0, 26, 240, 180), nullptr);
    EXPECT_EQ(readFile(skinFile()), readFile(std::filesystem::path(ZORVETTA_SOURCE_DIR) / "Player/tests/golden/skin-240x180.skn"));
    EXPECT_EQ(skinKey()->getString(PlayerSkin::valueName), "\\Windows\\Skins\\Mine.skn"); // put back
    EXPECT_EQ(skinKey()->value(PlayerSkin::valueName)->type, plat::REG_SZ);
}

TEST_F(PlayerSkinFile, TheSkinValueMustBeThereAndNotTooLong)
{
    struct Case {
        const char* name;
        std::optional<std::string> value; // nothing: deleted
        bool made;
    };
    // The limit counts the closing zero at two bytes a character: 127 letters take 256 bytes and
    // pass, 128 take 258 and fail.
    const Case cases[] = {
        {"longest kept", std::string(127, 'a'), true},      // 256 bytes of wide text with its zero
        {"too long", std::string(128, 'a'), false},
        {"missing", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.value ? (void)skinKey()->setString(PlayerSkin::valueName, *c.value)
                : (void)skinKey()->deleteValue(PlayerSkin::valueName);
        EXPECT_EQ(makePlayer() != nullptr, c.made);
        EXPECT_EQ(skinKey()->getString(PlayerSkin::valueName), c.value); // never left changed
        // A failed creation is remembered by the engine, so each case needs a new one.
        player.reset();
        Player::cleanup();
    }
}

TEST_F(PlayerSkinFile, ASkinFileThatCannotBeWrittenFailsTheCreationAfterTheValueIsPutBack)
{
    std::filesystem::create_directories(skinFile()); // a folder where the file should be
    // The content keeps the folder from being removed by a plain, non-recursive delete.
    std::filesystem::create_directories(skinFile() / "held");
    auto before = skinKey()->getString(PlayerSkin::valueName);
    EXPECT_EQ(makePlayer(), nullptr);
    EXPECT_EQ(skinKey()->getString(PlayerSkin::valueName), before);
}

TEST(PlayerSkinText, FillsTheSizeAndTheVideoArea)
{
    plat::LocalTime t;
    t.year = 2025;
    t.month = 1;
    t.day = 2;
    t.hour = 3;
    t.minute = 4;
    t.second = 5;
    // The date is written month first, so 2 January gives 01/02/2025, and each field is padded to
    // two digits.
    std::string text = PlayerSkin::fileText(0, 0, 320, 240, t);
    EXPECT_NE(text.find("// Created: 01/02/2025    03:04:05\n"), std::string::npos);
    EXPECT_NE(text.find("    Dimensions  320, 240    96\n"), std::string::npos);
    EXPECT_NE(text.find("\n0,0,320,240\n\n"), std::string::npos);
    EXPECT_LE(text.size(), PlayerSkin::maxFileBytes);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

} // namespace
