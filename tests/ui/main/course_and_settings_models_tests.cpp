// The Courses and Settings page models over a live store: the course card
// list (checked with QAbstractItemModelTester) and its expanded content,
// hiding a course, the language row switching the language and showing its
// save-failed note, read-only mode disabling every editing control, and
// course links opened only through the opener with their own scheme rules.
#include "core/language_fixture.h"
#include "core/store_fixture.h"
#include "support/recording_url_opener.h"
#include "ui/main/views/expanded_course_model.h"
#include "ui/main/views/main_view.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace fw::test {
namespace {

class CourseAndSettingsModels : public StoreTest {
protected:
    // The base fixture is set up first. The shared preference is a plain pointer to an object this
    // fixture owns, so language has to stay alive until TearDown has cleared it.
    void SetUp() override
    {
        StoreTest::SetUp();
        language = pinnedLanguage(UILanguage::English);
        UILanguagePreference::setSharedForTesting(language.get());
    }
    void TearDown() override
    {
        // The store is destroyed while the shared preference is still set. The pointer is then
        // cleared before the language member itself is destroyed, so nothing is left pointing at a
        // dead object.
        store.reset();
        UILanguagePreference::setSharedForTesting(nullptr);
    }

    void openDemoSchool()
    {
        ASSERT_EQ(runStandIn().exitStatus, 0);
        store = makeStore();
        waitForIdle(*store);
        ASSERT_FALSE(store->courses().isEmpty());
    }

    // Finds the role number by searching roleNames() for the name, so the tests use names and not
    // numbers. A name that is not in the table gives key 0, which is Qt::DisplayRole.
    static QVariant role(const QAbstractItemModel& model, int row, const char* name)
    {
        return model.data(model.index(row, 0), model.roleNames().key(name));
    }

    // The row of the first card whose course has a course structure document.
    static int rowWithStructure(CourseCardListModel& cards)
    {
        // Content is read while a card is expanded, so each row is opened for the look and toggled
        // again afterwards. Rows that start collapsed are therefore collapsed again on return,
        // also for the row that is found.
        for (int row = 0; row < cards.rowCount(); ++row) {
            cards.toggleExpansion(row);
            auto* content = qobject_cast<ExpandedCourseModel*>(role(cards, row, "expandedContent").value<QObject*>());
            // The answer is taken before the second toggle, so the content object is not touched
            // after the card has closed.
            const bool found = content != nullptr && content->hasStructure();
            cards.toggleExpansion(row);
            if (found)
                return row;
        }
        // No card has a structure document. The caller checks for a row of at least 0.
        return -1;
    }

    std::unique_ptr<UILanguagePreference> language;
    std::unique_ptr<WhistleStore> store;
};

TEST_F(CourseAndSettingsModels, CourseCardsExpandAndCollapseThroughTheStore)
{
    openDemoSchool();
    CoursesPageModel page(*store, *language, false);
    CourseCardListModel& cards = *page.cards();
    // The tester stays attached for the whole test and checks the model's signals and indexes at
    // each change below. In Fatal mode an inconsistency ends the run at once.
    QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(cards.rowCount(), store->courses().size());
    EXPECT_TRUE(page.emptyTitle().isEmpty());
    const QString code = role(cards, 0, "courseCode").toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(role(cards, 0, "shortCode").toString(), code);
    EXPECT_EQ(role(cards, 0, "accessibilityLabel").toString(), "Expand course " + code);
    // value(0) gives an empty string for an empty list, so a missing badge fails the check instead
    // of reading out of range.
    EXPECT_TRUE(role(cards, 0, "badges").toStringList().value(0).startsWith("Next 7 days · "));
    EXPECT_FALSE(role(cards, 0, "expanded").toBool());

    cards.toggleExpansion(0);
    // Expansion is kept in the store under the course code, and the card's expanded role has to
    // agree with it.
    EXPECT_TRUE(store->expanded().contains(code));
    EXPECT_TRUE(role(cards, 0, "expanded").toBool());
    EXPECT_EQ(role(cards, 0, "accessibilityLabel").toString(), "Expand course " + code);
    auto* content = qobject_cast<ExpandedCourseModel*>(role(cards, 0, "expandedContent").value<QObject*>());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->assessmentsTitle(), "Exams and quizzes");
    // Either tasks or the note that explains an empty task list.
    EXPECT_TRUE(!content->taskRows().isEmpty()
                || !content->official().emptyListNote.isEmpty());

