#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelosvc {

// A way to answer a request batch wrongly. Commands, one per line, optionally led by
// "times N " (the next N batches; 1 when not given) and then by "on TEXT " (only batches whose
// request text holds TEXT, a word without spaces such as an element name or an attribute as
// written, guideType="menu"; other batches pass untouched and are not counted). A command that
// names a request element (exception, nopart) waits in the same way for the batches that hold
// such a request; with "*" it takes the next batches, whatever they hold:
//   status CODE                      HTTP status CODE with a short text body
//   garbage                          200 with bytes that are not XML
//   truncate BYTES                   the answer's full length announced, BYTES of it sent, then
//                                    the connection dropped
//   oversize BYTES                   a well-formed 200 answer padded to BYTES bytes
//   announce LENGTH                  Content-Length LENGTH, no body, connection dropped
//   chunked                          the answer in chunked encoding, without Content-Length
//   chunked-oversize BYTES           the same, padded to BYTES bytes
//   slow MS [BYTES]                  the answer after MS milliseconds; with BYTES, then sent
//                                    BYTES bytes at a time, MS milliseconds apart (a trickle)
//   drop                             the connection closed without an answer
//   exception ELEMENT|* CODE [TEXT]  the answer of each such request replaced by an exception;
//                                    the request changes nothing (a refused purchase or
//                                    cancellation: "exception subscribeRequest 701")
//   batch-exception CODE [TEXT]      an exception for the batch as a whole
//   answers N                        only the first N answers
//   nopart ELEMENT|*                 such requests answered by an empty response element
// ELEMENT is a request's element name, for instance "authorizationRequest".
struct Fault {
    enum class Kind {
        Status, Garbage, Truncate, Oversize, Announce, Chunked, ChunkedOversize, Slow, Drop,
        Exception, BatchException, Answers, NoPart,
    };
    Kind kind = Kind::Status;
    uint64_t number = 0;  // code, bytes, length, milliseconds or count
    uint64_t piece = 0;   // for Slow: bytes sent each time (0: the whole answer at once)
    std::string element;  // for Exception and NoPart
    std::string text;     // exception detail
    std::string on;       // set: only batches whose request text holds it
    std::string command;  // as given, for the log

    [[nodiscard]] bool matches(const std::string& requestElement) const {
        return element.empty() || element == "*" || element == requestElement;
    }
    // Whether the fault is for the batch with that request text.
    [[nodiscard]] bool appliesTo(std::string_view request) const;
};

// Faults waiting for the next batches, in the order given.
class FaultQueue {
public:
    // Adds the commands of text (one per line); false with the reason when a line is not a
    // command, and then nothing is added.
    [[nodiscard]] bool add(std::string_view text, std::string& error);
    // The faults for the batch with that request text; each counts one use.
    [[nodiscard]] std::vector<Fault> takeForBatch(std::string_view request = {});
    void clear();

private:
    struct Entry {
        Fault fault;
        uint64_t left = 1;
    };
    std::mutex lock_;
    std::vector<Entry> entries_;
};

[[nodiscard]] std::optional<Fault> parseFault(std::string_view line, uint64_t& times, std::string& error);

} // namespace kelosvc
