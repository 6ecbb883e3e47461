#pragma once

#include <cstdint>
#include <vector>

#include "Tag.h"
#include "XmlAttribute.h"

// A start tag with its attributes in document order (duplicates kept).
class StartTag : public Tag {
public:
    // The storage holds the tag name and then, for each of attributeCount attributes, its name
    // and its value, each NUL-terminated.
    StartTag(std::string storage, unsigned attributeCount, bool selfClosing);

    const char* getAttribute(const char* name) const override;

    // The attributes in document order.
    std::vector<XmlAttribute> getAttributes() const;
    unsigned getAttributeCount() const { return static_cast<unsigned>(attributes.size()); }
    // The tag ended with "/>"; the parser yields its end tag next.
    bool isSelfClosing() const { return selfClosing; }

private:
    friend class XmlParser;

    // Where one attribute's name starts in the storage and how long it is; its value follows the
    // name's NUL.
    struct AttributeSpan {
        uint32_t at;
        uint32_t length;
    };

    StartTag() : Tag(ParseEventType::StartTag, std::string()), selfClosing(false) {}

    std::vector<AttributeSpan> attributes;
    bool selfClosing;
};
