#include "StartTag.h"

#include <cstring>

StartTag::StartTag(std::string storage, unsigned attributeCount, bool selfClosing)
    : Tag(ParseEventType::StartTag, std::move(storage)), attributeCount(attributeCount), selfClosing(selfClosing)
{
}

const char* StartTag::getAttribute(const char* name) const
{
    const char* p = getName();
    p += std::strlen(p) + 1;
    for (unsigned i = 0; i < attributeCount; ++i) {
        const char* value = p + std::strlen(p) + 1;
        if (std::strcmp(p, name) == 0) {
            return value;
        }
        p = value + std::strlen(value) + 1;
    }
    return nullptr;
}

std::vector<XmlAttribute> StartTag::getAttributes() const
{
    std::vector<XmlAttribute> attributes;
    const char* p = getName();
    p += std::strlen(p) + 1;
    for (unsigned i = 0; i < attributeCount; ++i) {
        const char* value = p + std::strlen(p) + 1;
        attributes.push_back({p, value});
        p = value + std::strlen(value) + 1;
    }
    return attributes;
}
