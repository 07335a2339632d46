// The activity feed: the kind table, the order of sources and the
// de-duplication by event key, the drops, the detail line and the task
// identity, the 30-row window; and the feed a store builds from the demo.
#include "core/store/activity_feed.h"

#include "core/time_texts.h"
#include "language_fixture.h"
#include "store_fixture.h"

namespace fw::test {
namespace {

// One row of the kind table. Type and event key go in together because the label of some kinds
// depends on the key. A null label means that the kind is unknown, and then the icon and colour
// are null too.
struct KindCase {
    const char* type;
    const char* key;
    const char* label; // nullptr: no item
    const char* icon;
    const char* colour;
};

TEST(ActivityKinds, TableDecidesLabelSymbolAndColour)
{
    const KindCase cases[] = {
        {"manual_completed", "k", "已手动标记完成", "checkmark.circle", "green"},
        {"manual_reopened", "k", "已恢复待完成", "arrow.uturn.backward", "secondary"},
        {"task_ignored", "k", "已忽略 · 可恢复", "eye.slash", "secondary"},
        {"completion_requirements_changed", "k", "任务要求已更新", "arrow.triangle.2.circlepath", "orange"},
        {"grade_posted", "k", "成绩发布", "checkmark.seal", "accent"},
        {"new_external_grade", "k", "外部成绩发布", "checkmark.seal", "accent"},
        {"external_grade_published", "k", "外部成绩发布", "checkmark.seal", "accent"},
        {"external_due_date_conflict", "k", "截止时间待核对", "calendar.badge.exclamationmark", "orange"},
        {"ci_policy_changed", "k", "课程要求更新", "list.bullet.clipboard", "orange"},
        {"ci_platform_added", "k", "课程平台更新", "link", "secondary"},
        {"session_prep_reminder", "k", "课前准备", "book", "accent"},
        {"session_location_changed", "k", "课堂安排更新", "calendar", "orange"},
        {"exam_new", "k", "新增考试 / 测验", "calendar.badge.plus", "green"},
        {"exam_schedule_update", "k", "考试安排更新", "calendar.badge.clock", "orange"},
        {"exam_location_announced", "k", "考试地点更新", "mappin.and.ellipse", "orange"},
        {"exam_cancelled", "k", "考试取消", "calendar.badge.minus", "red"},
        {"due_added", "k", "截止时间更新", "calendar.badge.clock", "orange"},
        {"submission_change", "k", "提交状态更新", "checkmark.circle", "green"},
        // The "new" kinds take their label from the event key.
        {"new_quiz", "new_hidden_task:quiz:1", "新发现公告任务", "plus.circle", "green"},
        {"new", "new_quiz:2", "新增 Quiz", "plus.circle", "green"},
        {"new_quiz", "new_Quiz:2", "新增 Assignment", "plus.circle", "green"},
        {"new_hidden_task", "new:3", "新增 Assignment", "plus.circle", "green"},
        // Unknown kinds, and kinds that differ only in case, are not shown.
        {"grade_changed", "k", nullptr, nullptr, nullptr},
        {"Manual_Completed", "k", nullptr, nullptr, nullptr},
        {"", "k", nullptr, nullptr, nullptr},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.key);
        const auto kind = activityKind(QString::fromUtf8(c.type), QString::fromUtf8(c.key));
        // Rows without a label must leave the loop here, as there is no kind to dereference and
        // the null texts have nothing to be compared with.
        if (!c.label) {
            EXPECT_FALSE(kind);
            continue;
        }
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->label, QString::fromUtf8(c.label));
        EXPECT_EQ(kind->icon, QString::fromUtf8(c.icon));
        EXPECT_EQ(kind->colour, QString::fromUtf8(c.colour));
    }
}

TEST(ActivityKinds, SubmissionStateAfterTheLastArrow)
{
    // Only the part after the last arrow counts, so "submitted → missing → excused" is read as
    // excused, and a text without an arrow is taken whole. Spaces and tabs around the state are
    // ignored. A state that is not recognised, such as "graded", or an empty reason gives the
    // general sentence.
    const std::pair<const char*, const char*> cases[] = {
        {"unsubmitted → submitted ", "Canvas 已提交"},
        {"submitted → missing → excused", "Canvas 已豁免"},
        {" not_submitted\t", "Canvas 显示未提交"},
        {"unsubmitted → missing", "Canvas 标记缺交"},
        {"unsubmitted → graded", "Canvas 提交状态发生变化"},
        {"unsubmitted → submitted\n", "Canvas 提交状态发生变化"}, // a line break is not trimmed
        {"", "Canvas 提交状态发生变化"},
    };
    for (const auto& [reason, text] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(submissionChangeText(QString::fromUtf8(reason)), QString::fromUtf8(text));
    }
}

