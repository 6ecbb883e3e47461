#pragma once

// One attribute of a start tag, as a view into the tag's storage.
struct XmlAttribute {
    const char* name;
    const char* value;
};
