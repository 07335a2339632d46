// The main view's C++ models over a live store whose published state each
// case sets directly: list models checked with QAbstractItemModelTester,
// the task detail sheet opening and closing on the store's selection,
// rows re-worded by a language switch, and links opened only through the
// https-only opener.
#include "core/language_fixture.h"
#include "core/store_fixture.h"
#include "core/store/week_loading.h"
#include "support/recording_url_opener.h"
#include "core/display_text.h"
#include "ui/main/views/main_view.h"
#include "ui/main/views/view_values.h"

#include <QAbstractItemModelTester>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace fw::test {
namespace {

// Drives the main view's models against a live store and reads the result back from the model or
// from the store. Set-up pins English, shares that preference and lets the store go idle, so a
// case starts from known wording with no start-up work pending. Data flows from a store setter,
// through the store's signals, into the model's rows or properties; user actions go the other way,
// from a model method into the store's selection, date, page or completion state. The store and
// the preference are shared by the models of a case, which is why one language switch or one new
// task list can change several of them.
class MainViewModels : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        language = pinnedLanguage(UILanguage::English);
        // The raw pointer does not own the preference; the fixture's unique_ptr does. It is the
        // same object that cases hand to models as *language, so one select() call reaches both
        // the models and code that reads the shared preference.
        UILanguagePreference::setSharedForTesting(language.get());
        store = makeStore();
        // Work begun by constructing the store has to finish first. Otherwise a late publish could
        // replace a value that a case has just set directly.
        waitForIdle(*store);
    }
    void TearDown() override
    {
        // The store goes before the shared pointer is cleared, so it does not outlive the
        // preference it was made under. Clearing the pointer then keeps it from dangling once the
        // fixture's members are destroyed.
        store.reset();
        UILanguagePreference::setSharedForTesting(nullptr);
    }

    // Builds a pending assignment with a completion identity derived from its title, for instance
    // "identity:Quiz 4" for "Quiz 4". Other records can therefore refer to a task by writing that
    // text out. The default due time, 15:59 UTC on 15 September 2026, is 23:59 that day in
    // Shanghai.
    static TaskItem task(const QString& title, Json extra = Json::object())
    {
        Json data{{"course_code", "MATH 221"},
                  {"type", "assignment"},
                  {"title", title.toStdString()},
                  {"canvas_assignment_id", qHash(title) % 100000},
                  {"completion_identity", ("identity:" + title).toStdString()},
                  {"completion_state", "pending"},
                  {"manual_completion_allowed", true},
                  {"due_at_utc", "2026-09-15T15:59:00Z"},
                  {"canvas_url", "https://canvas.demo.edu/courses/1/assignments/2"}};
        // The keys in extra win over the defaults, and new keys are added. The merge is shallow: a
        // nested object passed in extra replaces the whole value under its key.
        data.update(extra);
        return TaskItem{data};
    }

    // The value of a named role of a row.
    static QVariant role(const QAbstractItemModel& model, int row, const char* name)
    {
        // Looks the role number up by its name, the reverse of how the hash is keyed. An unknown
        // name gives 0, which is Qt::DisplayRole, so a misspelled role reads the display data
        // instead of failing here.
        const QHash<int, QByteArray> names = model.roleNames();
        return model.data(model.index(row, 0), names.key(name));
    }

    // Declared before the store, so it is destroyed after it even when TearDown has not reset the
    // store.
    std::unique_ptr<UILanguagePreference> language;
    std::unique_ptr<WhistleStore> store;
};

