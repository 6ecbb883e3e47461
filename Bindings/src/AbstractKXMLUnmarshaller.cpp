#include "AbstractKXMLUnmarshaller.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Base64.h"
#include "ByteArray.h"
#include "ParseEvent.h"

namespace {

constexpr char parseErrorText[] = "parse error";

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Converts as atol does (leading white space, a sign, then digits up to the first other
// character; no digits gives 0), clamped to [low, high].
long long parseDecimal(const char* text, long long low, long long high)
{
    if (text == nullptr) {
        return 0;
    }
    while (isSpace(*text)) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    // Accumulate the magnitude up to the limit on its side, then stop growing.
    const unsigned long long limit = negative ? 0ULL - static_cast<unsigned long long>(low) : static_cast<unsigned long long>(high);
    unsigned long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const unsigned digit = static_cast<unsigned>(*text - '0');
        // The test comes before the multiplication, so nothing wraps. With a limit of 2147483647
        // and magnitude 214748364, digit 7 still fits, while digit 8 compares with 214748363 and
        // gives the limit, where further digits leave it.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (negative) {
        // The magnitude of INT64_MIN does not fit a long long, so low is returned as it is rather
        // than negated.
        return magnitude == limit ? low : -static_cast<long long>(magnitude);
    }
    return static_cast<long long>(magnitude);
}

} // namespace

AbstractKXMLUnmarshaller::AbstractKXMLUnmarshaller(const char* text) : parser(text) {}

AbstractKXMLUnmarshaller::~AbstractKXMLUnmarshaller() = default;

void AbstractKXMLUnmarshaller::parseFailed()
{
    errorText = parseErrorText;
}

void AbstractKXMLUnmarshaller::take(const XmlParser::Token& token)
{
    currentType = token.type;
    if (token.type == ParseEventType::StartTag) {
        currentName = token.text;
        currentNameLength = token.length;
        // The parser reuses the vector given back for its next start tag.
        attributes.swap(parser.token.attributes);
    } else if (token.type == ParseEventType::Text) {
        currentName = nullptr;
        currentNameLength = 0;
    }
    parser.takeToken();
}

void AbstractKXMLUnmarshaller::skipCharacterData()
{
    while (parser.skipCharacterData()) {
        // As if the text had been taken: the event that was current is over.
        currentType = ParseEventType::Text;
    }
}

bool AbstractKXMLUnmarshaller::nextStartTag()
{
    for (;;) {
        skipCharacterData();
        const XmlParser::Token* next = parser.peekToken();
        if (next == nullptr) {
            parseFailed();
            return false;
        }
        switch (next->type) {
        case ParseEventType::EndDocument:
        case ParseEventType::EndTag:
            return false;
        case ParseEventType::StartTag:
            if (depth >= MaxDepth) {
                parseFailed();
                return false;
            }
            take(*next);
            ++depth;
            return true;
        default:
            take(*next);
            break;
        }
    }
}

void AbstractKXMLUnmarshaller::skipToEndTag()
{
    // Nested elements are counted, not recursed into, so any depth costs no stack.
    size_t nested = 0;
    for (;;) {
        skipCharacterData();
        const XmlParser::Token* next = parser.peekToken();
        if (next == nullptr) {
            parseFailed();
            break;
        }
        const ParseEventType type = next->type;
        currentType = type;
        parser.takeToken();
        if (type == ParseEventType::StartTag) {
            ++nested;
        } else if (type == ParseEventType::EndDocument || (type == ParseEventType::EndTag && nested-- == 0)) {
            break;
        }
    }
    if (depth > 0) {
        --depth;
    }
}

AbstractKXMLUnmarshaller::Content AbstractKXMLUnmarshaller::readContent()
{
    for (;;) {
        const XmlParser::Token* next = parser.peekToken();
        if (next == nullptr) {
            parseFailed();
            return {nullptr, 0};
        }
        switch (next->type) {
        case ParseEventType::EndDocument:
        case ParseEventType::EndTag:
        case ParseEventType::StartTag:
            return {"", 0};
        case ParseEventType::Text: {
            const Content content{next->text, next->length};
            take(*next);
            return content;
        }
        default:
            take(*next);
            break;
        }
    }
}

const char* AbstractKXMLUnmarshaller::terminated(Content content)
{
    if (content.text == nullptr || content.text[content.length] == '\0') {
        return content.text;
    }
    storage.assign(content.text, content.length);
    return storage.c_str();
}

const char* AbstractKXMLUnmarshaller::readString()
{
    return terminated(readContent());
}

// The numbers are read in place: what ends a text or value there ("<" or the quote) ends the
// digits as the NUL of a copy would.
int AbstractKXMLUnmarshaller::readInteger()
{
    return static_cast<int>(parseDecimal(readContent().text, INT32_MIN, INT32_MAX));
}

long long AbstractKXMLUnmarshaller::readLong()
{
    return parseDecimal(readContent().text, INT64_MIN, INT64_MAX);
}

bool AbstractKXMLUnmarshaller::readBoolean()
{
    const Content content = readContent();
    return content.length > 0 && (content.text[0] == 't' || content.text[0] == 'T');
}

// The caller owns the new array; it is null after a parse failure and empty for an empty element.
ByteArray* AbstractKXMLUnmarshaller::readByteArray()
{
    return base64decode(readString());
}

AbstractKXMLUnmarshaller::Content AbstractKXMLUnmarshaller::attributeValue(XmlName name)
{
    if (currentType != ParseEventType::StartTag) {
        return {nullptr, 0};
    }
    // Lengths first: most names differ in length from the one asked for.
    for (const XmlParser::RawAttribute& attribute : attributes) {
        if (attribute.nameLength != name.length || std::memcmp(attribute.name, name.text, name.length) != 0) {
            continue;
        }
        if (!attribute.hasReference) {
            return {attribute.value, attribute.valueLength};
        }
        storage.resize(attribute.valueLength);
        storage.resize(XmlParser::decodeReferences(attribute.value, attribute.valueLength, storage.data()));
        return {storage.c_str(), storage.size()};
    }
    return {nullptr, 0};
}

const char* AbstractKXMLUnmarshaller::getStringAttributeValue(XmlName name)
{
    return terminated(attributeValue(name));
}

const char* AbstractKXMLUnmarshaller::getStringAttributeValueOrDefault(XmlName name, const char* fallback)
{
    const char* value = getStringAttributeValue(name);
    return value == nullptr ? fallback : value;
}

namespace {

bool equals(const char* text, size_t length, std::string_view expected)
{
    return text != nullptr && std::string_view(text, length) == expected;
}

} // namespace

int AbstractKXMLUnmarshaller::getIntegerAttributeValue(XmlName name)
{
    const Content value = attributeValue(name);
    if (equals(value.text, value.length, "unbounded")) {
        return INT32_MAX;
    }
    return static_cast<int>(parseDecimal(value.text, INT32_MIN, INT32_MAX));
}

long long AbstractKXMLUnmarshaller::getLongAttributeValue(XmlName name)
{
    const Content value = attributeValue(name);
    if (equals(value.text, value.length, "unbounded")) {
        return INT64_MAX;
    }
    return parseDecimal(value.text, INT64_MIN, INT64_MAX);
}

bool AbstractKXMLUnmarshaller::getBooleanAttributeValue(XmlName name)
{
    const Content value = attributeValue(name);
    return equals(value.text, value.length, "true");
}
