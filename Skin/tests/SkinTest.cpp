/*
 * Checks the picture table handed out by the skin, and then the module that holds the pictures
 * themselves. The table tests walk the entries by index and compare names, resource numbers, alpha
 * flags and colour keys with lists written out here. The module test takes the resource number of
 * each entry after the first and looks it up as a PNG, so table and module are held to the same 93
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Skin.h"

namespace {

// There is no range check here, so callers keep type between 0 and IMAGE_TYPE_COUNT - 1.
const ImageMap& entry(int type) { return Skin::getMap()[type]; }

TEST(SkinTableTest, EveryEntryIsAPngWhoseTypeIsItsIndex) {
    ASSERT_NE(Skin::getMap(), nullptr);
    for (int i = 0; i < IMAGE_TYPE_COUNT; ++i) {
        EXPECT_EQ(entry(i).format, 1) << i;
        EXPECT_EQ(entry(i).imageType, i);
        EXPECT_FALSE(entry(i).name.empty()) << i;
    }
}

// Resource numbers: 0 for the placeholder entry, 187 twice (the spare repeats it), every other
// number once: 102-107, 112-137, 139-174, 176, 177, 179-200 and 202.
TEST(SkinTableTest, ResourceNumbersAreTheNinetyThreePictures) {
    std::set<int> expected;
    auto range = [&](int from, int to) { for (int id = from; id <= to; ++id) expected.insert(id); };
    // The ranges are inclusive and hold 6 + 26 + 36 + 2 + 22 + 1 = 93 numbers.
    range(102, 107), range(112, 137), range(139, 174), range(176, 177), range(179, 200), range(202, 202);
    ASSERT_EQ(expected.size(), 93u);
    std::map<int, int> uses;
    for (int i = 0; i < IMAGE_TYPE_COUNT; ++i) ++uses[entry(i).resourceId];
    EXPECT_EQ(uses[0], 1);
    EXPECT_EQ(entry(IMAGE_ICON).resourceId, 0);
    EXPECT_EQ(uses[187], 2);
    // The placeholder's 0 goes first, since expected holds picture numbers only.
    uses.erase(0);
    std::set<int> used;
    for (auto [id, count] : uses) {
        used.insert(id);
        if (id != 187) {
            EXPECT_EQ(count, 1) << id;
        }
    }
    EXPECT_EQ(used, expected);
    // The spare repeats the interactive right picture exactly.
    EXPECT_EQ(entry(IMAGE_INTERACTIVE_RIGHT_SPARE).name, entry(IMAGE_INTERACTIVE_RIGHT).name);
    EXPECT_EQ(entry(IMAGE_INTERACTIVE_RIGHT_SPARE).resourceId, entry(IMAGE_INTERACTIVE_RIGHT).resourceId);
    // Two premium title bars reuse the help bars' names with pictures of their own.
    EXPECT_EQ(entry(IMAGE_PREMIUM_TITLE_BAR_PORTRAIT).name, "helpTitleBarPortrait");
    EXPECT_EQ(entry(IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE).name, "helpTitleBarLandscape");
    EXPECT_EQ(entry(IMAGE_PREMIUM_TITLE_BAR_PORTRAIT).resourceId, 170);
    EXPECT_EQ(entry(IMAGE_PREMIUM_TITLE_BAR_LANDSCAPE).resourceId, 171);
}

TEST(SkinTableTest, AlphaAndColourKeySetsAreTheListedOnes) {
    const std::set<int> alpha = {16, 18, 20, 22, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 69, 71, 73, 75};
    const std::set<int> keyed = {IMAGE_ICON_FOLDER, IMAGE_ICON_CLIP, IMAGE_ICON_GENERIC, IMAGE_ICON_BACK};
    for (int i = 0; i < IMAGE_TYPE_COUNT; ++i) {
        // Comparing with the set's answer works both ways: an extra flag fails just as a missing
        // one does.
        EXPECT_EQ(entry(i).fAlpha, alpha.count(i) == 1) << i;
        EXPECT_EQ(entry(i).fColorKey, keyed.count(i) == 1) << i;
        // The key has blue in the high byte: 0x00FC00FF is red 0xFF, green 0 and blue 0xFC.
        EXPECT_EQ(entry(i).colorKey, keyed.count(i) ? 0x00FC00FFu : 0u) << i;
    }
}

TEST(SkinTableTest, NamesKeepTheirSpellingAndOutOfRangeGivesNothing) {
    // Names are compared letter for letter, including the .png ending that only some of them
    // carry.
    EXPECT_EQ(Skin::getName(IMAGE_SPLASH_LANDSCAPE), "splahsLandscape");
    EXPECT_EQ(Skin::getName(IMAGE_INTERACTIVE_RIGHT_FOCUS), "interactiveRightFocus.png");
    EXPECT_EQ(Skin::getName(IMAGE_DATA_WARNING_TITLE_PORT), "dataWarningTitlePort.png");
    EXPECT_EQ(Skin::getName(IMAGE_ARROW_DOWN), "arrowDown");
    // The 93 numbers, the placeholder and the spare make 95 entries, 0 to 94, so 95 is the first
    // index past the end.
    EXPECT_EQ(Skin::getName(static_cast<ImageType>(95)), "");
    EXPECT_EQ(Skin::getName(static_cast<ImageType>(-1)), "");
}

TEST(ImageMapTest, DefaultRecordIsEmpty) {
    const ImageMap m;
    // Format tells an unfilled record from a table entry, which has 1; imageType cannot, as
    // IMAGE_ICON is also a valid entry.
    EXPECT_EQ(m.format, 0);
    EXPECT_EQ(m.imageType, IMAGE_ICON);
    EXPECT_EQ(m.resourceId, 0);
    EXPECT_TRUE(m.name.empty());
    EXPECT_FALSE(m.fAlpha);
    EXPECT_FALSE(m.fColorKey);
    EXPECT_EQ(m.colorKey, 0u);
}

TEST(SkinModuleTest, EveryPictureIsFoundOnceAsAPngResource) {
    const ResourceModule* module = Skin::getInstance();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->count(), 93u);
    std::set<int> ids;
    for (size_t i = 0; i < module->count(); ++i) {
        EXPECT_STREQ(module->entry(i).type, "PNG");
        // insert reports false for a number already seen, so 93 passes mean 93 different ids.
        EXPECT_TRUE(ids.insert(module->entry(i).id).second) << module->entry(i).id;
    }
    // Entry 0 is the placeholder, whose resource number 0 has no picture to find.
    for (int i = 1; i < IMAGE_TYPE_COUNT; ++i) {
        const ResourceEntry* r = module->findResource(entry(i).resourceId, "PNG");
        ASSERT_NE(r, nullptr) << i;
        EXPECT_GT(ResourceModule::sizeofResource(r), 8u);
        // A PNG starts with an 8-byte signature whose second byte is 'P', hence also the size
        // check above.
        EXPECT_EQ(ResourceModule::loadResource(r)[1], 'P');
    }
    EXPECT_EQ(module->findResource(0, "PNG"), nullptr);
    EXPECT_EQ(module->findResource(102, "BMP"), nullptr);
    // 138 lies in the gap between two ranges, while 102 exists but only under the type "PNG".
    EXPECT_EQ(module->findResource(138, "PNG"), nullptr);
    EXPECT_EQ(module->findResource(102, nullptr), nullptr);
    EXPECT_EQ(ResourceModule::sizeofResource(nullptr), 0u);
    EXPECT_EQ(ResourceModule::loadResource(nullptr), nullptr);
}

} // namespace