    // A language switch re-words the open content in place.
    language->select(UILanguage::Chinese);
    EXPECT_EQ(content->assessmentsTitle(), "考试与测验");
    // The role must still return the same object after the language switch. A new object would
    // leave anyone holding the old pointer with stale content.
    EXPECT_EQ(role(cards, 0, "expandedContent").value<QObject*>(), content);

    cards.toggleExpansion(0);
    EXPECT_FALSE(store->expanded().contains(code));
    EXPECT_FALSE(role(cards, 0, "expanded").toBool());
}

TEST_F(CourseAndSettingsModels, ExpandedCourseShowsItsStructureAndOpensHttpsSourcesOnly)
{
    openDemoSchool();
    // The opener is not passed to the page. It has to exist before the first link is opened, so
    // that the link is recorded.
    RecordingUrlOpener opener;
    CoursesPageModel page(*store, *language, false);
    CourseCardListModel& cards = *page.cards();
    // The first card need not have a structure document, so the row is searched for.
    const int row = rowWithStructure(cards);
    ASSERT_GE(row, 0) << "the demo school gives some course a structure document";
    cards.toggleExpansion(row);
    auto* content = qobject_cast<ExpandedCourseModel*>(role(cards, row, "expandedContent").value<QObject*>());
    ASSERT_NE(content, nullptr);
    const CourseStructureValue structure = content->structure();
    EXPECT_EQ(structure.title, "Course structure");
    EXPECT_FALSE(structure.footer.isEmpty());

    content->openSourceLink("http://school.example/syllabus", "structure-syllabus-0");
    content->openSourceLink("file:///etc/passwd", "structure-syllabus-0");
    // Checked before the https link is opened, to show that the http and file links were refused
    // and not merely delayed.
    EXPECT_TRUE(opener.opened.isEmpty());
    content->openSourceLink("https://school.example/syllabus", "structure-syllabus-0");
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("https://school.example/syllabus")});
}

TEST_F(CourseAndSettingsModels, UpcomingClassOpensItsSessionSheet)
{
    store = makeStore();
    waitForIdle(*store);
    store->setCourses({CourseItem{Json{{"course_code", "MATH 221"}, {"name", "MATH 221: Calculus"},
                                       {"canvas_course_id", 41}}}});
    // confirmed_at here and schedule_confirmed_at in the sessions below carry the same time, and
    // the sessions use the course's canvas_course_id of 41. The records are meant to fit together
    // in this way.
    store->setPersonalSchedule(Json{{"confirmed_by_user", true},
                                    {"confirmed_at", "2026-09-01T00:00:00Z"},
                                    {"meetings", Json::array({Json{{"course_code", "MATH 221"}}})}});
    // 01:00 UTC is 9:00 in Shanghai, which gives the start text expected below. The session has no
    // location, so the row has to say that none was found.
    const Json later{{"course_id", 41}, {"session_id", "s2"}, {"section", "LEC 0101"}, {"meeting_type", "lecture"},
                     {"start_at", "2026-09-16T01:00:00Z"}, {"end_at", "2026-09-16T02:00:00Z"}};
    const Json cancelled{{"course_id", 41}, {"session_id", "s3"}, {"status", "cancelled"},
                         {"start_at", "2026-09-17T01:00:00Z"}, {"end_at", "2026-09-17T02:00:00Z"}};
    const Json ended{{"course_id", 41}, {"session_id", "s1"}, {"start_at", "2026-09-01T01:00:00Z"},
                     {"end_at", "2026-09-01T02:00:00Z"}};
    // The ended session comes first in the list and the cancelled one last. Neither is shown, so
    // row 0 of the page is the second stored session.
    store->setClassSessions(Json{{"schedule_confirmed_at", "2026-09-01T00:00:00Z"},
                                 {"sessions", Json::array({ended, later, cancelled})}});

    CoursesPageModel page(*store, *language, true);
    CourseCardListModel& cards = *page.cards();
    ASSERT_EQ(cards.rowCount(), 1);
    cards.toggleExpansion(0);
    auto* content = qobject_cast<ExpandedCourseModel*>(role(cards, 0, "expandedContent").value<QObject*>());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->upcomingTitle(), "Upcoming classes");
    ASSERT_EQ(content->upcomingClasses().size(), 1);
    const UpcomingClassRow row = content->upcomingClasses().constFirst();
    EXPECT_EQ(row.typeAndSection, "Lecture · LEC 0101");
    EXPECT_EQ(row.startAndLocation, "Wed, Sep 16 · 9:00 AM · Location not found");

    // The index counts the rows shown, not the stored sessions. Used on the stored list, 0 would
    // select s1 instead of s2.
    content->selectSession(0);
    ASSERT_TRUE(store->selectedSession().has_value());
    EXPECT_EQ(stringValue(store->selectedSession()->data, "session_id"), "s2");
    content->selectSession(5); // no such row: nothing changes
    EXPECT_EQ(stringValue(store->selectedSession()->data, "session_id"), "s2");
}

