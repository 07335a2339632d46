#include "app/app_icon.h"
#include "support/temp_project.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(AppIconTest, BundleIconLoadsOnceAndStays)
{
    const auto first = appIconImage();
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->isNull());
    EXPECT_TRUE(first->hasAlphaChannel()) << "the icon is drawn on a transparent background";
    const auto second = appIconImage();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->cacheKey(), second->cacheKey()) << "the second call returns the kept image";
}

TEST(AppIconTest, MissingOrUnreadableFileGivesNoImage)
{
    test::TempProject folder;
    folder.writeFile(QStringLiteral("broken.png"), "not an image");
    EXPECT_FALSE(loadAppIconImage(QString()).has_value());
    EXPECT_FALSE(loadAppIconImage(folder.filePath(QStringLiteral("absent.png"))).has_value());
    EXPECT_FALSE(loadAppIconImage(folder.filePath(QStringLiteral("broken.png"))).has_value());
}

} // namespace
} // namespace fw
