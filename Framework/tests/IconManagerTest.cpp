// Channel icons: the cache files and what an icon answer leaves behind.
#include "GuideTestSupport.h"
#include "WidgetTestSupport.h"

#include "ByteArray.h"
#include "GuideCacheFile.h"
#include "IconManager.h"
#include "IconResponseType.h"
#include "IconType.h"
#include "plat/Png.h"

using widget_testing::WidgetTest;

namespace {

std::string pngBytes(uint32_t pixel, int width = 8, int height = 6)
{
    auto bytes = plat::encodePng(plat::Surface(width, height, pixel)).bytes;
    return std::string(bytes.begin(), bytes.end());
}

// Builds an answer from (id, version, bytes) and hands it straight to the success callback,
// without a service. Empty bytes leave the icon with no content object at all, which is a
// different case from bytes that do not decode.
void answerIcons(const std::vector<std::tuple<int, int, std::string>>& icons)
{
    auto* answer = new IconResponseType();
    for (const auto& [id, version, bytes] : icons) {
        auto* icon = new IconType();
        icon->setIconId(id);
        icon->setVersion(version);
        if (!bytes.empty())
            icon->setContent(new ByteArray(bytes.data(), static_cast<unsigned>(bytes.size())));
        answer->addIcon(icon);
    }
    auto* data = new CallbackData();
    data->response = new SimpleResponseType();
    data->response->setIconResponse(answer);
    IconManager::onIconResponseSuccess(data);
}

} // namespace

class IconManagerTest : public DeviceRootOn<WidgetTest> {
protected:
    void SetUp() override
    {
        DeviceRootOn::SetUp();
        ASSERT_TRUE(IconManager::init());
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the manager goes before the device root that its cache files
        // live under.
        IconManager::cleanup();
        DeviceRootOn::TearDown();
    }
};

TEST_F(IconManagerTest, AnAnswerWritesTheIconsThatDecodeAndOnlyThose)
{
    const std::string good = pngBytes(0xFF2040C0u);
    EXPECT_EQ(IconManager::getIcon(1, true), nullptr); // asked for (no service here: the mark stays)
    EXPECT_EQ(IconManager::getIcon(2, true), nullptr);
    // Three outcomes in one answer: icon 1 decodes, icon 2 has content that is no picture, and
    // icon 3 has no content.
    answerIcons({{1, 3, good}, {2, 4, "not a picture"}, {3, 1, ""}});
    EXPECT_EQ(GuideCacheFile::read("icons", "i1").value_or(""), good);
    EXPECT_EQ(GuideCacheFile::read("icons", "iv1").value_or(""), "3");
    EXPECT_NE(IconManager::getIcon(1, true), nullptr);
    EXPECT_FALSE(IconManager::getInstance()->findIconRequest(1));
    // A broken answer is not cached, and the icon is not asked for again in this run.
    EXPECT_FALSE(GuideCacheFile::exists("icons", "i2"));
    EXPECT_FALSE(GuideCacheFile::exists("icons", "iv2"));
    // The request mark is removed only for the icon that was stored. For icon 2 it stays, and that
    // is what keeps it from being asked for again.
    EXPECT_TRUE(IconManager::getInstance()->findIconRequest(2));
    EXPECT_EQ(IconManager::getIcon(2, true), nullptr);
    EXPECT_FALSE(GuideCacheFile::exists("icons", "i3"));
}

// Icons are small pictures: one with a side over 128 pixels is refused as one that does not
// decode, from the service as from the cache of an earlier run.
TEST_F(IconManagerTest, AnIconLargerThanAnyPlaceNeedsIsRefused)
{
    struct Case {
        int id, width, height;
        bool kept;
    };
    const Case cases[] = {
        {11, 128, 128, true}, {12, 129, 21, false}, {13, 33, 129, false}, {14, 1, 128, true}, {15, 2048, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconManager::getIcon(c.id, true), nullptr);
    std::vector<std::tuple<int, int, std::string>> answer;
    for (const Case& c : cases)
        answer.emplace_back(c.id, 1, pngBytes(0xFF808080u, c.width, c.height));
    answerIcons(answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(ImageManager::getIcon(c.id) != nullptr, c.kept);
        EXPECT_EQ(GuideCacheFile::exists("icons", "i" + std::to_string(c.id)), c.kept);
        EXPECT_EQ(IconManager::getInstance()->findIconRequest(c.id), !c.kept); // not asked again
    }
    // An earlier run's cache may hold such an icon: it is not registered, and the icon is asked for.
    ASSERT_TRUE(GuideCacheFile::write("icons", "i16", pngBytes(0xFF808080u, 200, 200)));
    ASSERT_TRUE(GuideCacheFile::write("icons", "iv16", "4"));
    EXPECT_EQ(IconManager::getIcon(16, true), nullptr);
    EXPECT_EQ(ImageManager::getIcon(16), nullptr);
    EXPECT_TRUE(IconManager::getInstance()->findIconRequest(16));
}

TEST_F(IconManagerTest, AnIconWithoutItsVersionFileIsRegisteredAndAskedForAgain)
{
    ASSERT_TRUE(GuideCacheFile::write("icons", "i5", pngBytes(0xFF00FF00u)));
    EXPECT_EQ(IconManager::getIcon(5, false), nullptr);
    EXPECT_NE(ImageManager::getIcon(5), nullptr); // decoded and kept
    EXPECT_NE(IconManager::getIcon(5, true), nullptr); // now from memory
    ASSERT_TRUE(GuideCacheFile::write("icons", "i6", pngBytes(0xFF0000FFu)));
    ASSERT_TRUE(GuideCacheFile::write("icons", "iv6", "2"));
    EXPECT_NE(IconManager::getIcon(6, false), nullptr); // a cached icon needs no request
    EXPECT_FALSE(IconManager::getInstance()->findIconRequest(6));
}

TEST_F(IconManagerTest, InitOnAnExistingInstanceKeepsItAndAnswersFalse)
{
    IconManager* first = IconManager::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IconManager::getIcon(7, true), nullptr); // marked outstanding
    EXPECT_FALSE(IconManager::init());
    EXPECT_EQ(IconManager::getInstance(), first);
    EXPECT_TRUE(first->findIconRequest(7)) << "the instance and its marks are kept";
    IconManager::cleanup();
    EXPECT_EQ(IconManager::getIcon(7, true), nullptr);
    EXPECT_TRUE(IconManager::init());
}
