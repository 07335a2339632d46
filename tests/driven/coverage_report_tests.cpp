// The technical coverage report, as a student reaches it: Settings, "View
// sources and connections", the report launcher under the source map. The
// sheet opens on the report the sync saved; a course opens to its source
// cards, a source's technical detail opens with its first evidence page,
// pages turn, an https evidence link opens through the URL opener, and
// addresses that are not plain https show no link. Without a report the
// sheet offers to regenerate it; a failed rebuild leaves it failed. Both
// languages.
#include "support/driven_window.h"

#include <QDir>
#include <QFile>

namespace fw::test {
namespace {

// The fixture runs each case once per language. A test opens the window with openSyncedWindow, may
// then change the report files on disk, and calls openReport last. What lies on disk by then
// decides what the sheet shows: the saved report, the offer to regenerate it, or a detail that
// fails to load.
class CoverageReport : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }
    // Used only for wording that follows the interface language. The report's own text is compared
    // with Chinese literals in both runs.
    QString text(const char* zh, const char* en) const { return QString::fromUtf8(chinese() ? zh : en); }

    // Needs an open window with the sidebar. Each click waits for what it brings up before the
    // next lookup. It returns once the sheet is shown, which can be before the report has loaded,
    // so callers then wait for the state they expect.
    void openReport()
    {
        click("sidebarRow-settings");
        waitUntil([&] { return isShown("settingsPage"); }, "the Settings page");
        // The lookup starts at the sources group, so a toggle of the same name in another group
        // cannot be taken.
        click(findIn(find("sourcesGroup"), "disclosureToggle"));
        waitUntil([&] { return isShown("coverageReportLauncher"); }, "the report launcher");
        EXPECT_EQ(visibleText("coverageReportLauncher"),
                  text("诊断 · 来源覆盖报告（原始文本）", "Technical coverage report (original text)"));
        click("coverageReportLauncher");
        waitUntil([&] { return isShown("coverageReportSheet"); }, "the report sheet");
    }
};

