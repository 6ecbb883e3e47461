/*
 * Makes a small set of TLS certificates by running the openssl command as child processes.
 * makeTestCertificates fixes the file names under one folder and then runs a chain of steps: two
 * authorities, the server certificates they sign, and last an expired one. authority and server
 * both lead to certificate, which builds one argument list, while expired needs a request and a
 * separate signing step. Order matters, because a signing step reads the authority's certificate
 * and key from files that an earlier step wrote. The first step that fails ends the chain.
 */
#include "TestCertificates.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <vector>

extern char** environ;

namespace kelosvc {

namespace fs = std::filesystem;

namespace {

// Runs openssl with the arguments, without a shell; true when it exits with 0.
bool openssl(std::vector<std::string> args) {
    // The program name goes in as argv[0] before any pointer is taken, since an insertion can move
    // the strings.
    args.insert(args.begin(), "openssl");
    std::vector<char*> argv;
    // The loop takes references because the pointers must lead into args itself, which lives until
    // the function returns; a copy would be gone after its turn of the loop.
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child are thrown away, so the exit status is the only thing a
    // caller learns.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The pid means something only when the spawn returned 0, so that is tested first. A child
    // ended by a signal has no exit code and counts as a failure.
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A new key and a certificate signed by the given authority (self-signed without one).
bool certificate(const fs::path& cert, const fs::path& key, const std::string& name,
                 std::vector<std::string> extensions, const fs::path* caCert, const fs::path* caKey) {
    // With -nodes the key is written without a passphrase, so openssl has no reason to stop and
    // ask for one.
    std::vector<std::string> args{"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2",
                                  "-subj", "/CN=" + name};
    // With both paths given, the authority's key signs the new certificate; otherwise the new key
    // signs its own.
    if (caCert != nullptr && caKey != nullptr) {
        args.insert(args.end(), {"-CA", caCert->string(), "-CAkey", caKey->string()});
    }
    for (auto& e : extensions) {
        args.insert(args.end(), {"-addext", std::move(e)});
    }
    return openssl(std::move(args));
}

bool authority(const fs::path& cert, const fs::path& key, const std::string& name) {
    return certificate(cert, key, name, {"basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign,cRLSign"},
                       nullptr, nullptr);
}

bool server(const fs::path& cert, const fs::path& key, const std::string& name, const std::string& altNames,
            const fs::path& caCert, const fs::path& caKey) {
    return certificate(cert, key, name,
                       {"subjectAltName=" + altNames, "basicConstraints=CA:FALSE", "extendedKeyUsage=serverAuth"},
                       &caCert, &caKey);
}

// A certificate for localhost by the authority whose validity ended long ago: only the openssl
// command's ca verb takes dates, and it wants a configuration and a database of its own.
bool expired(const fs::path& cert, const fs::path& key, const fs::path& caCert, const fs::path& caKey,
             const fs::path& work) {
    std::error_code ec;
    fs::create_directories(work, ec);
    const auto request = work / "expired.csr";
    const auto config = work / "ca.cnf";
    // The signing step needs its database to exist, even empty, and a serial to start from. Each
    // temporary stream closes at the end of its statement, so the files are complete before
    // openssl reads them.
    std::ofstream(work / "index.txt").flush();
    std::ofstream(work / "serial") << "01\n";
    // copy_extensions carries the subjectAltName from the request into the certificate; without it
    // the ca command would leave the name out.
    std::ofstream(config) << "[ca]\ndefault_ca = authority\n[authority]\n"
                          << "database = " << (work / "index.txt").string() << "\n"
                          << "serial = " << (work / "serial").string() << "\n"
                          << "new_certs_dir = " << work.string() << "\n"
                          << "policy = names\ndefault_md = sha256\ncopy_extensions = copy\n"
                          << "[names]\ncommonName = supplied\n";
    // The second command reads the request that the first one wrote, and dates the certificate to
    // the single day from 1 to 2 January 2020.
    return openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    key.string(), "-out", request.string(), "-subj", "/CN=localhost", "-addext",
                    "subjectAltName=DNS:localhost,IP:127.0.0.1"}) &&
           openssl({"ca", "-batch", "-config", config.string(), "-cert", caCert.string(), "-keyfile", caKey.string(),
                    "-in", request.string(), "-out", cert.string(), "-startdate", "20200101000000Z", "-enddate",
                    "20200102000000Z", "-notext"});
}

} // namespace

std::optional<TestCertificates> makeTestCertificates(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    TestCertificates c;
    c.authority = dir / "authority.crt";
    const auto authorityKey = dir / "authority.key";
    // The rogue authority and both authority keys are needed only for signing here, so their paths
    // are not handed back.
    const auto rogue = dir / "rogue.crt";
    const auto rogueKey = dir / "rogue.key";
    c.localhostCert = dir / "localhost.crt";
    c.localhostKey = dir / "localhost.key";
    c.otherNameCert = dir / "other.crt";
    c.otherNameKey = dir / "other.key";
    c.untrustedCert = dir / "untrusted.crt";
    c.untrustedKey = dir / "untrusted.key";
    c.expiredCert = dir / "expired.crt";
    c.expiredKey = dir / "expired.key";
    const bool ok = authority(c.authority, authorityKey, "Zorvetta Test Authority") &&
                    authority(rogue, rogueKey, "Untrusted Authority") &&
                    server(c.localhostCert, c.localhostKey, "localhost", "DNS:localhost,IP:127.0.0.1",
                           c.authority, authorityKey) &&
                    server(c.otherNameCert, c.otherNameKey, "other.invalid", "DNS:other.invalid", c.authority,
                           authorityKey) &&
                    server(c.untrustedCert, c.untrustedKey, "localhost", "DNS:localhost,IP:127.0.0.1", rogue,
                           rogueKey) &&
                    expired(c.expiredCert, c.expiredKey, c.authority, authorityKey, dir / "expired-ca");
    // Files from the steps that did succeed stay in the folder; error is written only on this
    // path.
    if (!ok) {
        error = "the openssl command could not make the test certificates in " + dir.string();
        return std::nullopt;
    }
    return c;
}

} // namespace kelosvc
