// The requirement source refresh controls and the bound source's title.
#include "support/temp_project.h"
#include "ui/main/settings/requirement_refresh_controls.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace fw;
using namespace fw::test;

namespace {

// Checks the source title and the refresh control texts worked out from a profile that pins one
// saved receipt by path and SHA-256 digest. The fixture writes that receipt into a temporary
// project, and the tests vary the profile or the project root and compare the resulting texts. A
// receipt that fails a check yields a fixed fallback title, not an error. The control tests add
// the state of the refresh itself to the same profile.
class RefreshControls : public ::testing::Test {
protected:
    RefreshControls()
    {
        project.writeFile(QStringLiteral("cache/receipts/baseline.json"), receipt);
    }

    // The digest comes from the bytes passed in, not from the file at the path, so a test can pin
    // a digest that disagrees with the disk.
    Json profile(const QString& path, const QByteArray& bytes) const
    {
        return Json{{"baseline_receipt", path.toStdString()},
                    {"baseline_sha256", QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString()}};
    }

    TempProject project;
    // Both members are initialised before the constructor body runs, so the body can already write
    // the receipt.
    const QByteArray receipt = QByteArrayLiteral(R"({"payload":{"title":"Week 3 announcement"}})");
};

TEST_F(RefreshControls, TitleFromAVerifiedReceiptOnly)
{
    const QString path = QStringLiteral("cache/receipts/baseline.json");
    EXPECT_EQ(boundSourceTitle(project.path(), profile(path, receipt)), QStringLiteral("Week 3 announcement"));
    // One byte different from the pinned digest.
    QByteArray changed = receipt;
    // The file on disk still says Week 3; only the pinned digest changes, so the fallback can come
    // from nothing but the mismatch.
    changed.replace("Week 3", "Week 4");
    EXPECT_EQ(boundSourceTitle(project.path(), profile(path, changed)), QStringLiteral("绑定的一条公告"));
    // Outside the project folder, even with a matching digest.
    project.writeFile(QStringLiteral("home/config.json"), "{}");
    // With home as the root, the real receipt lies one level above it, reachable by "../" or by
    // absolute path.
    const QString home = project.filePath(QStringLiteral("home"));
    EXPECT_EQ(boundSourceTitle(home, profile(QStringLiteral("../cache/receipts/baseline.json"), receipt)),
              QStringLiteral("绑定的一条公告"));
    EXPECT_EQ(boundSourceTitle(home, profile(project.filePath(path), receipt)), QStringLiteral("绑定的一条公告"));
    // A file that is not there gives the same fallback title.
    EXPECT_EQ(boundSourceTitle(project.path(), profile(QStringLiteral("cache/receipts/missing.json"), receipt)),
              QStringLiteral("绑定的一条公告"));
    // A receipt that is not an object, or whose payload has no title.
    project.writeFile(QStringLiteral("cache/receipts/list.json"), "[1]");
    // The digest matches here, so the shape of the JSON is what turns the receipt down.
    EXPECT_EQ(boundSourceTitle(project.path(), profile(QStringLiteral("cache/receipts/list.json"), "[1]")),
              QStringLiteral("绑定的一条公告"));
    project.writeFile(QStringLiteral("cache/receipts/untitled.json"), R"({"payload":"x"})");
    EXPECT_EQ(boundSourceTitle(project.path(), profile(QStringLiteral("cache/receipts/untitled.json"), R"({"payload":"x"})")),
              QStringLiteral("绑定的一条公告"));
    EXPECT_EQ(boundSourceTitle(project.path(), std::nullopt), QStringLiteral("绑定的一条公告"));
}

TEST_F(RefreshControls, PublicSourceTitle)
{
    EXPECT_EQ(boundSourceTitle(project.path(), Json{{"public_source", {{"title", "Course page"}}}}), QStringLiteral("Course page"));
    // An empty public title has its own fallback, different from the receipt's.
    EXPECT_EQ(boundSourceTitle(project.path(), Json{{"public_source", {{"title", ""}}}}), QStringLiteral("绑定的公开来源"));
    // A public_source that is not an object leaves the title to the receipt.
    Json withNull = profile(QStringLiteral("cache/receipts/baseline.json"), receipt);
    withNull["public_source"] = nullptr;
    EXPECT_EQ(boundSourceTitle(project.path(), withNull), QStringLiteral("Week 3 announcement"));
    // ...while the explanation still speaks of a public source.
    const RefreshControlsValue texts = requirementRefreshControls(project.path(), withNull, {false, {}, true});
    EXPECT_EQ(texts.header, QStringLiteral("仅核对来源：Week 3 announcement"));
    EXPECT_TRUE(texts.explanation.startsWith(QStringLiteral("只读取绑定的一个公开来源")));
}

TEST_F(RefreshControls, StatesOfTheControls)
{
    const Json bound = profile(QStringLiteral("cache/receipts/baseline.json"), receipt);
    // The three values act as: a check is running, the message to show, refreshing is switched on.
    // With refreshing off, rollback and the toggle stay usable.
    RefreshControlsValue texts = requirementRefreshControls(project.path(), bound, {false, {}, false});
    EXPECT_EQ(texts.explanation, QStringLiteral("刷新关闭 · 当前显示保存的数据。"));
    EXPECT_FALSE(texts.refreshEnabled);
    EXPECT_TRUE(texts.rollbackEnabled);
    EXPECT_TRUE(texts.toggleEnabled);
    EXPECT_EQ(texts.refreshButton, QStringLiteral("刷新绑定来源"));

    texts = requirementRefreshControls(project.path(), bound, {false, QStringLiteral("已刷新"), true});
    EXPECT_TRUE(texts.refreshEnabled);
    EXPECT_TRUE(texts.explanation.startsWith(QStringLiteral("只读取绑定的这一条公告")));
    EXPECT_EQ(texts.message, QStringLiteral("已刷新"));

    // A running check blocks all three controls, even with refreshing switched on.
    texts = requirementRefreshControls(project.path(), bound, {true, {}, true});
    EXPECT_EQ(texts.refreshButton, QStringLiteral("正在核对…"));
    EXPECT_FALSE(texts.refreshEnabled);
    EXPECT_FALSE(texts.rollbackEnabled);
    EXPECT_FALSE(texts.toggleEnabled);
}

} // namespace
