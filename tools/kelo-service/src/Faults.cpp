/*
 * Turns fault commands into Fault values and keeps them until a request batch comes that they are
 * meant for. parseFault reads one line against the kSyntax table, which decides what operands a
 * command takes. FaultQueue::add parses the whole text before it queues any of it, and
 * takeForBatch hands out copies of the faults that apply, spending one use of each. The lock
 * guards the queued entries alone, so parsing runs outside it.
 */
#include "Faults.h"

#include <array>
#include <charconv>
#include <sstream>

namespace kelosvc {

namespace {

struct Syntax {
    const char* name;
    Fault::Kind kind;
    bool number;   // takes a number
    bool element;  // takes an element name first
    bool text;     // takes a detail text last
};

// Operands are read in the order element, number, text: "exception subscribeRequest 701 Refused"
// fills all three. Names are compared whole, so "chunked" does not catch "chunked-oversize".
constexpr std::array kSyntax{
    Syntax{"status", Fault::Kind::Status, true, false, false},
    Syntax{"garbage", Fault::Kind::Garbage, false, false, false},
    Syntax{"truncate", Fault::Kind::Truncate, true, false, false},
    Syntax{"oversize", Fault::Kind::Oversize, true, false, false},
    Syntax{"announce", Fault::Kind::Announce, true, false, false},
    Syntax{"chunked", Fault::Kind::Chunked, false, false, false},
    Syntax{"chunked-oversize", Fault::Kind::ChunkedOversize, true, false, false},
    Syntax{"slow", Fault::Kind::Slow, true, false, false},
    Syntax{"drop", Fault::Kind::Drop, false, false, false},
    Syntax{"exception", Fault::Kind::Exception, true, true, true},
    Syntax{"batch-exception", Fault::Kind::BatchException, true, false, true},
    Syntax{"answers", Fault::Kind::Answers, true, false, false},
    Syntax{"nopart", Fault::Kind::NoPart, false, true, false},
};

bool toNumber(const std::string& word, uint64_t& value) {
    // The whole word must be a number that fits 64 bits: "12x" stops early, "-1" is no unsigned
    // number, and too large a value gives an error code.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size();
}

// Whether the text holds an element of that name: "<name" followed by the end of the name.
bool holdsElement(std::string_view text, const std::string& name) {
    const std::string open = "<" + name;
    for (size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
        const size_t end = at + open.size();
        // A longer name must not count: when looking for "lineup", "<lineupRequest" is passed over
        // because "R" follows, and the search goes on behind it.
        if (end == text.size() || std::string_view(" \t\r\n/>").find(text[end]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Both conditions must hold, and an empty one holds for every batch. With an empty request text,
// faults that name a text or an element do not apply.
bool Fault::appliesTo(std::string_view request) const {
    if (!on.empty() && request.find(on) == std::string_view::npos) {
        return false;
    }
    return element.empty() || element == "*" || holdsElement(request, element);
}

std::optional<Fault> parseFault(std::string_view line, uint64_t& times, std::string& error) {
    std::istringstream in{std::string(line)};
    std::string word;
    in >> word;
    times = 1;
    if (word == "times") {
        std::string count;
        in >> count;
        // Zero is refused because takeForBatch decrements before it looks for zero, and the
        // unsigned count would wrap.
        if (!toNumber(count, times) || times == 0) {
            error = "times needs a positive count: " + std::string(line);
            return std::nullopt;
        }
        in >> word;
    }
    std::string on;
    if (word == "on" && !(in >> on >> word)) {
        error = "on needs a text and a fault: " + std::string(line);
        return std::nullopt;
    }
    for (const auto& syntax : kSyntax) {
        if (word != syntax.name) {
            continue;
        }
        Fault fault;
        fault.kind = syntax.kind;
        fault.command = std::string(line);
        fault.on = on;
        if (syntax.element && !(in >> fault.element)) {
            error = "missing request element: " + fault.command;
            return std::nullopt;
        }
        std::string number;
        if (syntax.number && !(in >> number && toNumber(number, fault.number))) {
            error = "missing or bad number: " + fault.command;
            return std::nullopt;
        }
        // The size is optional: with "slow 50" the read fails and piece stays 0, while "slow 50 0"
        // is an error.
        if (fault.kind == Fault::Kind::Slow && in >> number && (!toNumber(number, fault.piece) || fault.piece == 0)) {
            error = "bad trickle size: " + fault.command;
            return std::nullopt;
        }
        if (syntax.text) {
            std::getline(in >> std::ws, fault.text);
        }
        return fault;
    }
    error = "unknown fault: " + std::string(line);
    return std::nullopt;
}

bool FaultQueue::add(std::string_view text, std::string& error) {
    std::vector<Entry> added;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        // Left in place, the carriage return of a CRLF text would end up at the end of an
        // exception's detail text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        uint64_t times = 1;
        auto fault = parseFault(line, times, error);
        if (!fault) {
            return false;
        }
        added.push_back({std::move(*fault), times});
    }
    std::lock_guard guard(lock_);
    entries_.insert(entries_.end(), added.begin(), added.end());
    return true;
}

// With "times 2 status 503" and "drop" queued, the first batch gets both, in that order, and the
// second gets the status alone.
std::vector<Fault> FaultQueue::takeForBatch(std::string_view request) {
    std::lock_guard guard(lock_);
    std::vector<Fault> faults;
    for (auto& entry : entries_) {
        if (!entry.fault.appliesTo(request)) {
            continue;
        }
        faults.push_back(entry.fault);
        --entry.left;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.left == 0; });
    return faults;
}

void FaultQueue::clear() {
    std::lock_guard guard(lock_);
    entries_.clear();
}

} // namespace kelosvc
