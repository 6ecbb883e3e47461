#pragma once

class ByteArray;
class Writer;

// Writes the bytes as base64 (RFC 4648 alphabet) in lines of 76 characters separated by a
// single line feed; nothing for a null or empty array.
void base64encode(const ByteArray* bytes, Writer* writer);
// Decodes base64 text, skipping every character outside the alphabet (line feeds, spaces, "=");
// bits left over that make no full byte are dropped. A new array owned by the caller, empty for
// "", null for null.
[[nodiscard]] ByteArray* base64decode(const char* text);
