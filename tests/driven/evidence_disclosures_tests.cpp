// A disclosure that offers evidence shows it; where the records hold none,
// none is offered: the grading evidence of a task's detail and the original
// evidence of a class session's items. Both languages.
#include "support/driven_window.h"

#include "core/store/schedule_values.h"

#include <QAccessibleActionInterface>
#include <QtQuickTest/quicktest.h>

#include <optional>

namespace fw::test {
namespace {

class EvidenceDisclosures : public DrivenWindowTest, public ::testing::WithParamInterface<UILanguage> {
protected:
    // Opens the synced window on the Courses page with a course's card
    // expanded; the card's objectName.
    QString openCourseCard(const QString& course)
    {
        openSyncedWindow(GetParam());
        window->resize(1400, 1000);
        click(QStringLiteral("sidebarRow-courses"));
        const QString cardName = QStringLiteral("courseCard-") + course;
        waitUntil([&] { return isShown(cardName); }, QStringLiteral("the ") + course + QStringLiteral(" card"));
        click(findIn(find(cardName), QStringLiteral("courseToggle")));
        waitUntil([&] { return find(cardName)->property("expanded").toBool(); }, course + QStringLiteral(" open"));
        settle();
        return cardName;
    }

    // Writes what a sync writes (every platform read again at `observedAt`,
    // and a newer performance when given) and waits for the window to
    // show it.
    void reloadAfterASync(const char* observedAt, std::optional<double> performance = std::nullopt)
    {
        Json school = project.readJson(QStringLiteral("data/school_state.json"));
        for (Json& course : school["grade_state"]["courses"]) {
            for (Json& source : course["external_grade_sources"])
                source["observed_at"] = observedAt;
            for (Json& entry : course["schemes"]) {
                if (performance && entry.contains("result") && entry["result"].contains("current_performance"))
                    entry["result"]["current_performance"] = *performance;
            }
        }
        project.writeDocument(QStringLiteral("school_state.json"), school);
        store->clearLoadedSignature();
        store->startLoad();
        waitUntil([&] { return !store->loading(); }, QStringLiteral("the reload"));
        settle();
        QQuickTest::qWaitForPolish(window);
    }
};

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
    const QString cardName = openCourseCard(QStringLiteral("MATH 221"));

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
    reloadAfterASync("2026-09-14T03:01:00Z");

