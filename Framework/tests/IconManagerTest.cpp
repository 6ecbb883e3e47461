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

std::string pngBytes(uint32_t pixel)
{
    auto bytes = plat::encodePng(plat::Surface(8, 6, pixel)).bytes;
    return std::string(bytes.begin(), bytes.end());
}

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
        IconManager::cleanup();
        DeviceRootOn::TearDown();
    }
};

TEST_F(IconManagerTest, AnAnswerWritesTheIconsThatDecodeAndOnlyThose)
{
    const std::string good = pngBytes(0xFF2040C0u);
    EXPECT_EQ(IconManager::getIcon(1, true), nullptr); // asked for (no service here: the mark stays)
    EXPECT_EQ(IconManager::getIcon(2, true), nullptr);
    answerIcons({{1, 3, good}, {2, 4, "not a picture"}, {3, 1, ""}});
    EXPECT_EQ(GuideCacheFile::read("icons", "i1").value_or(""), good);
    EXPECT_EQ(GuideCacheFile::read("icons", "iv1").value_or(""), "3");
    EXPECT_NE(IconManager::getIcon(1, true), nullptr);
    EXPECT_FALSE(IconManager::getInstance()->findIconRequest(1));
    // A broken answer is not cached, and the icon is not asked for again in this run.
    EXPECT_FALSE(GuideCacheFile::exists("icons", "i2"));
    EXPECT_FALSE(GuideCacheFile::exists("icons", "iv2"));
    EXPECT_TRUE(IconManager::getInstance()->findIconRequest(2));
    EXPECT_EQ(IconManager::getIcon(2, true), nullptr);
    EXPECT_FALSE(GuideCacheFile::exists("icons", "i3"));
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
