#include "AbstractMarshaller.h"

#include <algorithm>
#include <cstring>

#include "Base64.h"
#include "Writer.h"

namespace {

// Formats the value in decimal into the end of buffer; answers where the digits start.
char* formatDecimal(long long value, char (&buffer)[24])
{
    char* p = buffer + sizeof buffer;
    // Work on the magnitude as unsigned, so that the most negative value has no overflow.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--p = '-';
    }
    return p;
}

} // namespace

AbstractMarshaller::AbstractMarshaller(Writer* writer) : writer(writer) {}

void AbstractMarshaller::appendRaw(const char* text)
{
    writer->write(text, std::strlen(text));
}

void AbstractMarshaller::appendEscaped(const char* text)
{
    const char* run = text;
    for (const char* p = text;; ++p) {
        const char* entity;
        switch (*p) {
        case '\0':
            writer->write(run, static_cast<size_t>(p - run));
            return;
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        default:
            continue;
        }
        writer->write(run, static_cast<size_t>(p - run));
        appendRaw(entity);
        run = p + 1;
    }
}

void AbstractMarshaller::appendIndent()
{
    if (depth <= 0) {
        return;
    }
    static constexpr char line[] = "\n                                                                ";
    constexpr size_t chunk = sizeof line - 2;
    size_t left = static_cast<size_t>(depth);
    size_t n = std::min(left, chunk);
    writer->write(line, 1 + n);
    for (left -= n; left > 0; left -= n) {
        n = std::min(left, chunk);
        writer->write(line + 1, n);
    }
}

void AbstractMarshaller::appendStartTag(const char* name)
{
    appendStartTagOpen(name);
    writer->write('>');
}

void AbstractMarshaller::appendStartTagOpen(const char* name)
{
    appendIndent();
    writer->write('<');
    appendRaw(name);
    ++depth;
}

void AbstractMarshaller::appendStartTagCloseContinue()
{
    writer->write('>');
}

void AbstractMarshaller::appendStartTagCloseEndTag()
{
    --depth;
    writer->write("/>", 2);
}

void AbstractMarshaller::appendEndTag(const char* name)
{
    --depth;
    writer->write("</", 2);
    appendRaw(name);
    writer->write('>');
}

void AbstractMarshaller::appendNilTag(const char* name)
{
    appendIndent();
    writer->write('<');
    appendRaw(name);
    writer->write("/>", 2);
}

void AbstractMarshaller::appendStringAttribute(const char* text, const char* name)
{
    if (text == nullptr) {
        return;
    }
    writer->write(' ');
    appendRaw(name);
    writer->write("=\"", 2);
    appendQuotedString(text);
    writer->write('"');
}

void AbstractMarshaller::appendStringAttributeNoQuote(const char* text, const char* name)
{
    if (text == nullptr) {
        return;
    }
    writer->write(' ');
    appendRaw(name);
    writer->write("=\"", 2);
    appendRaw(text);
    writer->write('"');
}

void AbstractMarshaller::appendDecimalAttribute(long long value, const char* name)
{
    char buffer[24];
    const char* digits = formatDecimal(value, buffer);
    writer->write(' ');
    appendRaw(name);
    writer->write("=\"", 2);
    writer->write(digits, static_cast<size_t>(buffer + sizeof buffer - digits));
    writer->write('"');
}

void AbstractMarshaller::appendIntegerAttribute(int value, const char* name)
{
    if (value != 0) {
        appendDecimalAttribute(value, name);
    }
}

void AbstractMarshaller::appendLongAttribute(long long value, const char* name)
{
    if (value != 0) {
        appendDecimalAttribute(value, name);
    }
}

void AbstractMarshaller::appendBooleanAttribute(bool value, const char* name)
{
    if (value) {
        appendStringAttributeNoQuote("true", name);
    }
}

void AbstractMarshaller::appendQuotedString(const char* text)
{
    if (text != nullptr) {
        appendEscaped(text);
    }
}

void AbstractMarshaller::appendString(const char* text)
{
    if (text != nullptr) {
        appendEscaped(text);
    }
}

void AbstractMarshaller::appendByteArray(const ByteArray* bytes)
{
    base64encode(bytes, writer);
}

void AbstractMarshaller::writeString(const char* text, const char* name)
{
    if (text == nullptr) {
        return;
    }
    appendStartTag(name);
    appendString(text);
    appendEndTag(name);
}

void AbstractMarshaller::writeDecimal(long long value, const char* name)
{
    char buffer[24];
    const char* digits = formatDecimal(value, buffer);
    appendStartTag(name);
    writer->write(digits, static_cast<size_t>(buffer + sizeof buffer - digits));
    appendEndTag(name);
}

void AbstractMarshaller::writeInteger(int value, const char* name)
{
    if (value != 0) {
        writeDecimal(value, name);
    }
}

void AbstractMarshaller::writeLong(long long value, const char* name)
{
    if (value != 0) {
        writeDecimal(value, name);
    }
}

void AbstractMarshaller::writeBoolean(bool value, const char* name)
{
    if (value) {
        appendStartTag(name);
        appendRaw("true");
        appendEndTag(name);
    }
}

void AbstractMarshaller::writeByteArray(const ByteArray* bytes, const char* name)
{
    if (bytes == nullptr) {
        return;
    }
    appendStartTag(name);
    appendByteArray(bytes);
    appendEndTag(name);
}

void AbstractMarshaller::flush()
{
    writer->flush();
}
