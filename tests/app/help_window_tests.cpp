#include "app/help/fernwhistle_help.h"
#include "app/help/help_selection.h"
#include "app/help/help_view_model.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Fernwhistle_AppPlugin)

namespace {

using fw::FernwhistleHelp;
using fw::HelpTopic;

TEST(HelpWindowTest, ShowingATopicClearsTheQueryAndReusesTheWindow)
{
    auto& help = FernwhistleHelp::shared();
    help.setChinese(false);
    help.showWindow(HelpTopic::grading);
    QQuickWindow* first = help.window();
    ASSERT_NE(first, nullptr);
    help.viewModel()->setQuery("Best");
    EXPECT_EQ(help.selection()->query(), "Best");
    ASSERT_EQ(help.viewModel()->topics()->rowCount(), 1);
    EXPECT_EQ(help.viewModel()->topics()->index(0).data(fw::HelpTopicListModel::TopicIndexRole).toInt(),
              static_cast<int>(HelpTopic::grading));

    first->setPosition(40, 60);
    first->resize(820, 600);
    QTest::qWait(20);
    ASSERT_EQ(first->size(), QSize(820, 600));
    first->close();
    help.showWindow(HelpTopic::canvasToken);
    EXPECT_EQ(help.window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(820, 600));
    EXPECT_EQ(help.selection()->topic(), HelpTopic::canvasToken);
    EXPECT_TRUE(help.selection()->query().isEmpty());
    EXPECT_EQ(help.viewModel()->topics()->rowCount(), 11);
    EXPECT_EQ(first->title(), "Fernwhistle guide");
}

TEST(HelpWindowTest, LanguageSwitchChangesTitleAndTexts)
{
    auto& help = FernwhistleHelp::shared();
    help.setChinese(false);
    help.showWindow(HelpTopic::start);
    help.setChinese(true);
    EXPECT_EQ(help.window()->title(), QStringLiteral("Fernwhistle 使用手册"));
    EXPECT_EQ(help.viewModel()->topicTitle(), QStringLiteral("开始使用"));
    help.viewModel()->setQuery("zzz-nothing");
    EXPECT_FALSE(help.viewModel()->hasMatches());
    EXPECT_EQ(help.viewModel()->noMatchText(), QStringLiteral("没有匹配的主题"));
    help.viewModel()->setQuery(QString());
}

TEST(HelpWindowTest, TopicListModelIsConsistent)
{
    auto& help = FernwhistleHelp::shared();
    QAbstractItemModelTester tester(help.viewModel()->topics(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    help.viewModel()->setQuery("token");
    help.viewModel()->selectTopic(static_cast<int>(HelpTopic::privacy));
    help.viewModel()->setQuery(QString());
    const auto index = help.viewModel()->topics()->index(static_cast<int>(HelpTopic::privacy));
    EXPECT_TRUE(index.data(fw::HelpTopicListModel::SelectedRole).toBool());
}

// Leaves pictures of the guide in both languages in the build folder for a
// reviewer to look at.
TEST(HelpWindowTest, RendersScreenshotsInBothLanguages)
{
    auto& help = FernwhistleHelp::shared();
    const QString dir = fw::test::buildBundleDir() + "/../screenshots";
    QDir().mkpath(dir);
    for (const bool chinese : {true, false}) {
        help.setChinese(chinese);
        help.showWindow(HelpTopic::canvasToken);
        help.window()->resize(780, 570);
        QTest::qWait(50);
        const QImage image = help.window()->grabWindow();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(780, 570) * help.window()->devicePixelRatio());
        EXPECT_TRUE(image.save(dir + (chinese ? "/help-zh.png" : "/help-en.png")));
    }
}

} // namespace
