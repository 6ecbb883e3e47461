/*
 * Browses directories on an FTP server through one libcurl easy handle that the session keeps for
 * its whole life. A connect stores the server and login and tests them by entering the root
 * directory; a change of directory is tested the same way before it is adopted, and findFiles asks
 * for a machine-readable listing, parses it line by line and filters it by a pattern. All three go
 * through transfer, which sets every option afresh. An empty host_ marks a session that is not
 * connected.
 */
#include "plat/Ftp.h"

#include "CurlGlobal.h"

#include <curl/curl.h>

#include <charconv>
#include <fnmatch.h>
#include <strings.h>

namespace plat {

namespace {

CURL* handle(void* easy) { return static_cast<CURL*>(easy); }

// Returns the full byte count, since libcurl aborts a transfer when a write callback reports any
// other number.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The host is pasted unescaped into the URL, so characters that would end or split it there, such
// as "/", "@" or "#", are kept out. Colons and brackets allow IPv6 literals like "[::1]".
bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
}

// An absolute directory as the path of an FTP URL: the leading "/" kept as %2F (so the server
// starts at its root, not at the login directory) and every component escaped.
std::string urlPath(CURL* easy, std::string_view directory) {
    // "/pub/my files" becomes "/%2Fpub/my%20files/", and "/" alone becomes "/%2F/". The closing
    // slash tells libcurl that the URL names a directory, not a file.
    std::string path = "/%2F";
    while (!directory.empty()) {
        const auto slash = directory.find('/');
        const auto part = directory.substr(0, slash);
        if (!part.empty()) {
            char* escaped = curl_easy_escape(easy, part.data(), static_cast<int>(part.size()));
            if (escaped != nullptr) {
                path += escaped;
                path += '/';
                curl_free(escaped);
            }
        }
        directory = slash == std::string_view::npos ? std::string_view{} : directory.substr(slash + 1);
    }
    if (path.back() != '/') {
        path += '/';
    }
    return path;
}

// One line of a machine-readable listing: "type=file;size=12;modify=...; name".
std::optional<FtpFile> parseEntry(std::string_view line) {
    // Only the first space separates facts from name, so a name may hold spaces itself.
    const auto space = line.find(' ');
    if (space == std::string_view::npos) {
        return std::nullopt;
    }
    FtpFile file;
    file.name = std::string(line.substr(space + 1));
    bool plain = false;
    auto facts = line.substr(0, space);
    while (!facts.empty()) {
        const auto semi = facts.find(';');
        const auto fact = facts.substr(0, semi);
        const auto eq = fact.find('=');
        if (eq != std::string_view::npos) {
            const auto name = fact.substr(0, eq);
            const auto value = fact.substr(eq + 1);
            // The views are not null-terminated, so the length is checked before the bounded
            // comparison.
            if (name.size() == 4 && strncasecmp(name.data(), "type", 4) == 0) {
                // Directories, and entries without a type, leave this false and are dropped below.
                plain = value.size() == 4 && strncasecmp(value.data(), "file", 4) == 0;
            } else if (name.size() == 4 && strncasecmp(name.data(), "size", 4) == 0) {
                // A value that is no number, or one too large, leaves file.size as it was.
                std::from_chars(value.data(), value.data() + value.size(), file.size);
            }
        }
        facts = semi == std::string_view::npos ? std::string_view{} : facts.substr(semi + 1);
    }
    if (!plain || file.name.empty()) {
        return std::nullopt;
    }
    return file;
}

} // namespace

FtpSession::FtpSession() {
    ensureCurl();
    easy_ = curl_easy_init();
}

FtpSession::~FtpSession() {
    if (easy_ != nullptr) {
        curl_easy_cleanup(handle(easy_));
    }
}

// libcurl reads a timeout of 0 as no limit, so zero and negative values become 1 ms.
void FtpSession::setTimeout(long ms) { timeoutMs_ = ms > 0 ? ms : 1; }

bool FtpSession::connect(std::string host, uint16_t port, std::string user, std::string password) {
    if (host.empty() || port == 0) {
        return false;
    }
    for (char c : host) {
        if (!isHostChar(c)) {
            return false;
        }
    }
    // A rejected argument returns above and keeps the earlier session; from here on that session
    // is overwritten, and a failed transfer leaves the object disconnected.
    host_ = std::move(host);
    port_ = port;
    user_ = std::move(user);
    password_ = std::move(password);
    directory_ = "/";
    if (!transfer(directory_, false, nullptr)) {
        host_.clear();
        return false;
    }
    return true;
}

bool FtpSession::setCurrentDirectory(std::string directory) {
    if (host_.empty() || directory.empty() || directory.front() != '/') {
        return false;
    }
    if (!transfer(directory, false, nullptr)) {
        return false;
    }
    directory_ = std::move(directory);
    return true;
}

// No value means not connected or a failed transfer; an empty vector means that nothing matched.
std::optional<std::vector<FtpFile>> FtpSession::findFiles(std::string_view pattern) {
    std::string listing;
    if (host_.empty() || !transfer(directory_, true, &listing)) {
        return std::nullopt;
    }
    const std::string wanted(pattern);
    std::vector<FtpFile> files;
    std::string_view rest = listing;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        // Lines end in CRLF; a carriage return left in place would become part of the name and
        // defeat the pattern.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (auto file = parseEntry(line); file && fnmatch(wanted.c_str(), file->name.c_str(), 0) == 0) {
            files.push_back(std::move(*file));
        }
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return files;
}

bool FtpSession::transfer(const std::string& directory, bool list, std::string* listing) {
    CURL* easy = handle(easy_);
    if (easy == nullptr) {
        return false;
    }
    // Clears the previous call's options, which would otherwise leak from a listing into a plain
    // check, but keeps live connections for reuse.
    curl_easy_reset(easy);
    const std::string url = "ftp://" + host_ + ":" + std::to_string(port_) + urlPath(easy, directory);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs_);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    if (list) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, listing);
    } else {
        // Without a body libcurl still logs in and changes directory, so success proves both.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    }
    return curl_easy_perform(easy) == CURLE_OK;
}

} // namespace plat