TEST_F(MainViewModels, TaskCardsFollowTheStoresCompletionStateAndLanguage)
{
    // The two tasks differ in title and in completion identity only. The empty identity is what
    // has to take the controls away from the second row.
    const TaskItem open = task("Problem set 3");
    const TaskItem noIdentity = task("Reading", {{"completion_identity", ""}});
    store->setTasks({open, noIdentity});
    TaskCardListModel cards(QStringLiteral("today"), false, *store);
    // Attached while the model is still empty, so the tester sees the rows arrive. Fatal mode
    // aborts the run on an inconsistent model instead of logging it.
    QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The rows come from this call, not from the store's list. The store supplies the saving and
    // error state that is looked up for each row.
    cards.setTasks({open, noIdentity});
    ASSERT_EQ(cards.rowCount(), 2);

    auto controls = role(cards, 0, "controls").value<CompletionControlsValue>();
    EXPECT_TRUE(controls.visible);
    EXPECT_TRUE(controls.enabled);
    const QList<CompletionButtonValue> buttons = controls.buttons;
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons.at(0).text, "Mark complete");
    EXPECT_EQ(buttons.at(0).action, "complete");
    EXPECT_EQ(buttons.at(1).action, "ignore");
    // A task without a completion identity offers nothing, not even the error line.
    EXPECT_FALSE(role(cards, 1, "controls").value<CompletionControlsValue>().visible);

    // While the task's action is being saved, its row is disabled and the
    // store's error line shows under the controls of the task acted on.
    QSignalSpy changed(&cards, &QAbstractItemModel::dataChanged);
    // Both the saving set and the error are keyed by completion identity, not by row, so the first
    // card is found through its task. The controls are read again afterwards because the earlier
    // value is a copy.
    store->setCompletionSaving({open.completionIdentity()});
    store->setCompletionErrorIdentity(open.completionIdentity());
    store->setCompletionError(QStringLiteral("只读浏览不修改完成状态。"));
    // A lower bound, because three setters run here and the number of signals they lead to is left
    // open. The saving change and the error each need at least one repaint.
    EXPECT_GE(changed.count(), 2);
    controls = role(cards, 0, "controls").value<CompletionControlsValue>();
    EXPECT_FALSE(controls.enabled);
    // In English, the Chinese message is not translated. It is shown word for word behind a label
    // that marks it as the service's own text.
    EXPECT_EQ(controls.errorLine, "Service response (original text): 只读浏览不修改完成状态。");

    const QString englishBadge = role(cards, 0, "badge").toString();
    language->select(UILanguage::Chinese);
    // This model was built without a language preference, so its texts are refreshed by hand after
    // the switch. The models that take *language re-word themselves in the later cases.
    cards.refreshTexts();
    EXPECT_NE(role(cards, 0, "badge").toString(), englishBadge);
    EXPECT_EQ(role(cards, 0, "detailsButton"), "任务详情");
}

TEST_F(MainViewModels, TaskCardActionsOpenTheSheetAndOnlyWebLinks)
{
    RecordingUrlOpener opener;
    const TaskItem https = task("Lab 1");
    // Three schemes in one list: a task link may be https or http, while ftp is refused. This is
    // wider than the evidence and grading links of the detail sheet, which need https.
    const TaskItem http = task("Lab 2", {{"canvas_url", "http://canvas.demo.edu/a"}});
    const TaskItem ftp = task("Lab 3", {{"canvas_url", "ftp://canvas.demo.edu/a"}});
    store->setTasks({https, http, ftp});
    TaskCardListModel cards(QStringLiteral("upcoming"), true, *store);
    cards.setTasks({https, http, ftp});

    EXPECT_FALSE(role(cards, 0, "viewTaskButton").toString().isEmpty());
    // A link that would not open gets no button text, so the view has nothing to offer for it.
    EXPECT_TRUE(role(cards, 2, "viewTaskButton").toString().isEmpty());
    cards.openTask(0);
    cards.openTask(1);
    cards.openTask(2);
    // Row 7 does not exist in a list of three and must be ignored. With the ftp row refused too,
    // four calls leave two recorded addresses.
    cards.openTask(7);
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened.at(0).scheme(), "https");
    EXPECT_EQ(opener.opened.at(1).scheme(), "http");

    // The model only sets the store's selection. No sheet exists in this case; a TaskDetailModel
    // would open by watching that selection.
    cards.openDetails(1);
    ASSERT_TRUE(store->selectedTask().has_value());
    EXPECT_EQ(store->selectedTask()->id(), http.id());

    // A completion choice goes to the store, which shows it at once and
    // holds the task's identity while the engine saves it.
    cards.applyAction(0, QStringLiteral("complete"));
    // Read straight after the call, without waiting, so the identity has to be held before
    // applyAction returns. That hold is also what disables the row's controls below.
    EXPECT_TRUE(store->completionSaving().contains(https.completionIdentity()));
    ASSERT_TRUE(store->completionToast().has_value());
    EXPECT_EQ(store->completionToast()->completionIdentity(), https.completionIdentity());
    EXPECT_FALSE(role(cards, 0, "controls").value<CompletionControlsValue>().enabled);
}

