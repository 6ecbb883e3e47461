// scripts/check-includes on a small tree of two libraries: each case adds one file to a tree that
// passes and says what the check must print first and how it must end.
#include "ShellCommand.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

ShellOutcome runCheck(const fs::path& root)
{
    return runShell(ZORVETTA_SOURCE_DIR "/scripts/check-includes " + root.string() + " 2>&1");
}

void write(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Framework: Base below Top; Screens: Low below High. Each folder's header is included from below
// it only by the cases.
struct IncludeOrder : ::testing::Test {
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("zorvetta-include-order-" + std::to_string(::getpid()));
        fs::remove_all(root);
        write(root / "Framework/CMakeLists.txt", "zorvetta_library(Framework\n  FOLDERS Base Top\n  LINKS Platform)\n");
        write(root / "Framework/Base/include/Base.h", "#pragma once\n");
        write(root / "Framework/Base/src/Base.cpp", "#include \"Base.h\"\n#include <string>\n");
        write(root / "Framework/Top/include/Top.h", "#pragma once\n#include \"Base.h\"\n");
        write(root / "Framework/Top/src/Top.cpp", "#include \"Top.h\"\n");
        write(root / "Framework/tests/TopTest.cpp", "#include \"Top.h\"\n#include \"Base.h\"\n");
        write(root / "Screens/CMakeLists.txt", "zorvetta_library(Screens FOLDERS Low High LINKS Framework)\n");
        write(root / "Screens/Low/include/Low.h", "#pragma once\n#include \"Top.h\"\n");
        write(root / "Screens/High/src/High.cpp", "#include \"Low.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(IncludeOrder, PassesATreeWhoseIncludesGoDownOnly)
{
    const ShellOutcome outcome = runCheck(root);
    EXPECT_EQ(outcome.code, 0) << outcome.output;
    EXPECT_EQ(outcome.output, "");
}

TEST_F(IncludeOrder, FailsOnAnUpwardIncludeOrAFileItCannotPlace)
{
    const struct {
        const char* file;
        const char* text;
        const char* firstLine;
    } cases[] = {
        {"Framework/Base/src/Late.cpp", "#include \"Base.h\"\n  #  include \"Top.h\" // late\n",
         "Framework/Base/src/Late.cpp:2: #  include \"Top.h\" // late   (Base may not use Top)"},
        {"Framework/Base/include/Late.h", "#pragma once\n#include \"Top.h\"\n",
         "Framework/Base/include/Late.h:2: #include \"Top.h\"   (Base may not use Top)"},
        {"Screens/Low/src/Late.cpp", "#include \"Low.h\"\n#include \"High.h\"\n",
         "Screens/Low/src/Late.cpp:2: #include \"High.h\"   (Low may not use High)"},
        {"Framework/include/Loose.h", "#pragma once\n",
         "Framework/include/Loose.h: outside the declared folders Base Top"},
        {"Framework/Middle/src/Loose.cpp", "#include \"Base.h\"\n",
         "Framework/Middle/src/Loose.cpp: outside the declared folders Base Top"},
        {"Framework/Top/include/Base.h", "#pragma once\n",
         "Framework/Top/include/Base.h: a header of this name is in Base too"},
    };
    write(root / "Screens/High/include/High.h", "#pragma once\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write(root / c.file, c.text);
        const ShellOutcome outcome = runCheck(root);
        fs::remove(root / c.file);
        EXPECT_EQ(outcome.code, 1) << outcome.output;
        EXPECT_EQ(outcome.output.substr(0, outcome.output.find('\n')), c.firstLine);
        EXPECT_NE(outcome.output.find("check-includes: a file includes a header of a folder above its own"),
                  std::string::npos)
            << outcome.output;
    }
}

} // namespace