// Holds what the feed builder needs besides the rows: one known task, a list of assessments, a
// fixed language and a fake clock. Tests change tasks or assessments first and then call build(),
// which hands over the current state.
class ActivityFeedTest : public ::testing::Test {
protected:
    ActivityList build(const JsonList& rows) const
    {
        return buildActivityList(rows, tasks, assessments, *chinese, clock);
    }

    // Makes a log row whose course and title match the one task of the fixture, so a row finds
    // that task unless told otherwise. Fields in extra replace the defaults: {"task", "Final"}
    // takes the place of "Problem Set 3".
    static Json row(const char* type, const char* key, const char* time, Json extra = Json::object())
    {
        Json value{{"type", type}, {"event_key", key}, {"time", time}, {"course", "MATH 221"}, {"task", "Problem Set 3"}};
        value.update(extra);
        return value;
    }

    // Reduces a feed to its event keys in order, so one comparison checks both which rows stayed
    // and how they are sorted.
    static QStringList ids(const ActivityList& items)
    {
        QStringList result;
        for (const ActivityItem& item : items)
            result.append(item.id);
        return result;
    }

    FakeClock clock;
    // The expected labels and details are Chinese texts, so the language is pinned and does not
    // follow the machine's settings.
    std::unique_ptr<UILanguagePreference> chinese = pinnedLanguage(UILanguage::Chinese);
    QList<TaskItem> tasks{TaskItem{Json{{"title", "Problem Set 3"},
                                        {"course_code", "MATH 221"},
                                        {"completion_identity", "12345:678"},
                                        {"due_at_utc", "2026-09-15T15:59:00Z"},
                                        {"task_actionable", true}}}};
    QList<AssessmentItem> assessments;
};

TEST_F(ActivityFeedTest, FirstRecognisedRowOfAKeyWinsInSourceOrder)
{
    // The sources are walked in the order log, completion events, school state, and a key belongs
    // to the first row whose kind is known. Each key appears in two sources here, once with an
    // unknown kind in the earlier source and once with a known one.
    const JsonList log{row("mystery_kind", "dup-1", "2026-09-14T08:00:00Z"),
                       row("grade_posted", "dup-2", "2026-09-13T08:00:00Z")};
    const Json completion{{"events", Json::array({row("manual_completed", "dup-1", "2026-09-12T08:00:00Z")})}};
    // Change events use other field names than log rows: "kind", "course_code" and "title" in
    // place of "type", "course" and "task". They take their time from the state around them.
    const Json school{{"generated_at_local", "2026-09-14T17:00:00+08:00"},
                      {"change_detection",
                       {{"events", Json::array({Json{{"kind", "ci_syllabus_changed"}, {"event_key", "dup-2"},
                                                     {"course_code", "MATH 221"}, {"title", "Syllabus"}}})}}}};
    const ActivityList items = build(activityEventRows(log, completion, school));
    ASSERT_EQ(items.size(), 2);
    // The unknown log row left dup-1 to the completion event; the older log
    // row keeps dup-2 although the change event is newer.
    EXPECT_EQ(items[0].id, QStringLiteral("dup-2"));
    EXPECT_EQ(items[0].label, QStringLiteral("成绩发布"));
    EXPECT_EQ(items[1].id, QStringLiteral("dup-1"));
    EXPECT_EQ(items[1].label, QStringLiteral("已手动标记完成"));
}

TEST_F(ActivityFeedTest, ChangeEventsTakeTheSchoolStateTimeAndTheirOwnFields)
{
    // The event carries a time of its own from 2020, which must be ignored in favour of the time
    // at which the school state was generated.
    const Json event{{"kind", "session_cancelled"}, {"event_key", "ci:1"}, {"course_code", "PHYS 141"},
                     {"title", "Lecture 5"}, {"reason", "停课"}, {"time", "2020-01-01T00:00:00Z"}};
    Json school{{"generated_at_local", "2026-09-14T17:00:00+08:00"}, {"change_detection", {{"events", Json::array({event})}}}};
    ActivityList items = build(activityEventRows({}, Json::object(), school));
    ASSERT_EQ(items.size(), 1);
    // 17:00 at +08:00 is 09:00 UTC on the same day.
    EXPECT_EQ(items[0].time, QDateTime(QDate(2026, 9, 14), QTime(9, 0), QTimeZone::utc()));
    EXPECT_EQ(items[0].course, QStringLiteral("PHYS 141"));
    EXPECT_EQ(items[0].title, QStringLiteral("Lecture 5"));
    EXPECT_EQ(items[0].detail, QStringLiteral("停课"));

    // Without the state's time the event has none at all. It does not fall back on its own time
    // from 2020 and is dropped like any row without a time.
    school.erase("generated_at_local");
    EXPECT_TRUE(build(activityEventRows({}, Json::object(), school)).isEmpty());
}