TEST_F(MainViewModels, DetailSheetOpensOnTheSelectionAndShowsTheFreshestCopy)
{
    RecordingUrlOpener opener;
    // The sheet has no open flag that a case can set: it is open exactly while the store has a
    // selected task. A closed sheet returns default-constructed content rather than the last
    // task's.
    TaskDetailModel sheet(*store, *language);
    QSignalSpy opened(&sheet, &TaskDetailModel::openChanged);
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(sheet.content(), TaskDetailContent{});

    const TaskItem selected = task("Essay", {{"academic_evidence",
                                              Json::array({Json{{"text", "Listed in the syllabus"},
                                                                {"source_url", "http://school.edu/syllabus"}},
                                                           Json{{"text", "Announced"},
                                                                {"source_url", "https://school.edu/a"}}})}});
    store->setTasks({selected});
    store->setSelectedTask(selected);
    EXPECT_TRUE(sheet.isOpen());
    EXPECT_GE(opened.count(), 1);
    EXPECT_EQ(sheet.content().title, "Essay");
    EXPECT_EQ(sheet.content().heading, "Task details");

    // A load that replaces the task redraws the open sheet in place.
    TaskItem reloaded = selected;
    // Only the title changes; the assignment number and completion identity stay the same. The
    // selection is not set again, so the new title can reach the sheet only through the store's
    // task list.
    reloaded.data["title"] = "Essay (revised)";
    store->setTasks({reloaded});
    EXPECT_EQ(sheet.content().title, "Essay (revised)");

    // Evidence links open over https only; the http one is not even offered.
    const QList<TaskEvidenceRow> evidence = sheet.content().evidence;
    ASSERT_EQ(evidence.size(), 2);
    // The http row stays in the list with its text but carries no link label. Rows are not
    // dropped, so the indexes passed to openEvidence match the list shown.
    EXPECT_TRUE(evidence.at(0).linkLabel.isEmpty());
    // Called although no link was offered. The model itself has to refuse the row, not merely hide
    // the label, so only the second call is recorded.
    sheet.openEvidence(0);
    sheet.openEvidence(1);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.constFirst(), QUrl("https://school.edu/a"));

    language->select(UILanguage::Chinese);
    EXPECT_EQ(sheet.content().heading, "任务详情");

    // Closing clears the store's selection, and the sheet's state follows from that. A view that
    // only hid the sheet would leave the task selected.
    sheet.close();
    EXPECT_FALSE(store->selectedTask().has_value());
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(sheet.content(), TaskDetailContent{});
}

TEST_F(MainViewModels, DetailSheetOpensOnlyTheGradingLinksItShows)
{
    RecordingUrlOpener opener;
    TaskDetailModel sheet(*store, *language);
    QSignalSpy help(&sheet, &TaskDetailModel::helpRequested);
    // One provenance source is http and the other https, so only the second becomes an openable
    // link. The Chinese summary is a sentence the English interface knows how to translate, and
    // score 4 with 5 possible points gives "4 / 5".
    const TaskItem quiz = task("Quiz", {{"grade_status", "graded"}, {"score", 4}, {"points_possible", 5},
                                        {"grading_significance",
                                         Json{{"summary", "计分 · 评分结构待确认"},
                                              {"provenance", Json{{"plain", Json{{"source_url", "http://school.edu/s"}}},
                                                                  {"syllabus", Json{{"source_url", "https://school.edu/s"}}}}}}}});
    store->setTasks({quiz});
    store->setSelectedTask(quiz);
    const TaskGradingValue grading = sheet.content().grading;
    EXPECT_EQ(grading.score, "4 / 5");
    EXPECT_EQ(grading.significance.summary, "Graded · grading structure unverified");

    // Only the https link the view shows opens; any other address is ignored.
    for (const char* url : {"http://school.edu/s", "https://elsewhere.example/s", "https://school.edu/s"})
        sheet.openGradingLink(QString::fromLatin1(url), QStringLiteral("provenance-0"));
    // Three addresses were tried with the same anchor. The first belongs to the task but is http,
    // the second is https but not among the task's links, and the third meets both conditions, so
    // the count is 1.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.constFirst(), QUrl("https://school.edu/s"));
    sheet.showGradingHelp();
    EXPECT_EQ(help.count(), 1);
}

