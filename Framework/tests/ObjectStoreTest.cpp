/*
 * Checks a store of keys and values that is shared by the whole process and can be exported to and
 * imported from a text file with lines of the form key = "value". Each test works in a temporary
 * directory set as the file system root, which is where names such as \store.txt are found.
 * Because the store is static, it is emptied before and after each test.
 */
#include "ObjectStore.h"

#include "plat/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

class ObjectStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time from removing each other's
        // directory.
        root = std::filesystem::temp_directory_path() / ("zorvetta-objectstore-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        plat::FileSystem::setRoot(root);
        ObjectStore::cleanup();
    }
    void TearDown() override
    {
        ObjectStore::cleanup();
        std::filesystem::remove_all(root);
    }
    std::string fileText(const char* name)
    {
        std::ifstream in(root / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const char* name, const std::string& text) { std::ofstream(root / name, std::ios::binary) << text; }

    std::filesystem::path root;
};

TEST_F(ObjectStoreTest, ExportWritesKeyOrderAndEscapesWhatImportReadsBack)
{
    // Quotes and backslashes need escapes, while line breaks, outer blanks and non-ASCII bytes
    // must come back unchanged. Adding b before a shows that the order in the file comes from the
    // store.
    const std::pair<std::string, std::string> entries[] = {
        {"b", "2"},
        {"a", "1"},
        {"quote", "say \"hi\""},
        {"slash", "C:\\dir\\"},
        {"both", "\\\"\\\\\""},
        {"lines", "one\ntwo\r\n\tthree"},
        {"spaced key ", "  padded  "},
        {"k\"q", "utf-8 \xC3\xA9"},
    };
    for (const auto& [k, v] : entries)
        ASSERT_TRUE(ObjectStore::addValue(k, v)) << k;
    ObjectStore::exportFile("\\store.txt");
    std::string text = fileText("store.txt");
    // The value of "both" has five characters, a backslash, a quote, two backslashes and a quote.
    // Each gets a backslash in front, which makes ten between the outer quotes.
    EXPECT_TRUE(text.starts_with("a = \"1\"\nb = \"2\"\nboth = \"\\\\\\\"\\\\\\\\\\\"\"\n")) << text;

    // Emptied so that the values found after the import can only come from the file.
    ObjectStore::cleanup();
    EXPECT_EQ(ObjectStore::getValue("a"), nullptr);
    ObjectStore::importFile("\\store.txt");
    for (const auto& [k, v] : entries)
        EXPECT_EQ(ObjectStore::getValue(k), v) << k;
}

TEST_F(ObjectStoreTest, RefusesKeysTheFileCannotCarry)
{
    // An equals sign would end the key early, a line break would split the line, and leading
    // blanks are skipped by the import. Such keys would come back changed, so addValue refuses
    // them.
    for (const char* key : {"", "a=b", "=", "line\nfeed", "cr\r", " lead", "\tlead", "\nlead"})
        EXPECT_FALSE(ObjectStore::addValue(std::string(key), std::string("v"))) << key;
    EXPECT_FALSE(ObjectStore::addValue(nullptr, "v"));
    EXPECT_FALSE(ObjectStore::addValue("k", nullptr));
    ObjectStore::exportFile("\\empty.txt");
    EXPECT_EQ(fileText("empty.txt"), "");
}

TEST_F(ObjectStoreTest, ImportReadsTheFormatsLeniencies)
{
    writeFile("in.txt",
              "\n\n   \t indented = \"yes\"\n"     // leading blank lines and indentation
              "tight= \"lost\"\n"                  // no space before "=": its last character goes
              "empty = \"\"\n"                     // empty values are not taken
              "noise = junk \"kept\" \n"            // anything before the quote is skipped
              "escaped = \"a\\qb\"\n"              // an escape takes the next character as it is
              "open = \"never closed");
    ObjectStore::importFile("\\in.txt");
    EXPECT_STREQ(ObjectStore::getValue("indented"), "yes");
    EXPECT_STREQ(ObjectStore::getValue("tigh"), "lost");
    EXPECT_EQ(ObjectStore::getValue("tight"), nullptr);
    EXPECT_EQ(ObjectStore::getValue("empty"), nullptr);
    EXPECT_STREQ(ObjectStore::getValue("noise"), "kept");
    EXPECT_STREQ(ObjectStore::getValue("escaped"), "aqb");
    // A value still open at the end of the file is dropped, not stored in part.
    EXPECT_EQ(ObjectStore::getValue("open"), nullptr);
}

TEST_F(ObjectStoreTest, ValuesReplaceAndFileErrorsChangeNothing)
{
    ASSERT_TRUE(ObjectStore::addValue("k", "old"));
    // This pointer is later compared with null but not read, as its text may be gone once the key
    // has a new value.
    const char* before = ObjectStore::getValue("k");
    ASSERT_TRUE(ObjectStore::addValue(std::string("k"), std::string("new")));
    EXPECT_STREQ(ObjectStore::getValue("k"), "new");
    EXPECT_NE(before, nullptr);
    EXPECT_EQ(ObjectStore::getValue(static_cast<const char*>(nullptr)), nullptr);
    // For an absent key the string form gives an empty string, where the pointer form gives null.
    EXPECT_EQ(ObjectStore::getValue(std::string("absent")), "");

    ObjectStore::importFile("\\missing.txt");
    ObjectStore::importFile("\\..\\outside.txt");
    ObjectStore::exportFile("\\no such dir\\x.txt");
    ObjectStore::exportFile(nullptr);
    EXPECT_FALSE(std::filesystem::exists(root / "no such dir"));
    EXPECT_STREQ(ObjectStore::getValue("k"), "new");
}

} // namespace
