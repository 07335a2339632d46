// A disclosure that offers evidence shows it; where the records hold none,
// none is offered: the grading evidence of a task's detail and the original
// evidence of a class session's items. Both languages.
#include "support/driven_window.h"

#include "core/store/schedule_values.h"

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

INSTANTIATE_TEST_SUITE_P(BothLanguages, EvidenceDisclosures, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