TEST_F(CourseAndSettingsModels, TaskRowsOpenTheirCanvasPageAndDetailsAndSaveCompletion)
{
    store = makeStore();
    waitForIdle(*store);
    RecordingUrlOpener opener;
    const Json course{{"course_code", "MATH 221"}, {"name", "MATH 221: Calculus"}, {"canvas_course_id", 41}};
    // The pending state together with manual completion makes the row's controls visible, and
    // completion_identity is the key under which a save is tracked.
    const TaskItem task{Json{{"course_code", "MATH 221"}, {"type", "assignment"}, {"title", "Set 7"},
                             {"canvas_assignment_id", 7}, {"completion_identity", "identity:set7"},
                             {"completion_state", "pending"}, {"manual_completion_allowed", true},
                             {"due_at_utc", "2026-09-15T15:59:00Z"},
                             {"canvas_url", "http://canvas.demo.edu/courses/41/assignments/7"}}};
    store->setCourses({CourseItem{course}});
    store->setTasks({task});
    CoursesPageModel page(*store, *language, true);
    page.cards()->toggleExpansion(0);
    auto* content = qobject_cast<ExpandedCourseModel*>(role(*page.cards(), 0, "expandedContent").value<QObject*>());
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->taskRows().size(), 1);
    const CourseTaskRowValue row = content->taskRows().constFirst();
    EXPECT_EQ(row.title, "Set 7");
    EXPECT_EQ(row.viewButton, "View");
    EXPECT_TRUE(row.controls.visible);

    // The Canvas link of a task may be http.
    content->openTask(0);
    // The http address reaches the opener unchanged, whereas the same model refuses http for a
    // syllabus source.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl("http://canvas.demo.edu/courses/41/assignments/7")});
    content->openTaskDetails(0);
    ASSERT_TRUE(store->selectedTask().has_value());
    EXPECT_EQ(store->selectedTask()->id(), task.id());
    content->applyTaskAction(0, "complete");
    // The identity is in the saving set as soon as the call returns. This checks that a save has
    // started, not how it ends.
    EXPECT_TRUE(store->completionSaving().contains("identity:set7"));
}

