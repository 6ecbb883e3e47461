#pragma once

// The one port the client speaks TLS to is fixed, so two test runs on one machine (two checkouts)
// or a scripts/run beside a test would meet on it. A test that needs it takes it here, in one of
// two ways:
// - a network namespace of the test process's own, where the system allows one (as root, or
//   through a user namespace): its loopback and its ports are the process's alone, nothing waits;
// - otherwise the machine's lock file for the port (scripts/run holds it too), waited on for as
//   long as it takes. The test's time limit starts once the port is its: ctest gives such tests a
//   long limit, and the watchdog here ends the test a fixed time after the claim.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

class SecurePort {
public:
    enum class Way { OwnNetwork, Lock };

    // The lock file that scripts/run and the tests without a network of their own share.
    static std::filesystem::path lockFile()
    {
        return std::filesystem::temp_directory_path() / "zorvetta-secure-port.lock";
    }

    // Takes the port for this process; call it before the test starts any thread. The watchdog
    // ends the process limitSeconds after the claim.
    explicit SecurePort(int limitSeconds)
    {
        way_ = ownNetwork() ? Way::OwnNetwork : Way::Lock;
        if (way_ == Way::Lock)
            lock();
        watchdog_ = std::thread([this, limitSeconds] {
            std::unique_lock guard(mutex_);
            if (!ended_.wait_for(guard, std::chrono::seconds(limitSeconds), [this] { return done_; })) {
                std::fprintf(stderr, "the test ran past its limit of %d s from taking the secure port\n", limitSeconds);
                std::_Exit(1);
            }
        });
    }
    ~SecurePort()
    {
        {
            std::lock_guard guard(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watchdog_.join();
        if (lock_ >= 0)
            ::close(lock_); // lets the next one have the port
    }
    SecurePort(const SecurePort&) = delete;
    SecurePort& operator=(const SecurePort&) = delete;

    Way way() const { return way_; }

    // Moves this process into a network namespace of its own with its loopback up; false when
    // the system allows none. Before the process starts any thread.
    static bool ownNetwork()
    {
        if (::unshare(CLONE_NEWNET) != 0 && !ownUserAndNetwork())
            return false;
        const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq loopback{};
        std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
        bool up = sock >= 0 && ::ioctl(sock, SIOCGIFFLAGS, &loopback) == 0;
        loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
        up = up && ::ioctl(sock, SIOCSIFFLAGS, &loopback) == 0;
        if (sock >= 0)
            ::close(sock);
        EXPECT_TRUE(up) << "the loopback of the test's own network: " << std::strerror(errno);
        return up;
    }

private:
    // A user namespace in which this user is itself, and a network namespace in it.
    static bool ownUserAndNetwork()
    {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
        return true;
    }
    void lock()
    {
        lock_ = ::open(lockFile().c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        ASSERT_GE(lock_, 0) << lockFile();
        if (::flock(lock_, LOCK_EX | LOCK_NB) == 0)
            return;
        std::fprintf(stderr, "waiting for the secure port: %s is held (another test run, or scripts/run)\n",
                     lockFile().c_str());
        ASSERT_EQ(::flock(lock_, LOCK_EX), 0) << lockFile();
    }

    Way way_ = Way::Lock;
    int lock_ = -1;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watchdog_;
};
