/*
 * Runs the FTP client session against a test server that the suite starts over a small tree of
 * files in a temporary folder. The server and its folder are made once and shared by the suite's
 * tests, so a test must leave both as it found them. A session connects first, then changes
 * directory, then lists, and the last test needs no tree at all.
 */
#include "plat/Ftp.h"

#include "FtpTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FtpAgainstServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs that overlap out of each other's folders.
        root = fs::temp_directory_path() / ("zorvetta-ftp-" + std::to_string(::getpid()));
        // A directory whose name matches *.dll: a listing must leave it out, hence three files
        // below and not four.
        fs::create_directories(root / "www/torvan/old.dll");
        write("www/torvan/Bindings_v_1_2_3.dll", 10);
        write("www/torvan/Framework_v_0_0_1.dll", 2000);
        write("www/torvan/notes.txt", 5);
        write("www/torvan/name with space.dll", 1);
        server = std::make_unique<kelosvc::FtpTestServer>(root, "torvan", "qorbel");
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
    }
    static void TearDownTestSuite() {
        server.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void write(const std::string& name, size_t size) {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the server starts.
        std::ofstream(root / name, std::ios::binary) << std::string(size, 'm');
    }

    [[nodiscard]] static uint16_t port() { return static_cast<uint16_t>(server->port()); }

    static inline fs::path root;
    static inline std::unique_ptr<kelosvc::FtpTestServer> server;
};

TEST_F(FtpAgainstServer, ListsTheMatchingPlainFilesWithTheirSizes)
{
    plat::FtpSession ftp;
    ASSERT_TRUE(ftp.connect("127.0.0.1", port(), "torvan", "qorbel"));
    ASSERT_TRUE(ftp.setCurrentDirectory("/www/torvan"));
    auto files = ftp.findFiles("*.dll");
    ASSERT_TRUE(files.has_value());
    // Sorted by name, so the checks by index do not depend on the order of the listing.
    std::sort(files->begin(), files->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(files->size(), 3u);
    EXPECT_EQ((*files)[0].name, "Bindings_v_1_2_3.dll");
    EXPECT_EQ((*files)[0].size, 10u);
    EXPECT_EQ((*files)[1].name, "Framework_v_0_0_1.dll");
    EXPECT_EQ((*files)[1].size, 2000u);
    EXPECT_EQ((*files)[2].name, "name with space.dll");
    // The same session lists again.
    EXPECT_EQ(ftp.findFiles("Frame*")->size(), 1u);
}

TEST_F(FtpAgainstServer, RefusesABadLoginAndAMissingDirectory)
{
    plat::FtpSession wrong;
    EXPECT_FALSE(wrong.connect("127.0.0.1", port(), "torvan", "wrong"));
    EXPECT_FALSE(wrong.findFiles("*").has_value());
    plat::FtpSession ftp;
    ASSERT_TRUE(ftp.connect("127.0.0.1", port(), "torvan", "qorbel"));
    EXPECT_FALSE(ftp.setCurrentDirectory("/www/nothing"));
    EXPECT_FALSE(ftp.setCurrentDirectory("relative"));
    EXPECT_FALSE(ftp.connect("host/../x", port(), "torvan", "qorbel"));
}

TEST(FtpSession, FailsWithoutAServer)
{
    plat::FtpSession ftp;
    ftp.setTimeout(5000);
    // Started and stopped to get a port number that was just free and has nothing listening on it
    // now.
    kelosvc::FtpTestServer gone(fs::temp_directory_path(), "u", "p");
    std::string error;
    ASSERT_TRUE(gone.start(error)) << error;
    const auto port = static_cast<uint16_t>(gone.port());
    gone.stop();
    EXPECT_FALSE(ftp.connect("127.0.0.1", port, "u", "p"));
}

} // namespace
