#pragma once

#include <cstddef>
#include <cstring>

#include "ByteCopy.h"
#include "XmlName.h"

class ByteArray;
class Writer;

// The output primitives of the protocol writer, which fix the exact bytes: no XML declaration,
// a line feed and one space per nesting level before every start tag below the root, end tags
// directly after the content, attributes in double quotes, absent values left out. Texts are
// written with "&", "<", ">" and '"' escaped, so that no text can change the document's structure.
// The bytes are written in place into the writer's storage where the writer lends it, otherwise
// gathered in a buffer of the marshaller's own that reaches the writer in large blocks; the last
// of them is handed over at flush. The steps that write names are defined here, so that where
// they are called with a name known when the program is compiled, its copies are fixed moves.
class AbstractMarshaller {
public:
    AbstractMarshaller(const AbstractMarshaller&) = delete;
    AbstractMarshaller& operator=(const AbstractMarshaller&) = delete;

protected:
    // The writer is used, not owned.
    explicit AbstractMarshaller(Writer* writer);

    void appendIndent();
    [[gnu::always_inline]] void appendStartTag(XmlName name)
    {
        char* p = openTag(name, 0);
        *p = '>';
        cursor = p + 1;
    }
    [[gnu::always_inline]] void appendStartTagOpen(XmlName name) { cursor = openTag(name, 0); }
    void appendStartTagCloseContinue();
    void appendStartTagCloseEndTag();
    [[gnu::always_inline]] void appendEndTag(XmlName name)
    {
        --depth;
        cursor = putEndTag(room(name.length + 3), name);
    }
    void appendNilTag(XmlName name);

    // Attributes are left out for a null text, 0 and false.
    [[gnu::always_inline]] void appendStringAttribute(const char* text, XmlName name)
    {
        if (text != nullptr) {
            appendAttributeOpen(name);
            appendEscaped(text);
            putByte('"');
        }
    }
    // For values that need no escaping: numbers, "true" and type names.
    void appendStringAttributeNoQuote(const char* text, XmlName name);
    [[gnu::always_inline]] void appendIntegerAttribute(int value, XmlName name)
    {
        if (value != 0) {
            appendDecimalAttribute(value, name);
        }
    }
    [[gnu::always_inline]] void appendLongAttribute(long long value, XmlName name)
    {
        if (value != 0) {
            appendDecimalAttribute(value, name);
        }
    }
    void appendBooleanAttribute(bool value, XmlName name);

    // Escaped text, for attribute values and for character data; nothing for null.
    void appendQuotedString(const char* text);
    void appendString(const char* text);
    void appendByteArray(const ByteArray* bytes);

    // Elements holding one value; left out for null, 0 and false.
    [[gnu::always_inline]] void writeString(const char* text, XmlName name)
    {
        if (text != nullptr) {
            appendStartTag(name);
            appendEscaped(text);
            appendEndTag(name);
        }
    }
    [[gnu::always_inline]] void writeInteger(int value, XmlName name)
    {
        if (value != 0) {
            writeDecimal(value, name);
        }
    }
    [[gnu::always_inline]] void writeLong(long long value, XmlName name)
    {
        if (value != 0) {
            writeDecimal(value, name);
        }
    }
    void writeBoolean(bool value, XmlName name);
    void writeByteArray(const ByteArray* bytes, XmlName name);

    // Hands everything gathered to the writer, then flushes the writer.
    void flush();
    void reset() { depth = 0; }

    int depth = 0;
    Writer* writer;

private:
    static constexpr size_t BufferSize = 16384;
    // The most bytes a decimal number takes: a sign and 19 or 20 digits.
    static constexpr size_t DecimalSize = 21;
    // The line feed before a start tag and up to 31 spaces of indentation, written with one copy
    // of a fixed size of which only the indentation due is kept.
    static constexpr char indentLine[] = "\n                               ";
    static constexpr size_t IndentWidth = sizeof indentLine - 1;

    // Room for n more bytes at the cursor, which it answers; n is at most BufferSize / 2, so that
    // every step writes its fixed parts with one check of the room.
    [[gnu::always_inline]] char* room(size_t n)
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
    [[gnu::always_inline]] void appendDecimalAttribute(long long value, XmlName name)
    {
        char* p = room(name.length + 4 + DecimalSize);
        *p = ' ';
        p = copyBytes(p + 1, name.text, name.length);
        std::memcpy(p, "=\"", 2);
        p = putDecimal(p + 2, value);
        *p = '"';
        cursor = p + 1;
    }
    [[gnu::always_inline]] void writeDecimal(long long value, XmlName name)
    {
        // The whole element in one room.
        char* p = openTag(name, DecimalSize + name.length + 3);
        *p = '>';
        --depth;
        p = putDecimal(p + 1, value);
        cursor = putEndTag(p, name);
    }
    // The line feed and indentation where they are due, then "<" and the name; answers the end,
    // with room for 1 + after more bytes there.
    [[gnu::always_inline]] char* openTag(XmlName name, size_t after)
    {
        char* p = nullptr;
        if (depth > 0 && depth < static_cast<int>(IndentWidth)) {
            // The usual case, with the indentation and the tag in one room.
            p = room(IndentWidth + name.length + 2 + after);
            std::memcpy(p, indentLine, IndentWidth);
            p += 1 + depth;
        } else {
            appendIndent();
            p = room(name.length + 2 + after);
        }
        ++depth;
        *p = '<';
        return copyBytes(p + 1, name.text, name.length);
    }
    // A space, the name and '="'.
    [[gnu::always_inline]] void appendAttributeOpen(XmlName name)
    {
        char* p = room(name.length + 3);
        *p = ' ';
        p = copyBytes(p + 1, name.text, name.length);
        std::memcpy(p, "=\"", 2);
        cursor = p + 2;
    }
    // Writes "</name>" at out, which has room for it; answers its end.
    [[gnu::always_inline]] static char* putEndTag(char* out, XmlName name)
    {
        std::memcpy(out, "</", 2);
        char* p = copyBytes(out + 2, name.text, name.length);
        *p = '>';
        return p + 1;
    }
    // Writes the value in decimal at out, which has DecimalSize bytes of room; answers the end.
    static char* putDecimal(char* out, long long value);
    [[gnu::always_inline]] void putByte(char c)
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