TEST_F(CourseAndSettingsModels, NoCoursesShowsOnlyTheEmptyState)
{
    store = makeStore();
    waitForIdle(*store);
    // Set after the store is idle, so an earlier load cannot fill the list again behind the test.
    store->setCourses({});
    CoursesPageModel page(*store, *language, true);
    QAbstractItemModelTester tester(page.cards(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(page.cards()->rowCount(), 0);
    EXPECT_EQ(page.emptyTitle(), "No courses have been read");
    EXPECT_EQ(page.emptyDetail(), "Refresh to check again.");
    // A student build never offers the requirement refresh controls.
    EXPECT_FALSE(page.showsRefreshControls());
}

TEST_F(CourseAndSettingsModels, ReadOnlyProjectRefusesHidingAndDisablesEveryEditingControl)
{
    ASSERT_EQ(runStandIn().exitStatus, 0);
    writeSetUpConfig(Json{{"daily_writes_enabled", false}});
    store = makeStore();
    waitForIdle(*store);
    ASSERT_FALSE(store->courses().isEmpty());
    ASSERT_FALSE(store->dailyWritesEnabled());

    CoursesPageModel page(*store, *language, false);
    const int before = page.cards()->rowCount();
    // The refusal shows in two ways: the store reports an error, and the number of cards stays the
    // same.
    page.cards()->hideCourse(0);
    EXPECT_EQ(store->error(), OptionalText(QStringLiteral("只读浏览不修改课程记录。")));
    EXPECT_EQ(page.cards()->rowCount(), before);

    SettingsPageModel settings(*store, *language, true);
    const StudentSettingsValue student = settings.student();
    EXPECT_FALSE(student.reconnectEnabled);
    EXPECT_FALSE(student.fullSyncEnabled);
    EXPECT_FALSE(student.backgroundSyncEnabled);
    EXPECT_FALSE(student.sourcesEnabled);
    EXPECT_FALSE(student.hiddenItemsEnabled);
    const InternalSettingsValue internal = settings.internal();
    EXPECT_FALSE(internal.fullSyncEnabled);
    EXPECT_FALSE(internal.scheduleEnabled);
    EXPECT_FALSE(internal.backgroundScanEnabled);
    EXPECT_FALSE(internal.reconnectEnabled);
    EXPECT_FALSE(internal.readOnlyNotice.isEmpty());

    // Calls that still arrive change nothing.
    store->setSetupNeeded(false);
    settings.reconnectCanvas();
    EXPECT_FALSE(store->setupNeeded());
    settings.setBackgroundSync(true);
    // A background sync change that had been accepted would make the schedule busy.
    EXPECT_FALSE(store->scheduleBusy());
}

TEST_F(CourseAndSettingsModels, WritableProjectEnablesTheControlsAndReconnectKeepsTheRecords)
{
    openDemoSchool();
    ASSERT_TRUE(store->dailyWritesEnabled());
    SettingsPageModel settings(*store, *language, true);
    EXPECT_TRUE(settings.studentLayout());
    const StudentSettingsValue student = settings.student();
    EXPECT_TRUE(student.reconnectEnabled);
    EXPECT_TRUE(student.hiddenItemsEnabled);
    EXPECT_EQ(student.accountText, "https://canvas.demo.edu");
    EXPECT_EQ(student.timeZoneRow.value, "Asia/Shanghai");

    const auto courses = store->courses();
    // A half-typed token is placed in the store so that the test can see reconnecting clear it.
    // The courses copied above must come through unchanged.
    store->setSetupToken(QStringLiteral("typed"));
    settings.reconnectCanvas();
    EXPECT_TRUE(store->setupNeeded());
    EXPECT_TRUE(store->setupToken().isEmpty());
    EXPECT_EQ(store->courses(), courses);

    settings.viewSchedule();
    EXPECT_EQ(store->page(), Page::Schedule);
}

TEST_F(CourseAndSettingsModels, LanguageRowSwitchesTheLanguage)
{
    LanguageSettingsRowModel row(*language);
    EXPECT_EQ(row.segments(), (QStringList{"中文", "English"}));
    // The pinned language is English, which is the second segment, so the index starts at 1.
    EXPECT_EQ(row.currentIndex(), 1);
    EXPECT_EQ(row.label(), "Interface language");
    QSignalSpy changed(&row, &LanguageSettingsRowModel::textsChanged);
    row.select(0);
    EXPECT_EQ(language->current(), UILanguage::Chinese);
    EXPECT_EQ(row.currentIndex(), 0);
    EXPECT_EQ(row.label(), "界面语言");
    EXPECT_TRUE(row.saveFailedNote().isEmpty());
    // At least one signal is required, not exactly one, so the row may announce a change more than
    // once.
    EXPECT_GE(changed.count(), 1);
    row.select(7); // no such segment
    EXPECT_EQ(language->current(), UILanguage::Chinese);
}

TEST_F(CourseAndSettingsModels, LanguageRowShowsTheSaveFailedNoteAndKeepsTheLanguage)
{
    QTemporaryDir dir;
    // A file inside a folder that does not exist cannot be written.
    UILanguagePreference preference(dir.filePath("missing/folder/language.json"), nullptr);
    LanguageSettingsRowModel row(preference);
    // There is no saved language to read at this path, and the preference starts in Chinese. The
    // switch to English below is therefore a real change.
    ASSERT_EQ(preference.current(), UILanguage::Chinese);
    row.select(1);
    // The failed save undoes the choice: the language and the selected segment both stay, and the
    // note is worded in Chinese because that is still the language.
    EXPECT_EQ(preference.current(), UILanguage::Chinese);
    EXPECT_EQ(row.currentIndex(), 0);
    EXPECT_EQ(row.saveFailedNote(), "语言偏好未能保存，请重试。");
}

} // namespace
} // namespace fw::test
