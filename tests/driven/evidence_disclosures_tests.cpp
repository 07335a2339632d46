// A disclosure that offers evidence shows it; where the records hold none,
// none is offered: the grading evidence of a task's detail and the original
// evidence of a class session's items. Both languages.
#include "support/driven_window.h"

#include "core/store/schedule_values.h"

#include <QtQuickTest/quicktest.h>

namespace fw::test {
namespace {

class EvidenceDisclosures : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {};

TEST_P(EvidenceDisclosures, GradingEvidenceIsOfferedOnlyWithEvidence)
{
    openSyncedWindow(GetParam());
    window->resize(1000, 800);
    const auto taskWhere = [&](const std::function<bool(const TaskItem&)>& wanted) {
        for (const TaskItem& task : store->tasks()) {
            if (!task.isResolved() && wanted(task))
                return task;
        }
        throw DrivenFailure("the demo school has no such task");
    };
    // A task whose grading record is a bare word: nothing behind it.
    const TaskItem bare = taskWhere([](const TaskItem& task) {
        const Json* record = member(task.data, "grading_significance");
        return record && record->is_string() && stringValue(task.data, "type") == u"assignment";
    });
    store->setSelectedTask(bare);
    waitUntil([&] { return isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the task detail sheet"));
    settle();
    EXPECT_TRUE(isShown(QStringLiteral("gradingSummary")));
    EXPECT_FALSE(isShown(QStringLiteral("gradingEvidence"))) << "an evidence disclosure with nothing in it";
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("taskDetailSheet")); }, QStringLiteral("the sheet to close"));

    // A task whose record names its evidence.
    const TaskItem evidenced = taskWhere([](const TaskItem& task) {
        return !objectValue(objectValue(task.data, "grading_significance"), "provenance").empty();
    });
    store->setSelectedTask(evidenced);
    waitUntil([&] { return isShown(QStringLiteral("gradingEvidence")); }, QStringLiteral("the grading evidence"));
    const QString closed = visibleText(QStringLiteral("gradingEvidence"));
    click(findIn(find(QStringLiteral("gradingEvidence")), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return visibleText(QStringLiteral("gradingEvidence")).size() > closed.size(); },
              QStringLiteral("the evidence under the disclosure"));
}

TEST_P(EvidenceDisclosures, OriginalEvidenceIsOfferedOnlyForItemsThatQuoteTheirSource)
{
    openSyncedWindow(GetParam(), Json{{"timetable", true}});
    window->resize(1000, 800);
    // Sessions with items: readings due before class quote nothing; the
    // lecture quiz quotes the syllabus.
    std::optional<Json> readingOnly;
    std::optional<Json> quoted;
    for (const Json& session : dictionaryArrayValue(store->confirmedClassSessions(), "sessions")) {
        const JsonList prep = dictionaryArrayValue(session, "pre_class_items");
        const JsonList inClass = dictionaryArrayValue(session, "in_class_items");
        if (!readingOnly && !prep.empty() && inClass.empty())
            readingOnly = session;
        if (!quoted && !inClass.empty())
            quoted = session;
    }
    ASSERT_TRUE(readingOnly && quoted) << "the demo timetable has both kinds of session";

    store->setSelectedSession(SessionSelection{*readingOnly});
    waitUntil([&] { return isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the class session sheet"));
    settle();
    EXPECT_TRUE(findShownWithPrefix(QStringLiteral("sessionItemEvidence")).isEmpty())
        << "an original-evidence disclosure with nothing in it";
    pressKey(Qt::Key_Escape);
    waitUntil([&] { return !isShown(QStringLiteral("classSessionSheet")); }, QStringLiteral("the sheet to close"));

    store->setSelectedSession(SessionSelection{*quoted});
    waitUntil([&] { return !findShownWithPrefix(QStringLiteral("sessionItemEvidence")).isEmpty(); },
              QStringLiteral("the quoted item's evidence"));
    QQuickItem* evidence = findShownWithPrefix(QStringLiteral("sessionItemEvidence")).constFirst();
    click(findIn(evidence, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return visibleText(evidence).contains(QStringLiteral("Each lecture begins with a short quiz")); },
              QStringLiteral("the quoted syllabus"));
}

// The flickable the item scrolls in.
QQuickItem* scrollerOf(QQuickItem* item)
{
    for (QQuickItem* at = item->parentItem(); at; at = at->parentItem()) {
        if (at->inherits("QQuickFlickable"))
            return at;
    }
    throw DrivenFailure("the item scrolls in no flickable");
}

// Only the student opens or closes "How is this calculated?" and a
// platform's grades: a sync a minute later, whose reload brings the
// course's grades again with a newer verification time, leaves both open
// and the page where the student was reading.
TEST_P(EvidenceDisclosures, ACourseCardsDisclosuresStayOpenAcrossASync)
{
    openSyncedWindow(GetParam());
    window->resize(1400, 1000);
    click(QStringLiteral("sidebarRow-courses"));
    const QString cardName = QStringLiteral("courseCard-MATH 221");
    waitUntil([&] { return isShown(cardName); }, QStringLiteral("the MATH 221 card"));
    click(findIn(find(cardName), QStringLiteral("courseToggle")));
    waitUntil([&] { return find(cardName)->property("expanded").toBool(); }, QStringLiteral("MATH 221 open"));
    settle();

    click(findIn(find(cardName), QStringLiteral("gradeExplanationToggle")));
    waitUntil([&] { return isShown(QStringLiteral("gradeExplanation")); }, QStringLiteral("the explanation"));
    const auto webwork = [&]() -> QQuickItem* {
        for (QQuickItem* group : findAll(QStringLiteral("externalGradeGroup"))) {
            if (group->isVisible() && find(cardName)->isAncestorOf(group)
                && group->property("title").toString().startsWith(QStringLiteral("WeBWorK")))
                return group;
        }
        throw DrivenFailure("MATH 221 shows no WeBWorK group");
    };
    click(findIn(webwork(), QStringLiteral("disclosureToggle")));
    waitUntil([&] { return webwork()->property("expanded").toBool(); }, QStringLiteral("the WeBWorK group open"));
    QQuickTest::qWaitForPolish(window);
    const QString verifiedBefore = visibleText(webwork());
    QQuickItem* page = scrollerOf(find(cardName));
    const qreal scrolled = page->property("contentY").toDouble();
    ASSERT_GT(scrolled, 0) << "the page never scrolled: the test proves nothing about a jump";

    // What the next sync writes: every platform read again a minute later.
    Json school = project.readJson(QStringLiteral("data/school_state.json"));
    for (Json& course : school["grade_state"]["courses"]) {
        for (Json& source : course["external_grade_sources"])
            source["observed_at"] = "2026-09-14T03:01:00Z";
    }
    project.writeDocument(QStringLiteral("school_state.json"), school);
    store->clearLoadedSignature();
    store->startLoad();
    waitUntil([&] { return !store->loading(); }, QStringLiteral("the reload"));
    settle();
    QQuickTest::qWaitForPolish(window);

    EXPECT_TRUE(isShown(QStringLiteral("gradeExplanation"))) << "the explanation closed on the reload";
    EXPECT_TRUE(webwork()->property("expanded").toBool()) << "the WeBWorK group closed on the reload";
    EXPECT_NE(visibleText(webwork()), verifiedBefore) << "the reload changed nothing: the test proves nothing";
    EXPECT_NEAR(scrollerOf(find(cardName))->property("contentY").toDouble(), scrolled, 1.0) << "the page jumped";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EvidenceDisclosures, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
