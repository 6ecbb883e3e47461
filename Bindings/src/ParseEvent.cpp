/*
 * Keeps an event's text in a reusable NUL-terminated buffer; the lookups here find nothing and
 * answer null.
 */
#include "ParseEvent.h"

#include <algorithm>

#include "ByteCopy.h"

ParseEvent::ParseEvent(ParseEventType type) : type(type), hasText(false) {}

ParseEvent::ParseEvent(ParseEventType type, std::string text) : type(type), hasText(true)
{
    setText(text.data(), text.size());
}

void ParseEvent::setText(const char* begin, size_t n)
{
    // Equal sizes grow too, since the NUL needs a byte: 32 characters in 32 bytes make it 64.
    if (n >= capacity) {
        // Room for some growth, so that texts of similar lengths reuse it.
        capacity = std::max<size_t>(2 * n, 32);
        // This frees the old buffer before the copy, so begin must not point into it.
        text = std::make_unique_for_overwrite<char[]>(capacity);
    }
    copyBytes(text.get(), begin, n);
    text[n] = '\0';
}

ParseEvent::~ParseEvent() = default;

const char* ParseEvent::getName() const
{
    return nullptr;
}

const char* ParseEvent::getNamespace() const
{
    return nullptr;
}

const char* ParseEvent::getAttribute(const char*) const
{
    return nullptr;
}
