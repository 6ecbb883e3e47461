#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelosvc {

// Certificates for TLS tests, made with the openssl command into a folder.
struct TestCertificates {
    std::filesystem::path authority;     // the test authority that the client is told to trust
    std::filesystem::path localhostCert; // for localhost and 127.0.0.1, by that authority
    std::filesystem::path localhostKey;
    std::filesystem::path otherNameCert; // for another name only, by that authority
    std::filesystem::path otherNameKey;
    std::filesystem::path untrustedCert; // for localhost, by an authority nobody trusts
    std::filesystem::path untrustedKey;
    std::filesystem::path expiredCert;   // for localhost, by the test authority, valid only in 2020
    std::filesystem::path expiredKey;
};

[[nodiscard]] std::optional<TestCertificates> makeTestCertificates(const std::filesystem::path& dir,
                                                                   std::string& error);

} // namespace kelosvc
