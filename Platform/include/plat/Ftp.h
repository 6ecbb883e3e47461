#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FtpFile {
    std::string name;
    uint64_t size = 0;
};

// A synchronous FTP session for listing a directory of a server, in passive mode.
class FtpSession {
public:
    FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;
    ~FtpSession();

    // Logs in to the server. False when the host text is not a host name or address, or when
    // the server cannot be reached or refuses the login.
    [[nodiscard]] bool connect(std::string host, uint16_t port, std::string user,
                               std::string password);
    // Changes to an absolute directory; false when the server has no such directory.
    [[nodiscard]] bool setCurrentDirectory(std::string directory);
    // The plain files of the current directory whose names match the pattern ("*" and "?"),
    // in the server's order; nothing when the listing failed.
    [[nodiscard]] std::optional<std::vector<FtpFile>> findFiles(std::string_view pattern);

    // A step that takes longer than this fails. 30 s unless set.
    void setTimeout(long ms);

private:
    [[nodiscard]] bool transfer(const std::string& path, bool list, std::string* listing);

    void* easy_ = nullptr;
    std::string host_;
    uint16_t port_ = 0;
    std::string user_;
    std::string password_;
    std::string directory_ = "/";
    long timeoutMs_ = 30000;
};

} // namespace plat
