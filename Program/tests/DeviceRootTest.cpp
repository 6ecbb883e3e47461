/*
 * Runs the program headless on four roots it cannot use, and checks the exit code, the start of
 * the error output and that the list of entered screens stays empty.
 */
#include "MainWindow.h"
#include "Program.h"
#include "ProgramFixture.h"

#include "../../Platform/tests/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using program_testing::ProgramFixture;

namespace {

// A device root that cannot be used ends the run at once with its reason and a failing exit code.
TEST_F(ProgramFixture, AnUnusableDeviceRootEndsTheRunWithAnError)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        fs::path root;
        // perms::none marks a root that the loop does not create.
        fs::perms mode; // of the folder made for the case
    };
    const fs::path file = root / "a-file";
    const Case cases[] = {
        {"a file", file, fs::perms::none},
        {"below a file", file / "root", fs::perms::none},
        {"a read-only folder", root / "read-only", fs::perms::owner_all | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read |
                                                       fs::perms::others_exec},
        {"a folder without permission", root / "closed", fs::perms::owner_all},
    };
    // The fixture only removes the old root, so the folder must be made before the file can be
    // written in it.
    fs::create_directories(root);
    std::ofstream(file) << "not a folder";
    for (const Case& c : cases) {
        if (c.mode != fs::perms::none) {
            fs::create_directories(c.root);
            // Both modes leave the owner full access, so the refusal depends on the run acting as
            // a user other than the folder's owner.
            fs::permissions(c.root, c.mode);
        }
        const auto outcome =
            unprivileged::run([&] { return runZorvetta({"--headless", "--root", c.root.string()}); });
        EXPECT_EQ(outcome.result, MainWindow::EXIT_ROOT_UNUSABLE) << c.name << ": " << outcome.errors;
        // Searching backwards from position 0 can match only there, which makes this a prefix
        // test.
        EXPECT_EQ(outcome.errors.rfind("zorvetta: the device root " + c.root.string(), 0), 0u) << c.name << ": " << outcome.errors;
        EXPECT_TRUE(program_testing::entered.empty()) << c.name;
    }
}

} // namespace
