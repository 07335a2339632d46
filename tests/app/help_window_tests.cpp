/*
 * Drives the help guide through its shared object and its real window, partly by calling the view
 * model and partly with mouse and key events whose effect is read back from the scene. Every test
 * uses the same FernwhistleHelp::shared(), so language, topic, query and window carry over from
 * one test to the next. Tests that depend on the language therefore set it themselves, and a query
 * is cleared again before a test ends. The query narrows the topic list, while the selection holds
 * both topic and query.
 */
#include "app/help/fernwhistle_help.h"
#include "app/help/help_selection.h"
#include "app/help/help_view_model.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A static QML plugin has to be named in the executable, or the guide's QML cannot import its
// module.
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
    // Asserted before closing, so that the same check after reopening proves the size was kept and
    // not merely never applied.
    ASSERT_EQ(first->size(), QSize(820, 600));
    first->close();
    help.showWindow(HelpTopic::canvasToken);
    // Closing only hides the window: the same object has to come back, with its size.
    EXPECT_EQ(help.window(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->size(), QSize(820, 600));
    EXPECT_EQ(help.selection()->topic(), HelpTopic::canvasToken);
    EXPECT_TRUE(help.selection()->query().isEmpty());
    // All topics are listed again because showWindow() cleared the query that had left one row.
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
    // The tester listens to the model's signals and checks it on each change, so the calls below
    // need no checks of their own. In Fatal mode an inconsistency ends the whole process.
    QAbstractItemModelTester tester(help.viewModel()->topics(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    help.viewModel()->setQuery("token");
    help.viewModel()->selectTopic(static_cast<int>(HelpTopic::privacy));
    help.viewModel()->setQuery(QString());
    // A topic's number serves as its row only while the list is unfiltered, which is why the query
    // is cleared first.
    const auto index = help.viewModel()->topics()->index(static_cast<int>(HelpTopic::privacy));
    EXPECT_TRUE(index.data(fw::HelpTopicListModel::SelectedRole).toBool());
}

// The visible item of the scene with that object name, or null.
QQuickItem* visibleItem(QQuickItem* item, const QString& name)
{
    // An item that is not visible ends the search of its whole branch, so a hidden page with the
    // same object name is not returned.
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

void click(QQuickWindow* window, QQuickItem* item)
{
    // Aims at half the width and 12 below the top edge: an item at (10, 100) that is 200 wide is
    // clicked at (110, 112).
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, 12)).toPoint());
}

// Key presses carrying the text, as a keyboard or an input method delivers it.
void typeText(QQuickWindow* window, const QString& text)
{
    // The character travels as the event's text with no real key code, so Chinese characters can
    // be typed the same way as Latin ones.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Driven, in both languages: the guide opens centred on the screen; typing
// in its search field narrows the topics, and clicking the match shows it.
TEST(HelpWindowTest, OpensCentredAndItsSearchFindsATopic)
{
    struct Case {
        bool chinese;
        QString query;
        HelpTopic topic;
        QString title;
    };
    const Case cases[] = {
        {false, "Best 8", HelpTopic::grading, "Understanding grading"},
        {true, QStringLiteral("忘记登录信息"), HelpTopic::privacy, QStringLiteral("登录信息与隐私")},
    };
    auto& help = FernwhistleHelp::shared();
    for (const Case& c : cases) {
        // A window created here, whatever ran before in this process.
        delete help.window();
        help.setChinese(c.chinese);
        help.showWindow(HelpTopic::start);
        QQuickWindow* window = help.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QRect screen = window->screen()->availableGeometry();
        // Allows for rounding when sizes are halved: one pixel off in each direction adds up to 2
        // and still passes.
        EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2)
            << "window at " << window->x() << "," << window->y();

        QQuickItem* search = visibleItem(window->contentItem(), "helpSearchField");
        ASSERT_NE(search, nullptr);
        click(window, search);
        typeText(window, c.query);
        const QString row = QStringLiteral("helpTopic_%1").arg(static_cast<int>(c.topic));
        ASSERT_TRUE(QTest::qWaitFor([&] { return help.viewModel()->topics()->rowCount() == 1; }, 60000))
            << help.viewModel()->topics()->rowCount() << " topics match " << c.query.toStdString();
        QQuickItem* match = nullptr;
        // Looks the row up again on each poll, because the view may create its items some time
        // after the model has changed. The lambda leaves the found item in match.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (match = visibleItem(window->contentItem(), row)) != nullptr; }, 60000));
        click(window, match);
        EXPECT_EQ(help.selection()->topic(), c.topic);
        // Clicking a match keeps the query, unlike showWindow(), which clears it.
        EXPECT_EQ(help.selection()->query(), c.query);
        QQuickItem* title = visibleItem(window->contentItem(), "helpTopicTitle");
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->property("text").toString() == c.title; }, 60000))
            << title->property("text").toString().toStdString();
    }
    help.viewModel()->setQuery(QString());
}

// Every English topic title shows whole inside the 215-point column: long
// ones wrap instead of being cut off.
TEST(HelpWindowTest, EnglishTopicTitlesFitTheirColumn)
{
    auto& help = FernwhistleHelp::shared();
    help.setChinese(false);
    help.showWindow(HelpTopic::start);
    QQuickWindow* window = help.window();
    // The window may have kept another size from an earlier test, so the one to measure at is set
    // here.
    window->resize(780, 570);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* list = visibleItem(window->contentItem(), "helpTopicList");
    ASSERT_NE(list, nullptr);
    for (int topic = 0; topic < 11; ++topic) {
        QQuickItem* row = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (row = visibleItem(window->contentItem(), QStringLiteral("helpTopic_%1").arg(topic))) != nullptr; },
            60000));
        // The row is a control whose contentItem property holds the text item to be measured.
        auto* label = row->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->property("truncated").toBool()) << topic;
        EXPECT_EQ(label->property("text").toString(), row->property("title").toString());
        // The row's right edge is converted to the list's coordinates, with half a unit of
        // tolerance for fractional layout.
        EXPECT_LE(row->mapToItem(list, QPointF(row->width(), 0)).x(), list->width() + 0.5) << topic;
        // Checked besides truncation, since text that is not elided can still be painted beyond
        // its item.
        EXPECT_LE(label->property("contentWidth").toReal(), label->width() + 0.5) << topic;
    }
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
        // The image is in device pixels, so the logical size is scaled: a ratio of 2 gives 1560 by
        // 1140.
        EXPECT_EQ(image.size(), QSize(780, 570) * help.window()->devicePixelRatio());
        EXPECT_TRUE(image.save(dir + (chinese ? "/help-zh.png" : "/help-en.png")));
    }
}

} // namespace
