// The task source coverage notice where the student meets it: on a day
// other than today, under the banner, for every course (the demo's expired
// Mathmatize sign-in needs review; opened, it names the course, the source,
// why, and the official page to check by hand), and on each course card for
// that course alone. Each source line's official page opens in the browser;
// a source without one says its official entry is unverified. Both
// languages, at the smallest window.
#include "support/driven_window.h"

#include "support/failing_browser_launcher.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace fw::test {
namespace {

class TaskCoverage : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }


    QString coverageTitle(QQuickItem* coverage)
    {
        return visibleText(findIn(findIn(coverage, "coverageDisclosure"), "disclosureToggle"));
    }
};

TEST_P(TaskCoverage, AnotherDayShowsTheSourcesThatNeedReview)
{
    openSyncedWindow(GetParam());
    click(findIn(find("fusion-dates"), "disclosureToggle"));
    click("nextWeekButton");
    waitUntil([&] { return isShown("dayCoverage"); }, "the day view's coverage notice");
    QQuickItem* coverage = find("dayCoverage");
    EXPECT_EQ(coverageTitle(coverage), text("1 个重要来源需要确认 · 查看", "1 important source needs review · view"));
    EXPECT_FALSE(isShown("coverageCourse-0"));

    click(findIn(findIn(coverage, "coverageDisclosure"), "disclosureToggle"));
    waitUntil([&] { return isShown("coverageCourse-0"); }, "the courses behind the notice");
    const QString course = visibleText(findIn(coverage, "coverageCourse-0"));
    EXPECT_EQ(course, QStringLiteral("STA 247\nMathmatize\n登录已过期，请重新连接\nMathmatize 课程页面"));
    click(findIn(findIn(coverage, "coverageCourse-0"), "officialFallbackLink"));
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.constFirst().scheme(), QStringLiteral("https"));
    EXPECT_EQ(urlOpener.opened.constFirst().host(), QStringLiteral("www.mathmatize.com"));
    // A browser launcher that ends in failure opened nothing: the line then
    // offers the page's address, which its button copies.
    const QUrl page = urlOpener.opened.constFirst();
    {
        FailingBrowserLauncher launcher(urlOpener);
        EXPECT_FALSE(isShown("unopened-link-note"));
        click(findIn(findIn(coverage, "coverageCourse-0"), "officialFallbackLink"));
        waitUntil([&] { return isShown("unopened-link-note"); }, "the note");
        QQuickItem* course0 = findIn(coverage, "coverageCourse-0");
        EXPECT_EQ(visibleText(findIn(course0, "unopened-link-note")),
                  text("没有打开浏览器。可以复制下面的地址，在浏览器中打开。",
                       "No browser opened. Copy the address below and open it in a browser."));
        EXPECT_EQ(visibleText(findIn(course0, "unopened-link-address")), page.toString(QUrl::FullyEncoded));
        QGuiApplication::clipboard()->clear();
        operate(findIn(course0, "unopened-link-copy"), ControlInput::ScreenReaderPress);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), page.toString(QUrl::FullyEncoded));
    }
    // The other courses' sources are all verified: no entry for them.
    EXPECT_FALSE(isShown("coverageCourse-1"));
    EXPECT_FALSE(isShown("coverageExpiryNotice"));
    // The smallest window still shows the notice whole.
    window->resize(700, 500);
    scrollIntoView(find("dayCoverage"));
    settle();
    saveScreenshot(QStringLiteral("day-coverage"));
}

TEST_P(TaskCoverage, EachCourseCardSpeaksForItsOwnCourse)
{
    openSyncedWindow(GetParam());
    click("sidebarRow-courses");
    waitUntil([&] { return isShown("coursesPage"); }, "the Courses page");
    EXPECT_EQ(coverageTitle(findIn(find("courseCard-STA 247"), "courseCoverage")),
              text("1 个重要来源需要确认 · 查看", "1 important source needs review · view"));
    EXPECT_EQ(coverageTitle(findIn(find("courseCard-CSC 209"), "courseCoverage")),
              text("任务来源已核验", "Task sources verified"));
    // A course view lists every task source of its course, verified or not.
    QQuickItem* coverage = findIn(find("courseCard-CSC 209"), "courseCoverage");
    click(findIn(findIn(coverage, "coverageDisclosure"), "disclosureToggle"));
    waitUntil([&] { return visibleText(coverage).contains(QStringLiteral("Gradescope")); }, "the course's sources");
    const QString sources = visibleText(coverage);
    EXPECT_TRUE(sources.contains(QStringLiteral("Canvas\nCanvas 作业、测验与日历已读取\n")
                                 + text("官方入口尚未确认", "Official entry unverified")))
        << sources.toStdString();
    EXPECT_TRUE(sources.contains(QStringLiteral("Gradescope\n外部平台任务已核验\n") + text("打开官方页面", "Open official page")))
        << sources.toStdString();
    const QList<QQuickItem*> links = [&] {
        QList<QQuickItem*> shown;
        for (QQuickItem* link : findAll("officialFallbackLink")) {
            if (link->isVisible() && coverage->isAncestorOf(link))
                shown.append(link);
        }
        return shown;
    }();
    ASSERT_EQ(links.size(), 1) << "only Gradescope names its official page";
    click(links.constFirst());
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.constFirst().host(), QStringLiteral("www.gradescope.com"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TaskCoverage, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
