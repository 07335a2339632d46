// How a task counts toward the course grade, as the task detail sheet shows
// it in both languages: the engine's record for a demo quiz gives the
// summary, its evidence opens over https through the URL opener, and the
// help button opens the guide at its grading topic.
#include "support/driven_window.h"

#include "app/help/fernwhistle_help.h"
#include "app/help/help_selection.h"

namespace fw::test {
namespace {

// Drives the real window from the Courses page to a quiz's detail sheet and compares what it shows
// with fixed strings. The fixture is parameterized by language, and GetParam() both opens the
// window and picks the expected text. The single test is one chain: the store's task list yields a
// quiz, its course card yields the details button, and each later click works on the sheet that
// button opened. Each wait must pass before the next step, since the items it looks up appear only
// after the click before it.
class GradingSignificance : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    bool chinese() const { return GetParam() == UILanguage::Chinese; }

    void TearDown() override
    {
        // The guide was built in this test's engine, which goes with it.
        delete FernwhistleHelp::shared().window();
        DrivenWindowTest::TearDown();
    }
};

TEST_P(GradingSignificance, TaskDetailShowsTheEnginesRecordAndOpensItsEvidence)
{
    openSyncedWindow(GetParam());
    // An open quiz, for which the demo engine wrote a grading significance
    // record, reached through its course's task rows.
    QQuickItem* details = nullptr;
    click(QStringLiteral("sidebarRow-courses"));
    waitUntil([&] { return isShown(QStringLiteral("coursesPage")); }, QStringLiteral("the Courses page"));
    for (const TaskItem& task : store->tasks()) {
        // Once details is set, this test skips all remaining tasks, so the first matching row wins
        // and its course is left alone.
        if (details || stringValue(task.data, "type") != u"quiz" || task.isResolved()
            || objectValue(task.data, "grading_significance").empty())
            continue;
        const QString cardName = QStringLiteral("courseCard-") + stringValue(task.data, "course_code");
        if (!isShown(cardName))
            continue;
        // A toggle click flips the card, so clicking while a course is already expanded could
        // close it instead.
        if (!isShown(QStringLiteral("expandedCourse")))
            click(findIn(find(cardName), QStringLiteral("courseToggle")));
        waitUntil([&] { return isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the expanded course"));
        for (QQuickItem* row : findAll(QStringLiteral("courseTaskRow"))) {
            // Rows are searched across the window, so the ancestor check ties the match to this
            // card; a quiz with the same title in another course does not count.
            if (row->isVisible() && find(cardName)->isAncestorOf(row) && visibleText(row).contains(stringValue(task.data, "title")))
                details = findIn(row, QStringLiteral("courseTaskDetailsButton"));
        }
        // Without a match the card is collapsed again, so the next candidate starts with no
        // expanded course. With a match it stays open, because the button found in it is clicked
        // after the loop, and the wait below passes at once.
        if (!details)
            click(findIn(find(cardName), QStringLiteral("courseToggle")));
        waitUntil([&] { return details || !isShown(QStringLiteral("expandedCourse")); }, QStringLiteral("the course to collapse"));
    }
    // Fatal, because the click that follows needs a real item.
    ASSERT_NE(details, nullptr) << "no open quiz with the engine's grading record";
    click(details);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));

    EXPECT_EQ(visibleText(QStringLiteral("gradingSummary")),
              chinese() ? QStringLiteral("计分 · 评分结构待确认") : QStringLiteral("Graded · grading structure unverified"));
    const QString grading = visibleText(QStringLiteral("taskGrading"));
    EXPECT_TRUE(grading.contains(chinese() ? QStringLiteral("本项满分：5 分") : QStringLiteral("Possible points for this item: 5")))
        << grading.toStdString();
    // The evidence starts collapsed.
    EXPECT_FALSE(isShown(QStringLiteral("gradingEvidenceLink")));

    click(findIn(find(QStringLiteral("gradingEvidence")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return isShown(QStringLiteral("gradingEvidenceLink")); }, QStringLiteral("the grading evidence"));
    const QString evidence = visibleText(QStringLiteral("gradingEvidence"));
    // This sentence is expected in English under both parameters, unlike the classification text
    // checked next.
    EXPECT_TRUE(evidence.contains(QStringLiteral("Quizzes count toward the course grade."))) << evidence.toStdString();
    EXPECT_TRUE(evidence.contains(chinese() ? QStringLiteral("已读取课程评分结构，目前缺少足够证据将本项可靠归类。")
                                            : QStringLiteral("The grading structure was read, but evidence is insufficient to classify this item reliably.")))
        << evidence.toStdString();
    EXPECT_EQ(visibleText(QStringLiteral("gradingEvidenceLink")), QStringLiteral("课程大纲 Syllabus"));
    EXPECT_EQ(visibleText(QStringLiteral("gradingMatchingLink")),
              chinese() ? QStringLiteral("查看匹配依据") : QStringLiteral("View matching evidence"));

    click(QStringLiteral("gradingEvidenceLink"));
    waitUntil([&] { return !urlOpener.opened.isEmpty(); }, QStringLiteral("the evidence link to open"));
    // Exactly one URL may be opened by the click; stopping here on a mismatch also guards the
    // front() calls.
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened.front().scheme(), QStringLiteral("https"));
    // Only the end of the path is fixed, so a path such as /courses/7/assignments/syllabus passes
    // whatever the course.
    EXPECT_TRUE(urlOpener.opened.front().path().endsWith(QStringLiteral("/assignments/syllabus")));

    click(QStringLiteral("gradingHelpButton"));
    // The window pointer can still be null while the guide is being opened, so it is tested before
    // isVisible().
    waitUntil([] { return FernwhistleHelp::shared().window() && FernwhistleHelp::shared().window()->isVisible(); },
              QStringLiteral("the guide"));
    EXPECT_EQ(FernwhistleHelp::shared().selection()->topic(), HelpTopic::grading);
}

// The lambda names the instances, so a failure reads as ending in /Chinese or /English rather than
// /0 or /1.
INSTANTIATE_TEST_SUITE_P(BothLanguages, GradingSignificance, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