// One continuous walk in which each stage needs the one before it: a source shows only in an open
// course, and the pager only in an open detail.
TEST_P(CoverageReport, OpensACourseAndExpandsADetail)
{
    openSyncedWindow(GetParam());
    openReport();
    waitUntil([&] { return isShown("coverageReportSummary"); }, "the saved report");
    const QString sheet = visibleText("coverageReportSheet");
    // Only the title and the close button follow the interface language.
    EXPECT_TRUE(sheet.contains(text("来源覆盖报告 · 技术原始文本", "Coverage report · original technical text"))) << sheet.toStdString();
    EXPECT_EQ(visibleText("coverageReportClose"), text("关闭", "Close"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("来自最近保存的覆盖状态。打开报告不会扫描课程或访问外部平台。")));
    // Only the start is compared, because the time that follows depends on the run.
    EXPECT_TRUE(visibleText("coverageReportSummary").startsWith(QStringLiteral("6 门课程 · 最近核验：")))
        << visibleText("coverageReportSummary").toStdString();
    EXPECT_FALSE(isShown("coverageReportRegenerate"));
    EXPECT_FALSE(isShown("coverageSource-0-0")) << "every course starts closed";

    click(findIn(find("coverageCourse-0"), "coverageCourseToggle"));
    waitUntil([&] { return isShown("coverageSource-0-0"); }, "the course's sources");
    const QString course = visibleText("coverageCourse-0");
    EXPECT_TRUE(course.contains(QStringLiteral(" · 任务覆盖："))) << course.toStdString();
    EXPECT_TRUE(course.contains(QStringLiteral("成绩覆盖："))) << course.toStdString();
    const QString canvas = visibleText("coverageSource-0-0");
    EXPECT_TRUE(canvas.startsWith(QStringLiteral("Canvas · 已覆盖\n任务与提交 · 成绩\n"))) << canvas.toStdString();
    EXPECT_TRUE(canvas.contains(QStringLiteral("最近核验："))) << canvas.toStdString();
    EXPECT_TRUE(canvas.contains(QStringLiteral("查看技术详情 · 40 条依据"))) << canvas.toStdString();
    // A source the program has no label for shows its state as written, and
    // one never checked has no last-checked line.
    const QString all = visibleText("coverageCourse-0");
    // The match spans adjoining lines, so a last-checked line anywhere between the state and the
    // detail toggle would break it.
    EXPECT_TRUE(all.contains(QStringLiteral("教材出版社网站 · 尚未覆盖\n课程资料 · 辅助信息\n出版社网站暂无读取方式\n查看技术详情")))
        << all.toStdString();

    click(findIn(find("coverageSource-0-0"), "coverageDetailToggle"));
    waitUntil([&] { return isShown("coverageEvidenceView"); }, "the technical detail");
    // This pointer is used through all the page turns below, so turning a page must keep the same
    // view item.
    QQuickItem* detail = find("coverageEvidenceView");
    const QString first = visibleText(detail);
    EXPECT_TRUE(first.contains(QStringLiteral("connection_state：connected"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Syllabus · course_evidence"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Assignments and quizzes are posted on Canvas."))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("此处为有长度限制的依据摘要；完整覆盖记录仍保留在本机。")));
    // A page holds five items, and the total counts the full record, not the items kept in this
    // shortened detail.
    EXPECT_EQ(visibleText(findIn(detail, "coveragePagerText")), QStringLiteral("依据 1–5 / 40"));
    EXPECT_FALSE(findIn(detail, "coveragePreviousPage")->isEnabled());
    saveScreenshot(QStringLiteral("coverage-report-detail"));

    QQuickItem* link = findIn(detail, "coverageEvidenceLink-0");
    EXPECT_EQ(visibleText(link), QStringLiteral("查看来源"));
    click(link);
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, "the evidence link to open");
    // The wait above ends at the first opened address; this also fails if one click opened two.
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.front().scheme(), "https");
    EXPECT_TRUE(urlOpener.opened.front().path().endsWith("/assignments/syllabus"));

    click(findIn(detail, "coverageNextPage"));
    // The view is already visible, so only the pager's text tells that the page has turned.
    waitUntil([&] { return visibleText(findIn(detail, "coveragePagerText")) == QStringLiteral("依据 6–10 / 40"); }, "the second page");
    // The fifth item of this page has a plain http address: no link.
    EXPECT_TRUE(isShown("coverageEvidenceLink-3"));
    // Link numbers start again at 0 on each page, so 4 is the fifth item here, the tenth overall.
    // Link 3 being shown proves that the page's links are drawn.
    EXPECT_FALSE(isShown("coverageEvidenceLink-4"));
    click(findIn(detail, "coverageNextPage"));
    waitUntil([&] { return visibleText(findIn(detail, "coveragePagerText")) == QStringLiteral("依据 11–12 / 40"); }, "the last page");
    // The detail keeps 12 items, so the pages run 1–5, 6–10 and 11–12, and turning stops there
    // although the total says 40.
    EXPECT_FALSE(findIn(detail, "coverageNextPage")->isEnabled());
    // An upper-case scheme and an address with a user part: no links.
    EXPECT_FALSE(isShown("coverageEvidenceLink-0"));
    EXPECT_FALSE(isShown("coverageEvidenceLink-1"));
    // The item's text is still there, so the links are absent because of their addresses and not
    // because the items are.
    EXPECT_TRUE(visibleText(detail).contains(QStringLiteral("第 10 周作业页面"))) << visibleText(detail).toStdString();
    click(findIn(detail, "coveragePreviousPage"));
    waitUntil([&] { return visibleText(findIn(detail, "coveragePagerText")) == QStringLiteral("依据 6–10 / 40"); }, "the page before");
    // Still the one address from the earlier click: turning pages opens nothing.
    EXPECT_EQ(urlOpener.opened.size(), 1u);

    // Closed and opened again: every course closed, the same report.
    click("coverageReportClose");
    // Without this wait, the summary of the closing sheet could satisfy the wait for the reopened
    // one.
    waitUntil([&] { return !isShown("coverageReportSheet"); }, "the sheet to close");
    click("coverageReportLauncher");
    waitUntil([&] { return isShown("coverageReportSummary"); }, "the report again");
    EXPECT_FALSE(isShown("coverageSource-0-0"));
}

TEST_P(CoverageReport, MissingReportOffersToRegenerateIt)
{
    openSyncedWindow(GetParam());
    // Removed only after the window has opened, because the sync saves this file.
    QFile::remove(project.filePath(QStringLiteral("data/coverage_diagnostics.json")));
    openReport();
    waitUntil([&] { return isShown("coverageReportRegenerate"); }, "the regenerate button");
    EXPECT_EQ(visibleText("coverageReportMessage"), QStringLiteral("诊断信息暂时无法加载"));
    EXPECT_EQ(visibleText("coverageReportRegenerate"), QStringLiteral("重新生成诊断"));
    EXPECT_FALSE(isShown("coverageReportSummary"));
    saveScreenshot(QStringLiteral("coverage-report-unavailable"));

    click("coverageReportRegenerate");
    waitUntil([&] { return isShown("coverageReportSummary"); }, "the regenerated report");
    EXPECT_FALSE(isShown("coverageReportMessage"));
    // The file is back on disk, so the rebuild saved a report and did not merely fill the sheet.
    EXPECT_TRUE(QFile::exists(project.filePath(QStringLiteral("data/coverage_diagnostics.json"))));
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown("coverageReportSheet"); }, "Escape to close the sheet");
}

