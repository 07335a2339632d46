#include "core/bundle_flag.h"
#include "core/platform_error.h"
#include "temp_bundle.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(BundleFlagTest, LenientBooleanOfInfoPlistReadEachCall)
{
    test::TempBundle bundle;
    EXPECT_FALSE(bundleFlag("FernwhistleStudentFacing")) << "absent";
    bundle.setInfo({{"FernwhistleStudentFacing", "true"}});
    EXPECT_FALSE(bundleFlag("FernwhistleStudentFacing")) << "text";
    bundle.setInfo({{"FernwhistleStudentFacing", true}, {"FernwhistleSyntheticPreview", 1}});
    EXPECT_TRUE(bundleFlag("FernwhistleStudentFacing"));
    EXPECT_TRUE(bundleFlag("FernwhistleSyntheticPreview")) << "integer 1 under the lenient rule";
    bundle.setInfo({{"FernwhistleStudentFacing", false}, {"FernwhistleSyntheticPreview", 2}});
    EXPECT_FALSE(bundleFlag("FernwhistleStudentFacing")) << "a changed Info.plist is seen at once";
    EXPECT_FALSE(bundleFlag("FernwhistleSyntheticPreview"));
    bundle.writeResource(QStringLiteral("Info.plist"), "garbage");
    EXPECT_FALSE(bundleFlag("FernwhistleSyntheticPreview"));
}

TEST(PlatformErrorTest, CarriesDomainCodeAndMessage)
{
    const PlatformError error = makeNSError(QStringLiteral("Schedule"), 7, QStringLiteral("无法读取课表。"));
    EXPECT_EQ(error.domain(), QStringLiteral("Schedule"));
    EXPECT_EQ(error.code(), 7);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("无法读取课表。"));
    EXPECT_STREQ(error.what(), "无法读取课表。");

    const PlatformError withInfo = makeNSError(QStringLiteral("Fernwhistle"), 2,
                                               Json{{kLocalizedDescriptionKey, "agent"}, {"path", "/x"}});
    EXPECT_EQ(withInfo.localizedDescription(), QStringLiteral("agent"));
    EXPECT_EQ(withInfo.userInfo()["path"], "/x");

    const PlatformError bare = makeNSError(QStringLiteral("Fernwhistle"), 3);
    EXPECT_TRUE(bare.userInfo().empty());
    EXPECT_FALSE(bare.localizedDescription().isEmpty()) << "never an empty message";
}

} // namespace
} // namespace fw
