#pragma once

#include <cstddef>

class ByteArray;
class Writer;

// The output primitives of the protocol writer, which fix the exact bytes: no XML declaration,
// a line feed and one space per nesting level before every start tag below the root, end tags
// directly after the content, attributes in double quotes, absent values left out. Texts are
// written with "&", "<", ">" and '"' escaped, so that no text can change the document's structure.
class AbstractMarshaller {
public:
    AbstractMarshaller(const AbstractMarshaller&) = delete;
    AbstractMarshaller& operator=(const AbstractMarshaller&) = delete;

protected:
    // The writer is used, not owned.
    explicit AbstractMarshaller(Writer* writer);

    void appendIndent();
    void appendStartTag(const char* name);
    void appendStartTagOpen(const char* name);
    void appendStartTagCloseContinue();
    void appendStartTagCloseEndTag();
    void appendEndTag(const char* name);
    void appendNilTag(const char* name);

    // Attributes are left out for a null text, 0 and false.
    void appendStringAttribute(const char* text, const char* name);
    // For values that need no escaping: numbers, "true" and type names.
    void appendStringAttributeNoQuote(const char* text, const char* name);
    void appendIntegerAttribute(int value, const char* name);
    void appendLongAttribute(long long value, const char* name);
    void appendBooleanAttribute(bool value, const char* name);

    // Escaped text, for attribute values and for character data; nothing for null.
    void appendQuotedString(const char* text);
    void appendString(const char* text);
    void appendByteArray(const ByteArray* bytes);

    // Elements holding one value; left out for null, 0 and false.
    void writeString(const char* text, const char* name);
    void writeInteger(int value, const char* name);
    void writeLong(long long value, const char* name);
    void writeBoolean(bool value, const char* name);
    void writeByteArray(const ByteArray* bytes, const char* name);

    void flush();
    void reset() { depth = 0; }

    int depth = 0;
    Writer* writer;

private:
    void appendRaw(const char* text);
    void appendEscaped(const char* text);
    void appendDecimalAttribute(long long value, const char* name);
    void writeDecimal(long long value, const char* name);
};