TEST_P(CoverageReport, FailedRegenerateOnlyEnablesTheButtonAgain)
{
    // The window is synced before the failing scenario is set, so the failure meets the rebuild
    // and not this first sync.
    openSyncedWindow(GetParam());
    QFile::remove(project.filePath(QStringLiteral("data/coverage_diagnostics.json")));
    // The engine's rebuild takes a moment and then fails, writing nothing.
    useStoreScenario({{"delay_seconds", 2}, {"exit_status", 3}, {"skip_documents", true}});
    openReport();
    waitUntil([&] { return isShown("coverageReportRegenerate"); }, "the regenerate button");
    click("coverageReportRegenerate");
    QQuickItem* button = find("coverageReportRegenerate");
    // These checks follow the click without a wait, so the button must change at once. The
    // scenario's two-second delay keeps the rebuild running while they are made.
    EXPECT_EQ(visibleText(button), QStringLiteral("正在重新生成…"));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(visibleText("coverageReportProgress"), QStringLiteral("正在加载详细信息…"));
    EXPECT_EQ(visibleText("coverageReportMessage"), QStringLiteral("诊断信息暂时无法加载"));
    // The button was disabled during the rebuild, so its being enabled again marks the end.
    waitUntil([&] { return find("coverageReportRegenerate")->isEnabled(); }, "the rebuild to fail");
    EXPECT_EQ(visibleText("coverageReportRegenerate"), QStringLiteral("重新生成诊断"));
    EXPECT_FALSE(isShown("coverageReportProgress"));
    EXPECT_FALSE(isShown("coverageReportSummary"));
    EXPECT_EQ(visibleText("coverageReportMessage"), QStringLiteral("诊断信息暂时无法加载"));
}

TEST_P(CoverageReport, FailedDetailOffersARetry)
{
    openSyncedWindow(GetParam());
    // The first course's Canvas detail is damaged on disk.
    const QString folder = project.filePath(QStringLiteral("data/coverage_diagnostics_details"));
    const Json report = project.readJson(QStringLiteral("data/coverage_diagnostics.json"));
    // The detail's file is named by this key. Course 0 and source 0 are the same pair as the card
    // coverageSource-0-0 opened below.
    const QString key = QString::fromStdString(report["courses"][0]["sources"][0]["detail_key"].get<std::string>());
    const QString path = folder + QLatin1Char('/') + key + QStringLiteral(".json");
    // The good bytes are read before the file is overwritten, so that they can be put back for the
    // retry.
    const QByteArray saved = project.readFile(QStringLiteral("data/coverage_diagnostics_details/") + key + QStringLiteral(".json"));
    // The array and the object are never closed, so the file exists but cannot be parsed as JSON.
    project.writeFile(QStringLiteral("data/coverage_diagnostics_details/") + key + QStringLiteral(".json"), "{\"evidence\": [");
    window->resize(700, 500);
    openReport();
    waitUntil([&] { return isShown("coverageCourse-0"); }, "the report");
    click(findIn(find("coverageCourse-0"), "coverageCourseToggle"));
    waitUntil([&] { return isShown("coverageSource-0-0"); }, "the course's sources");
    click(findIn(find("coverageSource-0-0"), "coverageDetailToggle"));
    waitUntil([&] { return isShown("coverageDetailRetry"); }, "the retry button");
    EXPECT_TRUE(visibleText("coverageSource-0-0").contains(QStringLiteral("技术详情暂时无法加载")));
    EXPECT_EQ(visibleText("coverageDetailRetry"), QStringLiteral("重试"));
    saveScreenshot(QStringLiteral("coverage-report-minimum-size"));

    QFile::remove(path);
    // The file is whole again before the retry, which passes only if the detail is read from disk
    // anew.
    project.writeFile(QStringLiteral("data/coverage_diagnostics_details/") + key + QStringLiteral(".json"), saved);
    click("coverageDetailRetry");
    waitUntil([&] { return isShown("coverageEvidenceView"); }, "the detail after the retry");
    EXPECT_FALSE(isShown("coverageDetailRetry"));
}

// The generated suffix, zh or en, tells the two runs of each test apart in the results.
INSTANTIATE_TEST_SUITE_P(BothLanguages, CoverageReport, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return std::string(info.param == UILanguage::Chinese ? "zh" : "en"); });

} // namespace
} // namespace fw::test
