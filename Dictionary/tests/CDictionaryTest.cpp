/*
 * Checks the text table through its public lookup: ids at both ends and beyond, exact spacing, and
 * the size and form of the long texts. Fixed ids are paired with expected texts, so a shifted
 * table shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "CDictionary.h"

namespace {

TEST(CDictionaryTest, TextsByIdAndNothingPastTheEnd) {
    EXPECT_EQ(CDictionary::getString(0), "First");
    EXPECT_EQ(CDictionary::getString(62), "Guide");
    EXPECT_EQ(CDictionary::getString(94), "Get Ringtone");
    EXPECT_EQ(CDictionary::getString(95), "");
    // UINT_MAX is what -1 becomes when converted to unsigned.
    EXPECT_EQ(CDictionary::getString(UINT_MAX), "");
    EXPECT_NE(CDictionary::getInstance(), nullptr);
    EXPECT_EQ(CDictionary::getInstance(), CDictionary::getInstance());
}

TEST(CDictionaryTest, TextsKeepTheirLineBreaksAndSpacing) {
    EXPECT_EQ(CDictionary::getString(13), "Select 'OK' to not show\nthis message in the future");
    EXPECT_EQ(CDictionary::getString(72), "Standard text message \n rates will apply.");
    EXPECT_EQ(CDictionary::getString(80), "    You will need to exit the application to complete your subscription.");
    EXPECT_EQ(CDictionary::getString(27), "HelpScreenPortait");
}

// The long texts have the lengths and forms the screens were laid out for.
TEST(CDictionaryTest, LongTextsHaveTheirLengthsAndForms) {
    struct Case { unsigned id; size_t length; };
    // Lengths count chars, with a line feed as one: id 75 has 28 before the break, the break, a
    // space and 16 in the angle brackets, 46 in all.
    for (const Case& c : {Case{12, 331}, Case{17, 240}, Case{21, 15}, Case{74, 558}, Case{75, 46}, Case{77, 572}}) {
        EXPECT_EQ(CDictionary::getString(c.id).size(), c.length) << c.id;
    }
    const std::string warning = CDictionary::getString(12);
    // The lambda takes unsigned char because islower is undefined for negative values other than
    // EOF.
    EXPECT_TRUE(std::none_of(warning.begin(), warning.end(), [](unsigned char ch) { return std::islower(ch); }));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(CDictionary::getString(74).rfind("End User License Agreement\n", 0), 0u);
    const std::string contact = CDictionary::getString(75);
    EXPECT_EQ(contact.rfind("For more info, contact us at\n <", 0), 0u);
    EXPECT_EQ(contact.back(), '>');
    // Ids 75 and 78 are separate entries, so an edit to one must be made in both.
    EXPECT_EQ(CDictionary::getString(78), contact);
    EXPECT_NE(CDictionary::getString(17).find("data plan"), std::string::npos);
}

} // namespace
