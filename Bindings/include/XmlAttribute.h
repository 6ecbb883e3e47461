#pragma once

// One attribute of a start tag: a node of the tag's list, which keeps the document order and
// keeps repeated names. The tag owns the nodes and the copies of the texts they point to.
struct XmlAttribute {
    // Always null: names are not split at a prefix ("xsi:type" is one ordinary name).
    const char* nameSpace;
    const char* name;
    const char* value;
    // The following attribute; null on the last.
    const XmlAttribute* next;
};
