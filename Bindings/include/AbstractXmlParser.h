#pragma once

#include <memory>

class ParseEvent;

// A pull parser: one event at a time.
class AbstractXmlParser {
public:
    virtual ~AbstractXmlParser();

    // The next event, handed over to the caller; null when it cannot be parsed.
    [[nodiscard]] virtual std::unique_ptr<ParseEvent> read() = 0;
    // The next event without handing it over (the same one until it is read); null on failure.
    virtual ParseEvent* peek() = 0;
};
