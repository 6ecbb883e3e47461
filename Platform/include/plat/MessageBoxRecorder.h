#pragma once

#include "plat/MessageBox.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <string>
#include <vector>

namespace plat {

// For tests: records every box shown while it exists and answers them from a script. Only one
// recorder may exist at a time. A box without a scripted answer is answered with its escape answer
// (OK, or No) at once, so an unexpected box never hangs a test.
class MessageBoxRecorder {
public:
    // One box that was shown and how it was answered.
    struct Record {
        std::string text;
        std::string caption;
        unsigned type = 0;
        int answer = 0;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Queues the answer for the next box: given after the box has been up for afterMs milliseconds
    // of the selected clock (with a virtual clock the modal loop advances it while idle).
    void answer(int button, int64_t afterMs = 0);
    // Queues no answer for the next box: it stays up until answered by injected input.
    void leaveOpen();

    const std::vector<Record>& records() const { return records_; }

    // Used by the modal loop.
    struct Script {
        bool leaveOpen = false;
        int button = 0;
        int64_t afterMs = 0;
    };
    static MessageBoxRecorder* active();
    Script next();
    void record(Record r) { records_.push_back(std::move(r)); }

private:
    std::deque<Script> script_;
    std::vector<Record> records_;
};

} // namespace plat
