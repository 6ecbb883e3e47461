/*
 * Holds a start tag in one string of NUL-ended pieces: the tag name, then the name and value of
 * each attribute. Attributes are noted as offset and name length, which stay right when the string
 * moves. The pointers handed out lead into that string and last only while it is unchanged.
 */
#include "StartTag.h"

#include <cstring>

StartTag::StartTag(std::string storage, unsigned attributeCount, bool selfClosing)
    : Tag(ParseEventType::StartTag, std::move(storage)), selfClosing(selfClosing)
{
    // The parameter of the same name has been moved from, hence this->.
    const char* text = this->storage.c_str();
    const char* p = text + std::strlen(text) + 1;
    for (unsigned i = 0; i < attributeCount; ++i) {
        const size_t length = std::strlen(p);
        // For the pieces "a", "id" and "7" the span is 2 and 2, and the value starts at 5.
        attributes.push_back({static_cast<uint32_t>(p - text), static_cast<uint32_t>(length)});
        p += length + 1;
        p += std::strlen(p) + 1;
    }
}

const char* StartTag::getAttribute(const char* name) const
{
    // Lengths first: most names differ in length from the one asked for.
    const size_t length = std::strlen(name);
    const char* text = storage.data();
    for (const AttributeSpan& attribute : attributes) {
        if (attribute.length == length && std::memcmp(text + attribute.at, name, length) == 0) {
            return text + attribute.at + length + 1;
        }
    }
    return nullptr;
}

std::vector<XmlAttribute> StartTag::getAttributes() const
{
    std::vector<XmlAttribute> list;
    list.reserve(attributes.size());
    const char* text = storage.data();
    for (const AttributeSpan& attribute : attributes) {
        list.push_back({text + attribute.at, text + attribute.at + attribute.length + 1});
    }
    return list;
}
