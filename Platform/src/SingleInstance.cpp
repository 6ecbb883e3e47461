/*
 * Lets one process at a time hold the claim for a device root and lets later ones ask it to bring
 * its window forward. An flock on a file decides who is first; that process then runs a listener
 * thread on a local socket. A process that finds the lock taken connects there, sends a RAISE
 * request and waits briefly for the reply. Release runs backwards: the listener stops, the socket
 * file goes, and the lock is given up last.
 */
#include "plat/SingleInstance.h"

#include "MessageQueue.h"
#include "plat/FileSystem.h"
#include "plat/Window.h"

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* LOCK_NAME = "zorvetta.lock";
constexpr const char* SOCKET_NAME = "zorvetta.sock";
constexpr auto CONNECT_PATIENCE = std::chrono::seconds(3);
constexpr size_t REQUEST_LIMIT = 4096;

// The local socket's address: its file under the device root, or, when that path is too long
// for a socket address, an abstract name made from it.
sockaddr_un socketAddress(socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (FileSystem::root() / SOCKET_NAME).string();
    // The strict comparison leaves room for the terminating zero, which the length below counts as
    // well.
    if (path.size() < sizeof(address.sun_path)) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        return address;
    }
    const std::string name = "zorvetta-" + std::to_string(std::hash<std::string>{}(path));
    // The first byte stays zero, which on Linux marks an abstract address without a file. The
    // length must end with the name, because trailing zero bytes would count as part of it.
    std::memcpy(address.sun_path + 1, name.c_str(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// Abstract addresses have no file, so chmod and unlink must be left out for them.
bool isFileAddress(const sockaddr_un& address) { return address.sun_path[0] != '\0'; }

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a vanished peer
        // into an error return instead of a SIGPIPE, which by default ends the process.
        ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads up to `lines` lines (or what arrives before the peer stops, a timeout or the limit).
std::string readLines(int fd, int lines)
{
    std::string text;
    char buffer[256];
    // The limit is tested before each read, so the text can pass it by less than one buffer: at
    // most 4095 + 256 = 4351 bytes.
    while (text.size() < REQUEST_LIMIT && std::count(text.begin(), text.end(), '\n') < lines) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// The limit holds for each single recv or send, not for a whole exchange.
void setTimeout(int fd, int seconds)
{
    timeval tv{seconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// The kernel supplies the peer's user id. An abstract address has no file mode, so there this
// check alone ties requests to the same user.
bool samePeerUser(int fd)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

// "RAISE", class and title, one a line: brings the window forward on the UI thread; answers
// "1" when such a window exists.
void answer(int client)
{
    // One thread serves the clients in turn, so a silent one would otherwise hold up the rest, and
    // closeAll too, which joins that thread.
    setTimeout(client, 1);
    if (!samePeerUser(client))
        return;
    const std::string request = readLines(client, 3);
    // a, b and c are the ends of the three lines, and a missing one carries npos onward, so
    // testing c covers all. In "RAISE\nMain\nNotes\n" they are 5, 10 and 16, which gives the class
    // substr(6, 4) and the title substr(11, 5).
    const size_t a = request.find('\n');
    const size_t b = a == std::string::npos ? a : request.find('\n', a + 1);
    const size_t c = b == std::string::npos ? b : request.find('\n', b + 1);
    if (c == std::string::npos || request.compare(0, a, "RAISE") != 0)
        return;
    HWND window = findWindow(request.substr(a + 1, b - a - 1), request.substr(b + 1, c - b - 1));
    // This is the listener's thread, so the raising is queued as a task. The reply therefore says
    // that the window was found, not that it is in front already.
    if (window)
        MessageQueue::instance().addTask([window] { setForegroundWindow(window); });
    writeAll(client, window ? "1\n" : "0\n");
}

// mutex_ guards the members, and lockFd_ >= 0 means that this process holds the claim. The
// listener thread must never take mutex_, because closeAll joins it while the mutex is held.
class Instance {
public:
    // Runs at normal exit for the static object; a listener thread still joinable when its member
    // is destroyed would end the process through std::terminate.
    ~Instance() { release(); }

    SingleInstance::Claim claim(std::string_view className, std::string_view title)
    {
        std::lock_guard lock(mutex_);
        // A repeated claim by the holder succeeds without a second lock or listener.
        if (lockFd_ >= 0)
            return SingleInstance::Claim::First;
        std::error_code ec;
        std::filesystem::create_directories(FileSystem::root(), ec);
        const std::string lockPath = (FileSystem::root() / LOCK_NAME).string();
        // Close-on-exec keeps a started program from inheriting the descriptor, which would hold
        // the lock beyond this process's end.
        int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return fail("cannot open " + lockPath + ": " + std::strerror(errno));
        // Doesn't wait for the lock. The kernel drops it when its holder ends, so a lock file left
        // on disk blocks nobody.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, as close may change errno.
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK)
                return fail("cannot lock " + lockPath + ": " + std::strerror(error));
            // The result is AlreadyRunning whether or not the other process answered.
            askRunning(className, title);
            return SingleInstance::Claim::AlreadyRunning;
        }
        // Stored before listen() so that closeAll gives the lock back when listening fails.
        lockFd_ = fd;
        if (!listen()) {
            closeAll();
            return SingleInstance::Claim::Failed;
        }
        return SingleInstance::Claim::First;
    }

    void release()
    {
        std::lock_guard lock(mutex_);
        closeAll();
    }

    std::string lastError()
    {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    SingleInstance::Claim fail(std::string error)
    {
        error_ = std::move(error);
        return SingleInstance::Claim::Failed;
    }

    bool listen()
    {
        socklen_t length = 0;
        sockaddr_un address = socketAddress(length);
        if (isFileAddress(address))
            ::unlink(address.sun_path); // left by a process that ended without releasing; we hold the lock
        listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(listenFd_, 8) != 0) {
            fail(std::string("cannot listen on the instance socket: ") + std::strerror(errno));
            return false;
        }
        if (isFileAddress(address))
            ::chmod(address.sun_path, 0600);
        // The thread gets its own copy of the descriptor and touches no member of the object.
        const int fd = listenFd_;
        listener_ = std::thread([fd] {
            for (;;) {
                int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    return; // the socket was shut down
                }
                answer(client);
                ::close(client);
            }
        });
        return true;
    }

    static void askRunning(std::string_view className, std::string_view title)
    {
        socklen_t length = 0;
        sockaddr_un address = socketAddress(length);
        // The first process may hold the lock but not yet listen: try again for a while.
        const auto deadline = std::chrono::steady_clock::now() + CONNECT_PATIENCE;
        // Only connecting is retried; after one connection the request is sent once, whatever
        // comes back.
        while (std::chrono::steady_clock::now() < deadline) {
            int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return;
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
                // Longer than the one second the listener grants each of its own reads and writes.
                setTimeout(fd, 2);
                if (writeAll(fd, "RAISE\n" + std::string(className) + "\n" + std::string(title) + "\n"))
                    readLines(fd, 1);
                ::close(fd);
                return;
            }
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void closeAll()
    {
        // The order matters: shutdown wakes the blocked accept4, join waits for the thread, and
        // only then is the descriptor closed, so its number can't be reused while the thread still
        // holds it.
        if (listenFd_ >= 0) {
            ::shutdown(listenFd_, SHUT_RDWR);
            if (listener_.joinable())
                listener_.join();
            ::close(listenFd_);
            socklen_t length = 0;
            sockaddr_un address = socketAddress(length);
            // Removed while the lock is still held; afterwards the file could belong to the next
            // holder.
            if (isFileAddress(address))
                ::unlink(address.sun_path);
            listenFd_ = -1;
        }
        if (listener_.joinable())
            listener_.join();
        // Closing the descriptor releases the flock. The lock file itself stays.
        if (lockFd_ >= 0) {
            ::close(lockFd_);
            lockFd_ = -1;
        }
    }

    std::mutex mutex_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::thread listener_;
    std::string error_;
};

Instance& instance()
{
    static Instance the;
    return the;
}

} // namespace

SingleInstance::Claim SingleInstance::claim(std::string_view className, std::string_view title)
{
    return instance().claim(className, title);
}

void SingleInstance::release()
{
    instance().release();
}

std::string SingleInstance::lastError()
{
    return instance().lastError();
}

} // namespace plat