TEST_F(ActivityFeedTest, RowsThatAreDropped)
{
    // An exam row is matched to an assessment by title and course. "Midterm" is marked as not
    // applicable to this student, "Final" as applicable, and "Quiz 2" in the rows below has no
    // assessment.
    assessments = {AssessmentItem{Json{{"title", "Midterm"}, {"course_code", "MATH 221"}, {"applicability", "not_applicable"}}},
                   AssessmentItem{Json{{"title", "Final"}, {"course_code", "MATH 221"}, {"applicability", "applicable"}}}};
    // Only a real true in "already_reminded" drops a row, so the number 1 does not. An empty key,
    // an empty time and a bare day without a time of day are dropped. An exam row goes only when
    // its assessment is known not to apply, so the unmatched one stays.
    const JsonList rows{
        row("grade_posted", "reminded", "2026-09-14T08:00:00Z", {{"already_reminded", true}}),
        row("grade_posted", "reminded-as-number", "2026-09-14T08:00:00Z", {{"already_reminded", 1}}),
        row("grade_posted", "", "2026-09-14T08:00:00Z"),
        row("grade_posted", "no-time", ""),
        row("grade_posted", "bad-time", "2026-09-14"),
        row("exam_time_changed", "not-mine", "2026-09-14T08:00:00Z", {{"task", "Midterm"}}),
        row("exam_time_changed", "mine", "2026-09-14T08:00:00Z", {{"task", "Final"}}),
        row("exam_time_changed", "unmatched", "2026-09-14T08:00:00Z", {{"task", "Quiz 2"}}),
        // A dropped row does not claim its key.
        row("exam_time_changed", "not-mine-later", "2026-09-14T08:00:00Z", {{"task", "Midterm"}}),
        row("grade_posted", "not-mine-later", "2026-09-14T07:00:00Z"),
    };
    // Four of the ten rows are left. Three share 08:00 and keep the order in which they came in;
    // the second "not-mine-later" row is from 07:00 and comes last.
    EXPECT_EQ(ids(build(rows)), (QStringList{QStringLiteral("reminded-as-number"), QStringLiteral("mine"),
                                             QStringLiteral("unmatched"), QStringLiteral("not-mine-later")}));
}

TEST_F(ActivityFeedTest, DetailLine)
{
    // The copy differs from the first task only in its title and in needing confirmation on an
    // external platform, so the addition at the end of the last case can only come from that flag.
    Json verifiedElsewhere = tasks.front().data;
    verifiedElsewhere["title"] = "Lab 1";
    verifiedElsewhere["external_verification_required"] = true;
    tasks.append(TaskItem{verifiedElsewhere});
    const QString deadline = QStringLiteral("当前：") + taskTimeText(tasks.front().data, *chinese, clock);
    // The expected detail is made with the same function the feed can use, so its text is also
    // fixed here; an empty or wrong deadline would otherwise go unnoticed. 15:59 UTC is 23:59 at
    // +08:00, one day after the clock's today.
    ASSERT_EQ(deadline, QStringLiteral("当前：明天晚上11:59 截止"));

    struct Case {
        Json row;
        QString detail;
    };
    // What the detail shows depends on the kind. Ignored tasks and moved deadlines show the task's
    // current deadline, even if the row gives a reason, and nothing when no task matches. The
    // syllabus and score rows show the reason, or "detail_zh" when the reason is empty. Submission
    // rows turn the reason into a sentence.
    const Case cases[] = {
        {row("task_ignored", "a", "2026-09-14T08:00:00Z"), deadline},
        {row("due_changed", "b", "2026-09-14T08:00:00Z", {{"reason", "due moved"}}), deadline},
        {row("due_changed", "c", "2026-09-14T08:00:00Z", {{"task", "Unknown"}}), QString()},
        {row("ci_syllabus_changed", "d", "2026-09-14T08:00:00Z", {{"reason", ""}, {"detail_zh", "大纲第 3 节更新"}}),
         QStringLiteral("大纲第 3 节更新")},
        {row("ci_syllabus_changed", "e", "2026-09-14T08:00:00Z"), QString()},
        {row("external_score_changed", "f", "2026-09-14T08:00:00Z", {{"reason", "8 → 9"}, {"detail_zh", "unused"}}),
         QStringLiteral("8 → 9")},
        {row("submission_changed", "g", "2026-09-14T08:00:00Z", {{"reason", "unsubmitted → submitted "}}),
         QStringLiteral("Canvas 已提交")},
        {row("submission_changed", "h", "2026-09-14T08:00:00Z", {{"task", "Lab 1"}, {"reason", "missing"}}),
         QStringLiteral("Canvas 标记缺交 · 外部平台需另行确认")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.dump());
        const ActivityList items = build({c.row});
        // An empty detail does not drop the item, so each case must give exactly one.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].detail, c.detail);
    }
}

