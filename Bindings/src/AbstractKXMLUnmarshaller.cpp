/*
 * Walks an XML text event by event and converts element text and attributes to strings, numbers,
 * booleans and bytes. nextStartTag enters a child element, the read methods take its text, and
 * skipToEndTag leaves it, which keeps depth balanced. The event last read stays in current, where
 * the attribute getters look. It goes back to the parser for reuse at the next read, so text taken
 * from it must be used or copied before then. A parse failure is recorded in errorText.
 */
#include "AbstractKXMLUnmarshaller.h"

#include <climits>
#include <cstdint>
#include <cstring>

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

// The old event goes back first, so that the parser can refill it for this read. On failure
// current is left empty. currentType and the name are left to the callers.
bool AbstractKXMLUnmarshaller::readParseEvent()
{
    parser.recycle(std::move(current));
    current = parser.read();
    if (!current) {
        parseFailed();
        return false;
    }
    return true;
}

void AbstractKXMLUnmarshaller::skipCharacterData()
{
    while (parser.skipCharacterData()) {
        // As if the text had been taken: the event that was current is over.
        parser.recycle(std::move(current));
    }
}

// Peeks before taking, so the end tag that stops the search stays unread for skipToEndTag. False
// means no further child or a failure, which errorText tells apart. Other events on the way are
// dropped.
bool AbstractKXMLUnmarshaller::nextStartTag()
{
    for (;;) {
        skipCharacterData();
        const ParseEvent* next = parser.peek();
        if (next == nullptr) {
            parseFailed();
            return false;
        }
        switch (next->getType()) {
        case ParseEventType::EndDocument:
        case ParseEventType::EndTag:
            return false;
        case ParseEventType::StartTag:
            if (depth >= MaxDepth) {
                parseFailed();
                return false;
            }
            readParseEvent();
            currentType = ParseEventType::StartTag;
            // The name points into current and lasts only as long as that event.
            currentName = current->getName();
            currentNameLength = std::strlen(currentName);
            ++depth;
            return true;
        default:
            readParseEvent();
            break;
        }
    }
}

// Reads through the end tag of the element entered last. With one child inside, the child's start
// tag makes nested 1, its end tag brings it back to 0, and the next end tag finds 0 and stops.
// Names are not compared.
void AbstractKXMLUnmarshaller::skipToEndTag()
{
    // Nested elements are counted, not recursed into, so any depth costs no stack.
    size_t nested = 0;
    for (skipCharacterData(); readParseEvent(); skipCharacterData()) {
        const ParseEventType type = current->getType();
        if (type == ParseEventType::StartTag) {
            ++nested;
        } else if (type == ParseEventType::EndDocument || (type == ParseEventType::EndTag && nested-- == 0)) {
            break;
        }
    }
    // Runs after a failure or the end of the document too; the test keeps an extra call from
    // taking depth below 0.
    if (depth > 0) {
        --depth;
    }
}

// Answers null only when parsing fails, and an empty string when a tag or the end of the document
// comes next, which stays unread. It takes a single Text event, not the whole content of the
// element.
const char* AbstractKXMLUnmarshaller::readString()
{
    for (;;) {
        const ParseEvent* next = parser.peek();
        if (next == nullptr) {
            parseFailed();
            return nullptr;
        }
        switch (next->getType()) {
        case ParseEventType::EndDocument:
        case ParseEventType::EndTag:
        case ParseEventType::StartTag:
            return "";
        case ParseEventType::Text:
            readParseEvent();
            // From here the attribute getters answer null, so attributes must be read before the
            // text.
            currentType = ParseEventType::Text;
            currentName = nullptr;
            currentNameLength = 0;
            return current->getText();
        default:
            readParseEvent();
            break;
        }
    }
}

// Empty content and a failed parse both give 0, and values out of range are clamped.
int AbstractKXMLUnmarshaller::readInteger()
{
    return static_cast<int>(parseDecimal(readString(), INT32_MIN, INT32_MAX));
}

long long AbstractKXMLUnmarshaller::readLong()
{
    return parseDecimal(readString(), INT64_MIN, INT64_MAX);
}

// Only the first character counts, and white space is not skipped: "True" and "t" are true, "1"
// and " true" are false.
bool AbstractKXMLUnmarshaller::readBoolean()
{
    const char* text = readString();
    return text != nullptr && (text[0] == 't' || text[0] == 'T');
}

// The caller owns the new array; it is null after a parse failure and empty for an empty element.
ByteArray* AbstractKXMLUnmarshaller::readByteArray()
{
    return base64decode(readString());
}

const char* AbstractKXMLUnmarshaller::getStringAttributeValue(const char* name) const
{
    // current can be empty while currentType still says StartTag, because skipCharacterData gives
    // the event back without changing the type.
    if (currentType != ParseEventType::StartTag || !current) {
        return nullptr;
    }
    return current->getAttribute(name);
}

const char* AbstractKXMLUnmarshaller::getStringAttributeValueOrDefault(const char* name, const char* fallback) const
{
    const char* value = getStringAttributeValue(name);
    return value == nullptr ? fallback : value;
}

// A missing attribute gives 0, as does one without leading digits.
int AbstractKXMLUnmarshaller::getIntegerAttributeValue(const char* name) const
{
    const char* value = getStringAttributeValue(name);
    if (value != nullptr && std::strcmp(value, "unbounded") == 0) {
        return INT32_MAX;
    }
    return static_cast<int>(parseDecimal(value, INT32_MIN, INT32_MAX));
}

long long AbstractKXMLUnmarshaller::getLongAttributeValue(const char* name) const
{
    const char* value = getStringAttributeValue(name);
    if (value != nullptr && std::strcmp(value, "unbounded") == 0) {
        return INT64_MAX;
    }
    return parseDecimal(value, INT64_MIN, INT64_MAX);
}

// Needs exactly "true"; unlike readBoolean, it takes "True" as false.
bool AbstractKXMLUnmarshaller::getBooleanAttributeValue(const char* name) const
{
    const char* value = getStringAttributeValue(name);
    return value != nullptr && std::strcmp(value, "true") == 0;
}
