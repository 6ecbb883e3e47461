/*
 * Checks SHA-1, HMAC-SHA1, Base64 and the device id against fixed expected values. The plain tests
 * call the hash functions or Utils directly, need no device and compare digests as lower-case hex
 * text. The tests on DigestKey need a registry and a simulated phone, because the secret is a
 * PropertyManager setting. Each of them arranges the registry first and calls
 * PropertyManager::init afterwards, so the order of those steps decides which key is used.
 */
#include "PhoneManager.h"
#include "PropertyManager.h"
#include "Sha1Context.h"
#include "Utils.h"

#include "DeviceRoot.h"
#include "plat/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes two digits per byte, high half first, so 0x0A becomes "0a" and a 20-byte digest always
// gives 40 characters.
std::string hex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 0xF];
    }
    return s;
}

// Feeds the message in pieces of chunk bytes and cuts the last one to what remains: 64 bytes in
// chunks of 63 go in as 63 and 1. chunk must not be zero, or the loop would never advance. An
// empty message makes no sha1Input call, so its digest comes from the reset context alone.
std::string sha1Of(const std::string& message, size_t chunk)
{
    Sha1Context c;
    sha1Reset(c);
    for (size_t i = 0; i < message.size(); i += chunk)
        sha1Input(c, reinterpret_cast<const uint8_t*>(message.data()) + i,
                  static_cast<long>(std::min(chunk, message.size() - i)));
    uint8_t out[SHA1_DIGEST_SIZE];
    sha1Result(c, out);
    return hex(out, sizeof out);
}

// The published test vectors of the Secure Hash Standard, and the block-boundary lengths.
TEST(Sha1, GivesTheStandardDigestsWhateverTheInputChunks)
{
    // SHA-1 padding adds at least nine bytes, one marker and eight of length. 55 bytes therefore
    // still fit one 64-byte block (55 + 9 = 64), while 56 spill into a second.
    const std::pair<std::string, const char*> vectors[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    };
    // Chunks of 63 drift across the block boundary and chunks of 64 match it. size() + 1 gives the
    // whole message in one call and stays above zero for the empty one.
    for (const auto& [message, digest] : vectors)
        for (size_t chunk : {size_t{1}, size_t{63}, size_t{64}, message.size() + 1})
            EXPECT_EQ(sha1Of(message, chunk), digest) << message.size() << " bytes in chunks of " << chunk;
}

