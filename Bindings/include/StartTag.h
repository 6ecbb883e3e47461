#pragma once

#include <vector>

#include "Tag.h"
#include "XmlAttribute.h"

// A start tag with its attribute list. Made by XmlParser only.
class StartTag : public Tag {
public:
    // Walks the list from the first attribute; the first whose name equals name byte for byte.
    const char* getAttribute(const char* name) const override;

    // The attribute list, as its first node; null when the tag has none.
    const XmlAttribute* getFirstAttribute() const { return nodes.empty() ? nullptr : nodes.data(); }
    // The tag ended with "/>"; the parser yields its end tag next.
    bool isSelfClosing() const { return selfClosing; }

private:
    friend class XmlParser;

    StartTag() : Tag(ParseEventType::StartTag, std::string()), selfClosing(false) {}

    // The nodes in document order, each linked to the one after it; their names and values lie in
    // the storage after the tag name. Kept, with its capacity, when the parser refills the tag.
    std::vector<XmlAttribute> nodes;
    bool selfClosing;
};
