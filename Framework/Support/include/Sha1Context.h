#pragma once

#include <cstddef>
#include <cstdint>

// The running state of a SHA-1 computation (FIPS 180-1).
struct Sha1Context {
    uint32_t h[5] = {};
    uint64_t byteCount = 0;
    uint8_t block[64] = {};
};

inline constexpr size_t SHA1_DIGEST_SIZE = 20;
inline constexpr size_t SHA1_BLOCK_SIZE = 64;

void sha1Reset(Sha1Context& context);
// Feeds bytes; nothing for a length of 0 or less.
void sha1Input(Sha1Context& context, const uint8_t* bytes, long length);
// The compression function on one 64-byte block.
void sha1ProcessBlock(Sha1Context& context, const uint8_t* block);
// Pads the message and writes the 20-byte digest, most significant byte of each word first.
void sha1Result(Sha1Context& context, uint8_t* out);

// HMAC-SHA1 (RFC 2104, 64-byte block) of the message under the key: 20 bytes into out. A key
// longer than a block is hashed first; a shorter one is padded with zero bytes.
void hmacSha1(const uint8_t* key, size_t keyLength, const uint8_t* message, size_t length, uint8_t* out);