TEST(Sha1, NonPositiveLengthsFeedNothing)
{
    Sha1Context c;
    sha1Reset(c);
    const uint8_t bytes[] = {'a', 'b', 'c'};
    // Neither call may change the context, so the digest at the end must be that of "abc" alone.
    sha1Input(c, bytes, 0);
    sha1Input(c, bytes, -5);
    sha1Input(c, bytes, 3);
    uint8_t out[SHA1_DIGEST_SIZE];
    sha1Result(c, out);
    EXPECT_EQ(hex(out, sizeof out), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Sha1, UtilsGivesUpperCaseHexOrRawBytesWithoutATerminator)
{
    char out[42];
    // The '#' fill shows how far a call wrote. No terminator follows the 40 digits or the 20 raw
    // bytes, so a caller has to take the result by length.
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(Utils::SHA1("abc", out, true));
    EXPECT_EQ(std::string(out, 40), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(out[40], '#');

    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(Utils::SHA1("abc", out, false));
    EXPECT_EQ(hex(reinterpret_cast<uint8_t*>(out), 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(out[20], '#');

    // Empty text, null text and a null buffer are refused, and the buffer keeps its fill.
    std::memset(out, '#', sizeof out);
    EXPECT_FALSE(Utils::SHA1("", out, true));
    EXPECT_FALSE(Utils::SHA1(nullptr, out, true));
    EXPECT_FALSE(Utils::SHA1("abc", nullptr, true));
    EXPECT_EQ(out[0], '#');
}

// Expected values computed with: printf %s MESSAGE | openssl dgst -sha1 -hmac KEY
TEST(HmacSha1, MatchesOpensslForKeysOfEveryLength)
{
    // Exactly 64 characters, the SHA-1 block size, so HMAC uses this key as it is. The 3-byte key
    // is padded with zeros and the 100-byte key is hashed down to 20 bytes first.
    const std::string key64 = "zorvetta-test-key-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    const struct {
        std::string key, message;
        const char* mac;
    } cases[] = {
        {key64, "15555550100", "f94137a9d2b15a40df26436210861657fa40efec"},
        {key64, "", "1df7c0623b0b84fc88e9de1a27ca2f43f29d6715"},
        {"key", "The quick brown fox jumps over the lazy dog", "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9"},
        {std::string(100, 'L'), "what do ya want for nothing?", "b419b99291b3b8342581dcb440b67c71c3a2320a"},
    };
    for (const auto& c : cases) {
        uint8_t out[SHA1_DIGEST_SIZE];
        hmacSha1(reinterpret_cast<const uint8_t*>(c.key.data()), c.key.size(),
                 reinterpret_cast<const uint8_t*>(c.message.data()), c.message.size(), out);
        EXPECT_EQ(hex(out, sizeof out), c.mac) << c.key.size() << "-byte key, message '" << c.message << "'";
    }
}

TEST(Base64, EncodesWithPaddingAndBreaksLongLines)
{
    // "xxx" encodes to "eHh4", so 57 bytes are 19 groups of 4 characters, which makes 76.
    std::string oneFullLine;
    while (oneFullLine.size() < 76)
        oneFullLine += "eHh4";
    // The bytes are std::string so that a case can hold a zero byte; FF FE 00 is built with its
    // length, since a plain literal would end at the zero.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\xFF\xFE\x00", 3), "//4A"},
        {std::string(57, 'x'), oneFullLine}, // exactly 76 characters: no break
    };
    for (const auto& c : cases) {
        const std::string& expected = c.text;
        char out[200];
        const char* shared = Utils::base64Encode(out, reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                                 static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::string(out), expected);
        EXPECT_STREQ(shared, out);
    }
    // 58 bytes need a second line.
    std::string bytes(58, 'x');
    char out[200];
    Utils::base64Encode(out, reinterpret_cast<const unsigned char*>(bytes.data()), 58);
    std::string text = out;
    // The first 57 bytes fill the line of 76, then come CR LF and the last byte as "eA==". The
    // break appears only when more text follows it.
    ASSERT_EQ(text.size(), 76u + 2 + 4);
    EXPECT_EQ(text.substr(76, 2), "\r\n");
    EXPECT_EQ(text.substr(78), "eA==");
}

// PhoneManager starts once the registry is loaded, and cleanup runs in reverse before the root is
// removed. PropertyManager::init is left to each test, which may want to write an override first.
class DigestKey : public DeviceRoot {
protected:
    void SetUp() override
    {
        DeviceRoot::SetUp();
        ASSERT_TRUE(PhoneManager::init());
    }
    void TearDown() override
    {
        PropertyManager::cleanup();
        PhoneManager::cleanup();
        DeviceRoot::TearDown();
    }
};

TEST_F(DigestKey, HmacUsesTheDigestKeySettingAndGivesTwentyEightCharacters)
{
    // The test's own key, through the override key as any deployment would set it.
    ASSERT_TRUE(plat::RegistryKey::create(plat::RegistryRoot::CurrentUser, "Software\\Zorvetta\\override")
                    ->setString("DIGESTKEY", "zorvetta-test-key-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ"));
    ASSERT_TRUE(PropertyManager::init());
    char out[40];
    std::memset(out, '#', sizeof out);
    // 11 is the length of the number without its terminator.
    Utils::HMAC_SHA1("15555550100", 11, out);
    EXPECT_STREQ(out, "+UE3qdKxWkDfJkNiEIYWV/pA7+w=");
    // 20 bytes are six groups of three and two left over, so Base64 gives 7 * 4 = 28 characters.
    // The terminator is at index 28 and index 29 must be untouched.
    EXPECT_EQ(out[29], '#');

    // The built-in key when nothing overrides it (printf 15555550100 | openssl dgst -sha1 -hmac KEY -binary | base64).
    PropertyManager::cleanup();
    ASSERT_TRUE(plat::RegistryKey::open(plat::RegistryRoot::CurrentUser, "")->deleteSubKey("Software\\Zorvetta\\override"));
    ASSERT_TRUE(PropertyManager::init());
    // Only the length is checked here; the code computed below depends on the content.
    EXPECT_EQ(PropertyManager::getProperty("DIGESTKEY").size(), 64u);
    Utils::HMAC_SHA1("15555550100", 11, out);
    EXPECT_STREQ(out, "f9zBp38YUKORjyE4/LMlrKTWHx4=");
}

TEST_F(DigestKey, DeviceIdUsesTheFirstTwelveBytesOfTheKey)
{
    ASSERT_TRUE(PropertyManager::init());
    // The caller owns the returned array and frees it with delete[].
    std::unique_ptr<unsigned char[]> id(Utils::generateDeviceUniqueID());
    ASSERT_TRUE(id);
    auto expected = plat::DeviceIdentity::uniqueId(PropertyManager::getProperty("DIGESTKEY").substr(0, 12), 1);
    ASSERT_TRUE(expected);
    // The id is 20 raw bytes without a terminator, hence memcmp and not a string comparison.
    EXPECT_EQ(std::memcmp(id.get(), expected->data(), 20), 0);
    plat::SimulatedDevice::setFailure(plat::DeviceStep::UniqueId);
    EXPECT_EQ(Utils::generateDeviceUniqueID(), nullptr);
}

} // namespace