TEST_F(MainViewModels, ActivityRowsKeepTheStoresOrderAndLeadToKnownTasks)
{
    ActivityListModel feed(*store, *language);
    QAbstractItemModelTester tester(&feed, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(feed.rowCount(), 0);
    EXPECT_EQ(feed.emptyTitle(), "No recent important changes");

    const QDateTime now = clock.now();
    // The last field ties the entry to a task by completion identity, the same text that
    // task("Quiz 4") produces. The other entry leaves it empty and so points to no task.
    ActivityItem later{"b", now, "MATH 221", "Quiz 4", "due_changed", "", "calendar", "orange", "identity:Quiz 4"};
    ActivityItem earlier{"a", now.addSecs(-7200), "CHM 135", "Lab", "成绩发布", "7.5 / 10", "checkmark.seal", "accent", ""};
    store->setActivities({later, earlier});
    ASSERT_EQ(feed.rowCount(), 2);
    EXPECT_EQ(role(feed, 0, "meta"), "MATH 221 · Deadline updated");
    // A detail with no known wording is kept as recorded and labelled as original text, while the
    // known kind "due_changed" in the first row is translated.
    EXPECT_EQ(role(feed, 1, "detail"), "Recorded detail (original text): 7.5 / 10");
    EXPECT_TRUE(role(feed, 0, "taskLink").toString().isEmpty());

    // Tapping a row whose task the store does not list does nothing.
    feed.open(0);
    EXPECT_FALSE(store->selectedTask().has_value());

    // Once the task is listed, the row links it and opens it.
    store->setTasks({task("Quiz 4")});
    // The activities were not set again. The link depends on the store's task list as well, so a
    // change to either list has to refresh the rows.
    EXPECT_EQ(role(feed, 0, "taskLink"), "View task details →");
    feed.open(0);
    ASSERT_TRUE(store->selectedTask().has_value());
    EXPECT_EQ(stringValue(store->selectedTask()->data, "title"), "Quiz 4");

    language->select(UILanguage::Chinese);
    // The kind code is reworded only in English; in Chinese it appears exactly as recorded.
    EXPECT_EQ(role(feed, 0, "meta"), "MATH 221 · due_changed");
    EXPECT_EQ(feed.emptyTitle(), "近期没有新的重要变化");
}

TEST_F(MainViewModels, SnackbarShowsTheToastInTheInterfaceLanguage)
{
    CompletionSnackbarModel snackbar(*store, *language);
    EXPECT_FALSE(snackbar.visible());
    QSignalSpy changed(&snackbar, &CompletionSnackbarModel::changed);
    // The toast is a task held by the store, and the snackbar keeps no copy of its own. Setting
    // nullopt later hides it and empties the title.
    store->setCompletionToast(task("Problem set 3"));
    EXPECT_TRUE(snackbar.visible());
    EXPECT_EQ(snackbar.taskTitle(), "Problem set 3");
    EXPECT_EQ(snackbar.undoButton(), "Undo");
    language->select(UILanguage::Chinese);
    EXPECT_EQ(snackbar.undoButton(), "撤销");
    // One change for the toast and one for the language switch, counted before the toast is
    // removed. It is a minimum, so extra notifications are accepted.
    EXPECT_GE(changed.count(), 2);
    store->setCompletionToast(std::nullopt);
    EXPECT_FALSE(snackbar.visible());
    EXPECT_TRUE(snackbar.taskTitle().isEmpty());
}

TEST_F(MainViewModels, TodayHostSwitchesToTheDayViewAndLimitsAssessments)
{
    TodayFocusModel today(*store, *language);
    QAbstractItemModelTester tester(today.assessments(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QDateTime now = clock.now();
    store->setSelectedDate(now);
    EXPECT_FALSE(today.showsDayView());
    // The comparison is with the clock's current day, so moving the selection one day ahead is
    // enough to switch hosts. The selection stays on tomorrow for the rest of the case.
    store->setSelectedDate(now.addDays(1));
    EXPECT_TRUE(today.showsDayView());

    EXPECT_EQ(today.assessments()->rowCount(), 0);
    EXPECT_EQ(today.assessmentsEmptyTitle(), "No upcoming assessments found");
    QList<AssessmentItem> five;
    for (int day = 1; day <= 5; ++day) {
        five.append(AssessmentItem{Json{{"id", std::to_string(day)},
                                        {"title", "Quiz " + std::to_string(day)},
                                        {"course_code", "MATH 221"},
                                        {"applicability", "applicable"},
                                        {"start_at", now.addDays(day).toString(Qt::ISODate).toStdString()}}});
    }
    store->setAssessments(five);
    // Five applicable assessments start one to five days from now, but the model lists no more
    // than three. The limit is the model's; the store still holds five.
    EXPECT_EQ(today.assessments()->rowCount(), 3);
    EXPECT_TRUE(today.assessmentsEmptyTitle().isEmpty());

    // The known history sentence is translated; any other stays verbatim.
    store->setHistoryWarning(QStringLiteral("历史记录暂不可读取；当前任务仍可查看，原文件未改动。"));
    EXPECT_TRUE(today.historyNotice().startsWith("History cannot be read."));
    store->setHistoryWarning(QStringLiteral("其他说明"));
    EXPECT_EQ(today.historyNotice(), "其他说明");

    // Nothing due and no class requirement: the count is 0 and the empty line shows.
    EXPECT_EQ(today.dueTodayCount(), 0);
    EXPECT_FALSE(today.dueTodayEmpty().isEmpty());
    // Only the store's main list is set here, not its task list, and that alone takes the count
    // from 0 to 1 and clears the empty line.
    store->setMain({task("Problem set 3")});
    EXPECT_EQ(today.dueTodayCount(), 1);
    EXPECT_TRUE(today.dueTodayEmpty().isEmpty());
}

TEST_F(MainViewModels, CompletedTodayCountsOnlyTodaysCompletions)
{
    TodayFocusModel today(*store, *language);
    const QString now = clock.now().toString(Qt::ISODate);
    const QString lastWeek = clock.now().addDays(-7).toString(Qt::ISODate);
    // Both tasks are completed in the same way and differ only in when: one now, one seven days
    // ago. The completion time decides what counts as today.
    store->setTasks({task("Done now", {{"completion_state", "user_completed"}, {"completion_completed_at", now.toStdString()}}),
                     task("Done before", {{"completion_state", "user_completed"},
                                          {"completion_completed_at", lastWeek.toStdString()}})});
    EXPECT_EQ(today.completedToday()->rowCount(), 1);
    EXPECT_EQ(today.completedTodayLabel(), "Completed today · 1");
    store->setTasks({});
    EXPECT_EQ(today.completedToday()->rowCount(), 0);
    // With nothing completed, the label is empty rather than ending in "· 0", so a heading does
    // not stand over an empty list.
    EXPECT_TRUE(today.completedTodayLabel().isEmpty());
}

TEST_F(MainViewModels, DateBarStepsWeeksAndTheFieldKeepsTheTimeOfDay)
{
    DayViewModel day(*store, *language);
    // The zone is named so that the expected dates and midnights do not depend on the machine's
    // own zone.
    const QTimeZone zone("Asia/Shanghai");
    store->weekLoading().selectDate(QDateTime(QDate(2026, 9, 16), QTime(13, 30), zone)); // a Wednesday
    const QList<DayStripCell> strip = day.weekStrip();
    ASSERT_EQ(strip.size(), 7);
    // The strip runs from Monday to Sunday of the selected week. Wednesday the 16th gives 14 to
    // 20, so index 0 is the 14th, which is the clock's today and says so instead of its weekday,
    // and index 2 is the selected day.
    EXPECT_EQ(strip.at(0).bottom, "14");
    EXPECT_EQ(strip.at(0).top, "Today");
    EXPECT_TRUE(strip.at(2).selected);
    EXPECT_EQ(day.banner(), "Future day · currently known arrangements may change");

    // Steps seven days from the selection, 16 to 9 September, and drops the 13:30 time to
    // midnight.
    day.stepWeek(-1);
    EXPECT_EQ(store->selectedDate(), QDateTime(QDate(2026, 9, 9), QTime(0, 0), zone));
    EXPECT_EQ(day.dateText(), "2026-09-09");
    EXPECT_EQ(day.banner(), "Past day · latest saved records, not a point-in-time snapshot");
    EXPECT_EQ(day.tasksTitle(), "Tasks for this day");
    language->select(UILanguage::Chinese);
    EXPECT_EQ(day.tasksTitle(), "当天任务");
    EXPECT_EQ(day.backToTodayLabel(), "回到今天");
    language->select(UILanguage::English);

    // The index counts within the week now shown. That week starts on Monday the 7th, so index 6
    // is Sunday the 13th.
    day.selectDay(6);
    EXPECT_EQ(store->selectedDate(), QDateTime(QDate(2026, 9, 13), QTime(0, 0), zone));

    // Set directly on the store because stepping and selecting days reset the time to midnight,
    // and the next check needs a time of day to preserve.
    store->setSelectedDate(QDateTime(QDate(2026, 9, 13), QTime(8, 15), zone));
    EXPECT_TRUE(day.pickDate("2026-10-02"));
    EXPECT_EQ(store->selectedDate(), QDateTime(QDate(2026, 10, 2), QTime(8, 15), zone));
    // Month 13 is not a date, so pickDate returns false and leaves both the day and the 08:15 time
    // as they were.
    EXPECT_FALSE(day.pickDate("2026-13-40"));
    EXPECT_EQ(store->selectedDate(), QDateTime(QDate(2026, 10, 2), QTime(8, 15), zone));

    day.backToToday();
    EXPECT_EQ(store->selectedDate(), QDateTime(QDate(2026, 9, 14), QTime(0, 0), zone));
}

TEST_F(MainViewModels, DayViewListsTheDaysVisibleTasksAndAssessments)
{
    DayViewModel day(*store, *language);
    QAbstractItemModelTester tester(day.tasks(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QTimeZone zone("Asia/Shanghai");
    TemporalAcademicIndex index;
    // The index is keyed by local date text and holds raw task data. Both tasks lie under the
    // selected day, so only the second one's "not_applicable" mark can keep it off the list.
    index.days[QStringLiteral("2026-09-15")] = {task("Kept").data,
                                                task("Not mine", {{"applicability", "not_applicable"}}).data};
    index.count = 2;
    store->setTemporalIndex(index);
    // Both assessments start at 02:00 UTC, which is 10:00 on the same date in Shanghai. The status
    // alone removes the cancelled one.
    store->setAssessments({AssessmentItem{Json{{"id", "q"},
                                               {"title", "Quiz"},
                                               {"course_code", "MATH 221"},
                                               {"start_at", "2026-09-15T02:00:00Z"}}},
                           AssessmentItem{Json{{"id", "c"},
                                               {"title", "Cancelled"},
                                               {"status", "cancelled"},
                                               {"start_at", "2026-09-15T02:00:00Z"}}}});
    store->weekLoading().selectDate(QDateTime(QDate(2026, 9, 15), QTime(12, 0), zone));
    ASSERT_EQ(day.tasks()->rowCount(), 1);
    EXPECT_EQ(role(*day.tasks(), 0, "title"), "Kept");
    EXPECT_TRUE(role(*day.tasks(), 0, "stateLine").toString().startsWith("Current state: "));
    EXPECT_TRUE(day.noTasksNote().isEmpty());
    ASSERT_EQ(day.assessments()->rowCount(), 1);
    EXPECT_EQ(role(*day.assessments(), 0, "dayHeading"), "MATH 221 · Quiz");
    EXPECT_EQ(day.assessmentsTitle(), "Assessments for this day");

    // Rows of the day view act on the same store selection as the cards of the Today page, so one
    // detail sheet can serve both.
    day.tasks()->openDetails(0);
    ASSERT_TRUE(store->selectedTask().has_value());

    // A day without records says the local records hold nothing.
    store->weekLoading().selectDate(QDateTime(QDate(2026, 9, 17), QTime(12, 0), zone));
    EXPECT_EQ(day.tasks()->rowCount(), 0);
    EXPECT_FALSE(day.noTasksNote().isEmpty());
    EXPECT_TRUE(day.assessmentsTitle().isEmpty());
}

TEST_F(MainViewModels, DayViewClassesComeFromTheConfirmedTimetable)
{
    DayViewModel day(*store, *language);
    const QTimeZone zone("Asia/Shanghai");
    // The confirmation flag is set on the meeting and again on the schedule around it. The weekday
    // number 3 matches 16 September 2026, a Wednesday.
    Json meeting{{"id", "m1"},
                 {"course_code", "MATH 221"},
                 {"meeting_type", "lecture"},
                 {"day_of_week", 3}, // Wednesday
                 {"start_time", "9:00"},
                 {"end_time", "10:30"},
                 {"location", "Room 101"},
                 {"confirmed_by_user", true}};
    store->setPersonalSchedule(Json{{"confirmed_by_user", true}, {"meetings", Json::array({meeting})}});
    store->setSelectedDate(QDateTime(QDate(2026, 9, 16), QTime(0, 0), zone));
    const QList<DayClassValue> classes = day.classes();
    ASSERT_EQ(classes.size(), 1);
    const DayClassValue row = classes.constFirst();
    EXPECT_TRUE(row.heading.startsWith("MATH 221 · "));
    // The start time is stored as "9:00" and padded to two digits for display, so times line up.
    EXPECT_EQ(row.timeLine, "09:00–10:30 · Room 101");
    EXPECT_EQ(row.note, "Based on the confirmed schedule · not an attendance record");
    EXPECT_TRUE(day.noClassesNote().isEmpty());

    // A tap opens the class session sheet on the meeting, marked unverified.
    day.openClass(0);
    ASSERT_TRUE(store->selectedSession().has_value());
    EXPECT_TRUE(lenientBoolValue(store->selectedSession()->data, "requirements_unverified"));

    // Thursday has no class: the note says the local records hold none.
    store->setSelectedDate(QDateTime(QDate(2026, 9, 17), QTime(0, 0), zone));
    EXPECT_TRUE(day.classes().isEmpty());
    EXPECT_EQ(day.noClassesNote(), "No locally confirmed class records for this day");
}

TEST_F(MainViewModels, PickingTodayOrCoursesAsksForABackgroundConnectionCheck)
{
    MainViewModel frame(*store, *language, false);
    // Taken after the model is built, so checks asked for before this point do not count. Only the
    // difference matters.
    const int before = controllerLog->backgroundChecks;
    frame.selectPage(2); // schedule
    frame.selectPage(3); // activity
    EXPECT_EQ(controllerLog->backgroundChecks, before);
    frame.selectPage(1); // courses
    frame.selectPage(1); // courses again: asks again
    frame.selectPage(0); // today
    // Three more: courses, courses again and today. Picking the page that is already open still
    // asks, so the check hangs on the pick and not on a page change.
    EXPECT_EQ(controllerLog->backgroundChecks, before + 3);
    EXPECT_EQ(store->page(), Page::Today);
}

// A load publishes its lists one by one, and the sync status read after it
// three values more, each with its own signal. The Today page is built once
// for each of them, when the store has published it all, and then shows what
// a page built afterwards from the same store shows.
TEST_F(MainViewModels, TodayPageIsBuiltOnceForEachBurstOfStoreChanges)
{
    // Preferences go to a temporary file, so the case neither reads nor changes the settings of
    // the person running it.
    QTemporaryDir settingsDir;
    ASSERT_TRUE(settingsDir.isValid());
    QSettings settings(settingsDir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    TodayPreferences preferences(std::nullopt, &settings);
    TodayPageModel page(*store, *language, preferences, true);
    // Connected after construction, so the page's first build is not counted.
    QSignalSpy builds(&page, &TodayPageModel::pageChanged);
    // Waits 50 ms before comparing, which gives a late extra build time to show up. The comparison
    // is exact, and the count is a running total for the whole case.
    const auto settled = [&](int expected) {
        QTest::qWait(50);
        return builds.count() == expected;
    };

    ASSERT_EQ(runStandIn().exitStatus, 0);
    loadAndWait(*store);
    // A load that published no tasks could not show that a burst is gathered into one build.
    ASSERT_FALSE(store->tasks().isEmpty());
    EXPECT_TRUE(settled(1)) << builds.count() << " builds for one load";

    store->refreshTaskSourceCoverage();
    // The sync status arrives later, so the case waits until a last success is known. The total
    // then has to be 2: one build for the load and one for the status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->syncPresentation()->lastSuccess().has_value(); }, kWaitMs));
    EXPECT_TRUE(settled(2)) << builds.count() << " builds for the load and the sync status";

    TodayPageModel fresh(*store, *language, preferences, true);
    EXPECT_EQ(page.page(), fresh.page());
    // Two empty pages would also be equal, so the page must differ from a default one for the
    // comparison above to mean anything.
    EXPECT_TRUE(page.page() != TodayPageValue());
}

// A hostile coverage document can name thousands of sources with texts of
// megabytes; the typed page value a view lays out is cut through every
// nested value and list, as the open maps were.
TEST(DisplayValues, TypedValuesAreCutThroughNestedValuesAndLists)
{
    // Five times the limit, so an uncut text cannot pass for a cut one.
    const QString huge(kDisplayTextLimit * 5, QLatin1Char('x'));
    TodayCoverageBlock block;
    block.title = huge;
    for (int i = 0; i < kDisplayRowLimit + 50; ++i)
        block.lines << TodayCoverageLine{.text = huge, .fallback = {.url = QString(), .label = huge, .taskState = QString()}};
    TodayPageValue page;
    page.datesLabel = huge;
    page.focus.title = huge;
    // A flag and a number sit next to the long texts to show that cutting leaves values other than
    // text and lists unchanged.
    page.focus.hasTask = true;
    page.focus.courseColor = 3;
    // One block over the limit, the smallest excess that has to be dropped.
    page.coverage.blocks = QList<TodayCoverageBlock>(kDisplayRowLimit + 1, block);

    const TodayPageValue shown = displayValue(page);
    EXPECT_EQ(shown.datesLabel, displayText(huge));
    // The line above compares with displayText itself, so it would also hold if nothing were cut.
    // This one shows that the text really became shorter.
    EXPECT_LT(shown.datesLabel.size(), huge.size());
    EXPECT_EQ(shown.focus.title, displayText(huge));
    EXPECT_TRUE(shown.focus.hasTask);
    EXPECT_EQ(shown.focus.courseColor, 3);
    ASSERT_EQ(shown.coverage.blocks.size(), kDisplayRowLimit);
    const TodayCoverageBlock& first = shown.coverage.blocks.first();
    EXPECT_EQ(first.title, displayText(huge));
    ASSERT_EQ(first.lines.size(), kDisplayRowLimit);
    // Checks the last line that is kept, and a label one value deeper, so a cut that stopped after
    // the first row or at the first level would fail.
    EXPECT_EQ(first.lines.last().text, displayText(huge));
    EXPECT_EQ(first.lines.last().fallback.label, displayText(huge));
    // The model keeps the whole value.
    EXPECT_EQ(page.coverage.blocks.size(), kDisplayRowLimit + 1);
}

} // namespace
} // namespace fw::test
