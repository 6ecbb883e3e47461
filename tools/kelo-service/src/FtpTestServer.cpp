/*
 * Runs a Python FTP server as a child process and learns its port from the first line it prints.
 * start connects the child's standard output to a pipe, spawns it and waits for that line, so the
 * server is already listening when start returns true. stop ends the child and collects it; the
 * destructor calls it too.
 */
#include "FtpTestServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace kelosvc {

namespace {

// Prints its port, then serves until it is stopped, or for two minutes at most.
constexpr const char* kScript = R"(
import logging, sys, threading, os
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.basicConfig(level=logging.CRITICAL)
root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elr")
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0.05
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
threading.Timer(120, lambda: os._exit(0)).start()
server.serve_forever(timeout=0.2)
)";

// The limit for one wait on the child's output, in milliseconds, not for the whole start.
constexpr int kStartMs = 15000;

} // namespace

FtpTestServer::FtpTestServer(std::filesystem::path root, std::string user, std::string password)
    : root_(std::move(root)), user_(std::move(user)), password_(std::move(password)) {}

FtpTestServer::~FtpTestServer() { stop(); }

bool FtpTestServer::start(std::string& error) {
    int out[2];
    if (::pipe(out) != 0) {
        error = "no pipe";
        return false;
    }
    // The script sees the last three as sys.argv[1] to [3]. They are passed without a shell, so
    // spaces or quotes in them need no escaping. args must outlive the spawn, as argv points into
    // its strings.
    std::vector<std::string> args{"/usr/bin/python3", "-c", kScript, root_.string(), user_, password_};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed right after this. If it stayed open, a child that dies
    // early would not end the read below, and start would wait out the full time.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        // Marks that there is no child, so that stop does not signal a process.
        pid_ = -1;
        error = "cannot run /usr/bin/python3";
        return false;
    }
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // The line may arrive in pieces, so reading goes on until its line feed, the end of the output
    // or a timeout.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, kStartMs) > 0) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    // Empty or non-numeric output gives 0, which counts as a failed start.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        error = "the FTP server did not start (is python3-pyftpdlib installed?)";
        stop();
        return false;
    }
    return true;
}

void FtpTestServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Waiting collects the ended child, which would otherwise remain as a zombie. Resetting
        // pid_ makes a second stop do nothing.
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
}

} // namespace kelosvc