    EXPECT_TRUE(isShown(QStringLiteral("gradeExplanation"))) << "the explanation closed on the reload";
    EXPECT_TRUE(webwork()->property("expanded").toBool()) << "the WeBWorK group closed on the reload";
    EXPECT_NE(visibleText(webwork()), verifiedBefore) << "the reload changed nothing: the test proves nothing";
    EXPECT_NEAR(scrollerOf(find(cardName))->property("contentY").toDouble(), scrolled, 1.0) << "the page jumped";
}

// A sync while the keyboard is on an open platform group of a course: the
// sync writes the group's newer verification time and the course's newer
// performance, and the group, the focus on it and every group the student
// opened stay, so the next Tab goes on inside the course, not back to the
// sidebar. The focus comes by Tab and by a screen reader.
TEST_P(EvidenceDisclosures, AFocusedGroupKeepsTheKeyboardAcrossASync)
{
    const QString cardName = openCourseCard(QStringLiteral("MATH 221"));
    const auto shownIn = [&](const QString& name, const QString& titleStart) -> QQuickItem* {
        for (QQuickItem* item : findAll(name)) {
            if (item->isVisible() && find(cardName)->isAncestorOf(item)
                && item->property("title").toString().startsWith(titleStart))
                return item;
        }
        throw DrivenFailure("MATH 221 shows no " + titleStart.toStdString());
    };
    // Every group the student opened: the platform's and a scheme's.
    QPointer<QQuickItem> webwork = shownIn(QStringLiteral("externalGradeGroup"), QStringLiteral("WeBWorK"));
    click(findIn(webwork, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return webwork->property("expanded").toBool(); }, QStringLiteral("the WeBWorK group open"));
    QPointer<QQuickItem> scheme = shownIn(QStringLiteral("gradeScheme"), QStringLiteral("Scheme A"));
    click(findIn(scheme, QStringLiteral("disclosureToggle")));
    waitUntil([&] { return scheme->property("expanded").toBool(); }, QStringLiteral("Scheme A open"));
    const QString schemeTitleBefore = scheme->property("title").toString();

    for (const bool byScreenReader : {false, true}) {
        SCOPED_TRACE(byScreenReader ? "focused by a screen reader" : "focused by Tab");
        QPointer<QQuickItem> toggle = findIn(webwork, QStringLiteral("disclosureToggle"));
        if (byScreenReader) {
            accessibleAction(toggle, QAccessibleActionInterface::setFocusAction());
        } else {
            // Tab from the control before the group.
            QQuickItem* before = toggle->nextItemInFocusChain(false);
            ASSERT_TRUE(before);
            before->forceActiveFocus(Qt::TabFocusReason);
            pressKey(Qt::Key_Tab);
        }
        waitUntil([&] { return toggle->hasActiveFocus(); }, QStringLiteral("the focus on the WeBWorK group"));
        QQuickItem* next = toggle->nextItemInFocusChain(true);
        ASSERT_TRUE(next && find(cardName)->isAncestorOf(next)) << "the group is the last control of its course";
        const QString nextName = accessible(next)->text(QAccessible::Name);

        // What the next sync writes: every platform read again a minute
        // later, and a newer performance.
        reloadAfterASync(byScreenReader ? "2026-09-14T03:02:00Z" : "2026-09-14T03:01:00Z", byScreenReader ? 81.5 : 80.5);

        ASSERT_TRUE(webwork && scheme) << "the reload rebuilt the course's groups";
        EXPECT_NE(scheme->property("title").toString(), schemeTitleBefore) << "the reload changed nothing: the test proves nothing";
        EXPECT_TRUE(toggle && toggle->hasActiveFocus()) << "the focus left the WeBWorK group on the reload";
        EXPECT_TRUE(webwork->property("expanded").toBool()) << "the WeBWorK group closed on the reload";
        EXPECT_TRUE(scheme->property("expanded").toBool()) << "Scheme A closed on the reload";
        pressKey(Qt::Key_Tab);
        QQuickItem* focused = window->activeFocusItem();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(find(cardName)->isAncestorOf(focused)) << "Tab went on at " << accessible(focused)->text(QAccessible::Name).toStdString();
        EXPECT_EQ(accessible(focused)->text(QAccessible::Name), nextName);
    }
}

// "How is this calculated?" lists several links that cite the course's
// sources; a screen reader tells them apart by name. Each name says what
// the link is the source of once: a platform whose page is titled with its
// own name is not said twice, and a rule is named by what its source says,
// not by the engine's note on how the rule was handled.
TEST_P(EvidenceDisclosures, TheExplanationsLinksNameWhatTheyAreTheSourceOf)
{
    const bool chinese = GetParam() == UILanguage::Chinese;
    const QString cardName = openCourseCard(QStringLiteral("MATH 221"));
    click(findIn(find(cardName), QStringLiteral("gradeExplanationToggle")));
    waitUntil([&] { return isShown(QStringLiteral("gradeExplanation")); }, QStringLiteral("the explanation"));
    QQuickTest::qWaitForPolish(window);

    QStringList names;
    for (QQuickItem* link : findAll(QStringLiteral("gradeSourceLink"))) {
        if (link->isVisible() && findIn(find(cardName), QStringLiteral("gradeExplanation"))->isAncestorOf(link))
            names.append(accessible(link)->text(QAccessible::Name));
    }
    ASSERT_GE(names.size(), 3) << "the explanation shows too few source links";
    const QString view = chinese ? QStringLiteral("查看来源") : QStringLiteral("View source");
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QStringList parts = name.split(QStringLiteral(" · "));
        EXPECT_EQ(parts.constFirst(), view);
        EXPECT_EQ(parts.constLast(), QStringLiteral("MATH 221"));
        for (qsizetype i = 1; i < parts.size(); ++i)
            EXPECT_NE(parts.at(i), parts.at(i - 1)) << "a word said twice";
    }
    const QString platform = QStringLiteral("%1 · WeBWorK · MATH 221").arg(view);
    EXPECT_TRUE(names.contains(platform)) << names.join(QLatin1Char('\n')).toStdString();
    const QString rule = QStringLiteral("%1 · The final exam may replace the lowest quiz. · Course Syllabus · MATH 221").arg(view);
    EXPECT_TRUE(names.contains(rule)) << names.join(QLatin1Char('\n')).toStdString();
    const QString note = chinese ? QStringLiteral("相同规则已有处理") : QStringLiteral("This rule was already handled");
    for (const QString& name : names)
        EXPECT_FALSE(name.contains(note)) << "a link named by the note: " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EvidenceDisclosures, ::testing::Values(UILanguage::Chinese, UILanguage::English),
                         [](const auto& info) { return info.param == UILanguage::Chinese ? "Chinese" : "English"; });

} // namespace
} // namespace fw::test
