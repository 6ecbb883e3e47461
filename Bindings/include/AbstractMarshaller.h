#pragma once

#include <cstddef>

#include "XmlName.h"

class ByteArray;
class Writer;

// The output primitives of the protocol writer, which fix the exact bytes: no XML declaration,
// a line feed and one space per nesting level before every start tag below the root, end tags
// directly after the content, attributes in double quotes, absent values left out. Texts are
// written with "&", "<", ">" and '"' escaped, so that no text can change the document's structure.
// The bytes are written in place into the writer's storage where the writer lends it, otherwise
// gathered in a buffer of the marshaller's own that reaches the writer in large blocks; the last
// of them is handed over at flush.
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

    // Room for n more bytes at the cursor, which it answers; n is at most BufferSize / 2, so that
    // every step writes its fixed parts with one check of the room.
    char* room(size_t n)
    {
        if (static_cast<size_t>(limit - cursor) < n) {
            makeRoom(n);
        }
        return cursor;
    }
    // Hands over what was written and takes new room: the writer's own where it lends it, which
    // saves copying every byte from a buffer to the writer, otherwise the buffer.
    void makeRoom(size_t n);
    // Hands the bytes written since the room was taken to the writer, and gives the room back.
    void drain();
    void put(const char* bytes, size_t n);
    void putLarge(const char* bytes, size_t n);
    void appendRaw(const char* text);
    void appendEscaped(const char* text);
    // The same, run by run, with loads that stay inside the pages the text touches.
    void appendEscapedNearPageEnd(const char* text);
    void appendDecimalAttribute(long long value, XmlName name);
    void writeDecimal(long long value, XmlName name);
    // The line feed and indentation where they are due, then "<" and the name; answers the end,
    // with room for 1 + after more bytes there.
    char* openTag(XmlName name, size_t after);
    // A space, the name and '="'.
    void appendAttributeOpen(XmlName name);
    void putByte(char c)
    {
        char* out = room(1);
        *out = c;
        cursor = out + 1;
    }

    // The room: [start, cursor) is written, [cursor, limit) free. All null while none is taken.
    char* start = nullptr;
    char* cursor = nullptr;
    char* limit = nullptr;
    // Whether the room is the writer's.
    bool lent = false;
    char buffer[BufferSize];
};
