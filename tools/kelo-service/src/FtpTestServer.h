#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace kelosvc {

// An FTP server on loopback for tests: Debian's pyftpdlib run by /usr/bin/python3 (the system
// interpreter, which sees Debian's Python modules), serving one folder to one user, read only.
class FtpTestServer {
public:
    FtpTestServer(std::filesystem::path root, std::string user, std::string password);
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;
    ~FtpTestServer();

    // Starts the server on a free port; false with the reason in error.
    [[nodiscard]] bool start(std::string& error);
    void stop();
    [[nodiscard]] int port() const { return port_; }

private:
    std::filesystem::path root_;
    std::string user_;
    std::string password_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace kelosvc
