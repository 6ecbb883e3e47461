#pragma once

#include <cstddef>
#include <cstring>

#include "XmlName.h"

class ByteArray;
class Writer;

// The output primitives of the protocol writer, which fix the exact bytes: no XML declaration,
// a line feed and one space per nesting level before every start tag below the root, end tags
// directly after the content, attributes in double quotes, absent values left out. Texts are
// written with "&", "<", ">" and '"' escaped, so that no text can change the document's structure.
// The bytes are gathered in a buffer of the marshaller's own and reach the writer in large blocks,
// the last of them at flush.
class AbstractMarshaller {
public:
    AbstractMarshaller(const AbstractMarshaller&) = delete;
    AbstractMarshaller& operator=(const AbstractMarshaller&) = delete;

protected:
    // The writer is used, not owned.
    explicit AbstractMarshaller(Writer* writer);

    void appendIndent();
    void appendStartTag(XmlName name);
    void appendStartTagOpen(XmlName name);
    void appendStartTagCloseContinue();
    void appendStartTagCloseEndTag();
    void appendEndTag(XmlName name);
    void appendNilTag(XmlName name);

    // Attributes are left out for a null text, 0 and false.
    void appendStringAttribute(const char* text, XmlName name);
    // For values that need no escaping: numbers, "true" and type names.
    void appendStringAttributeNoQuote(const char* text, XmlName name);
    void appendIntegerAttribute(int value, XmlName name);
    void appendLongAttribute(long long value, XmlName name);
    void appendBooleanAttribute(bool value, XmlName name);

    // Escaped text, for attribute values and for character data; nothing for null.
    void appendQuotedString(const char* text);
    void appendString(const char* text);
    void appendByteArray(const ByteArray* bytes);

    // Elements holding one value; left out for null, 0 and false.
    void writeString(const char* text, XmlName name);
    void writeInteger(int value, XmlName name);
    void writeLong(long long value, XmlName name);
    void writeBoolean(bool value, XmlName name);
    void writeByteArray(const ByteArray* bytes, XmlName name);

    // Hands everything gathered to the writer, then flushes the writer.
    void flush();
    void reset() { depth = 0; }

    int depth = 0;
    Writer* writer;

private:
    static constexpr size_t BufferSize = 16384;

    void put(char c)
    {
        if (used == BufferSize) {
            drain();
        }
        buffer[used++] = c;
    }
    void put(const char* bytes, size_t n)
    {
        if (n > BufferSize - used) {
            putLarge(bytes, n);
            return;
        }
        char* out = buffer + used;
        used += n;
        if (n > 16) {
            std::memcpy(out, bytes, n);
        } else {
            copyShort(out, bytes, n);
        }
    }
    // Copies up to 16 bytes without a library call: names, indents and short runs of text are
    // most of what is written.
    static void copyShort(char* out, const char* in, size_t n)
    {
        if (n >= 8) {
            copyWord<8>(out, in);
            copyWord<8>(out + n - 8, in + n - 8);
        } else if (n >= 4) {
            copyWord<4>(out, in);
            copyWord<4>(out + n - 4, in + n - 4);
        } else if (n > 0) {
            out[0] = in[0];
            out[n / 2] = in[n / 2];
            out[n - 1] = in[n - 1];
        }
    }
    template <size_t Width>
    static void copyWord(char* out, const char* in)
    {
        char word[Width];
        std::memcpy(word, in, Width);
        std::memcpy(out, word, Width);
    }
    void putLarge(const char* bytes, size_t n);
    // Hands the gathered bytes to the writer.
    void drain();
    void putName(XmlName name);
    void appendRaw(const char* text);
    void appendEscaped(const char* text);
    void appendDecimalAttribute(long long value, XmlName name);
    void writeDecimal(long long value, XmlName name);

    size_t used = 0;
    char buffer[BufferSize];
};
