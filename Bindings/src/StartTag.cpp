/*
 * Finds an attribute by walking the tag's linked nodes; the first exact, case-sensitive match
 * wins, otherwise null.
 */
#include "StartTag.h"

#include <cstring>

const char* StartTag::getAttribute(const char* name) const
{
    for (const XmlAttribute* attribute = getFirstAttribute(); attribute != nullptr; attribute = attribute->next) {
        if (std::strcmp(attribute->name, name) == 0) {
            return attribute->value;
        }
    }
    return nullptr;
}