TEST_F(ActivityFeedTest, TaskIdentity)
{
    // An identity given in the row wins over the one found through title and course. "given" also
    // matches the fixture's task, whose identity is 12345:678, and must still report 999:1.
    const JsonList rows{
        row("grade_posted", "one-match", "2026-09-14T08:00:00Z"),
        row("grade_posted", "given", "2026-09-14T08:00:00Z", {{"item_identity", "999:1"}}),
        row("grade_posted", "no-match", "2026-09-14T08:00:00Z", {{"task", "Unknown"}}),
    };
    ActivityList items = build(rows);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].taskIdentity, QStringLiteral("12345:678"));
    EXPECT_EQ(items[1].taskIdentity, QStringLiteral("999:1"));
    // The check is for a null string, which is stricter than an empty one: no identity means that
    // none was set.
    EXPECT_TRUE(items[2].taskIdentity.isNull());

    // Two tasks of the same title and course: nobody can tell which.
    tasks.append(tasks.front());
    // Title and course stay equal and only the identity differs, so the row now matches two tasks.
    // Picking the first would link the item to a task that may be the wrong one.
    tasks.back().data["completion_identity"] = "12345:679";
    items = build({rows[0]});
    EXPECT_TRUE(items[0].taskIdentity.isNull());
    // A single match without an identity gives none either.
    tasks = {TaskItem{Json{{"title", "Problem Set 3"}, {"course_code", "MATH 221"}}}};
    items = build({rows[0]});
    EXPECT_TRUE(items[0].taskIdentity.isNull());
}

TEST_F(ActivityFeedTest, KeepsTheThirtyNewestInAStableOrder)
{
    JsonList rows;
    const QDateTime start(QDate(2026, 9, 1), QTime(0, 0), QTimeZone::utc());
    // One row per hour, added from oldest to newest, so a feed that starts with the newest must
    // have sorted them and cannot just have kept the order of the input.
    for (int i = 0; i < 45; ++i) {
        const QString time = start.addSecs(3600 * i).toString(Qt::ISODate);
        // The two temporary byte arrays live until the end of this statement, which is enough
        // because row() copies the texts into its JSON value.
        rows.push_back(row("grade_posted", QStringLiteral("k%1").arg(i).toUtf8().constData(), time.toUtf8().constData()));
    }
    // Two rows of one time keep the order of the walk.
    rows.push_back(row("grade_posted", "tie-a", "2026-09-02T06:00:00Z")); // the time of k30
    rows.push_back(row("grade_posted", "tie-b", "2026-09-02T06:00:00Z"));
    const ActivityList items = build(rows);
    // 47 rows go in and 30 stay, so the 17 oldest, k0 to k16, fall out.
    ASSERT_EQ(items.size(), 30);
    EXPECT_EQ(items.front().id, QStringLiteral("k44"));
    for (int i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i - 1].time, items[i].time);
    const QStringList order = ids(items);
    // k44 down to k31 fill the places 0 to 13, so k30 stands at 14. The two ties were added after
    // all the others but have its time, so they follow it in the order of the walk; an unstable
    // sort could mix the three.
    EXPECT_EQ(order.mid(14, 3), (QStringList{QStringLiteral("k30"), QStringLiteral("tie-a"), QStringLiteral("tie-b")}));
    // 28 numbered rows, k44 to k17, and the two ties make 30, which leaves k17 as the last.
    EXPECT_EQ(order.last(), QStringLiteral("k17"));
}

class ActivityStoreTest : public StoreTest {};

TEST_F(ActivityStoreTest, DemoSchoolFeedIsBuiltAtLoad)
{
    ASSERT_TRUE(runStandIn().succeeded());
    auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
    // The feed is read only after the store has gone idle, so that the loading has finished.
    waitForIdle(*store);
    const ActivityList& items = store->activities();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_LE(items.size(), 30);
    // The labels are gathered in a set because the test asks which kinds are present, not how many
    // items there are or where they stand.
    QSet<QString> labels;
    for (const ActivityItem& item : items)
        labels.insert(item.label);
    // Logged events and the school state's change detection both reach it.
    const QStringList logged{QStringLiteral("新增 Assignment"), QStringLiteral("新增 Quiz"), QStringLiteral("成绩发布"),
                             QStringLiteral("截止时间更新"), QStringLiteral("提交状态更新"), QStringLiteral("外部成绩发布")};
    // One of the logged labels is enough, as the window holds at most 30 items and need not have
    // room for each kind. The label in the next check is not among them, so it shows that the
    // other source arrived too.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&labels](const QString& label) { return labels.contains(label); }));
    EXPECT_TRUE(labels.contains(QStringLiteral("课程大纲更新")));
}

} // namespace
} // namespace fw::test
