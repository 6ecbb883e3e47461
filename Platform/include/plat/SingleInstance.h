#pragma once

#include <string>
#include <string_view>

// One running program per device root, across processes: a lock file held by the first process
// and a local socket on which it listens, both under the device root. A later process that finds
// the lock taken asks the first, through the socket, to bring its window of a given class and title
// to the front.

namespace plat {

class SingleInstance {
public:
    enum class Claim {
        First,          // this process holds the instance now
        AlreadyRunning, // another process holds it and was asked to bring its window forward
        Failed,         // the lock or the socket could not be made (the error text says why)
    };

    // Claims the instance for this process, or, when another holds it, asks that process to make its
    // top-level window of this class and title the foreground window. The claim lasts until release
    // or the end of the process.
    [[nodiscard]] static Claim claim(std::string_view className, std::string_view title);
    // Gives the instance up: closes the socket and the lock.
    static void release();
    // What went wrong in the last Failed claim.
    static std::string lastError();
};

} // namespace plat
