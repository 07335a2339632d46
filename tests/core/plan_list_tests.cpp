// Plan lists at load: the day plan, applicability, completion records,
// restored marks and the reconciliation of today, suggested and upcoming,
// over hand-written documents so each rule shows in one task.
#include "core/store/completion_verification.h"
#include "core/store/plan_lists.h"
#include "core/store/requirement_binding.h"
#include "store_fixture.h"
#include "temp_bundle.h"

#include <thread>

namespace fw::test {
namespace {

// The same instant is stamped into the school state, the day plan and the scan log, so the
// documents of one load agree on their generation.
const char* const kGenerated = "2026-09-14T08:00:00Z";
// Written as the owner of the school state, the completion records and the history, so that they
// all belong together.
const char* const kOwner = "owner-1";

// Due instants relative to the fake clock's day (2026-09-14 in Shanghai).
const char* const kDueToday = "2026-09-14T15:00:00Z";   // 23:00 local
// 18:00 local on the 17th. It is the default due date of task(), far enough away that a plain task
// is not due today.
const char* const kDueInThreeDays = "2026-09-17T10:00:00Z";
// 18:00 local on the 24th. A reopened task with this date goes to upcoming, while one due in three
// days goes to side.
const char* const kDueInTenDays = "2026-09-24T10:00:00Z";

// Builds an open, applicable task that may be marked by hand. The identity joins course and id, so
// task(5) is "101:5" and the same task in course 202 is "202:5"; completion records are keyed by
// that text.
Json task(int id, Json extra = Json::object(), int course = 101)
{
    Json row{{"course_code", "MATH 221"},
             {"type", "assignment"},
             {"title", "Task " + std::to_string(id)},
             {"canvas_course_id", course},
             {"canvas_assignment_id", id},
             {"completion_identity", std::to_string(course) + ":" + std::to_string(id)},
             {"completion_source_fingerprint", "fp-" + std::to_string(id)},
             {"due_at_utc", kDueInThreeDays},
             {"manual_completion_allowed", true},
             {"applicability", "applicable"}};
    // Merged last, so a field given by the test wins over its default. The merge is shallow: a
    // nested object is replaced whole.
    row.update(extra);
    return row;
}

// The fingerprint repeats the one task() gives the same id, so a record matches its task unless
// the test changes one of the two.
Json record(int id, const char* state, int revision, Json extra = Json::object())
{
    Json value{{"state", state}, {"source_fingerprint", "fp-" + std::to_string(id)}, {"updated_at", "2026-09-13T12:00:00Z"}};
    // Revision 0 leaves the key out altogether, which is not the same as a record that states a
    // revision.
    if (revision > 0)
        value["revision"] = revision;
    value.update(extra);
    return value;
}

// Writes a matching set of documents, loads a store from them and reads the resulting lists by
// title. Documents must be written before load(), which expects a generation once the store is
// idle.
class PlanListTest : public StoreTest {
protected:
    // Each call writes the set under the same generation. A second call followed by loadAndWait()
    // therefore changes the tasks of a store while its generation text stays the same.
    void writeDocuments(const JsonList& items, const Json& plan, const Json& records, const Json& hidden = Json::object())
    {
        project.writeDocument(QStringLiteral("school_state.json"),
                              Json{{"generated_at_utc", kGenerated},
                                   {"completion_owner", kOwner},
                                   {"completion_overlay_version", "v1"},
                                   {"current_courses", Json::array({Json{{"course_code", "MATH 221"}, {"canvas_course_id", 101}}})},
                                   {"action_items", items}});
        // The plan is copied and then stamped with the generation and overlay version of the
        // school state, so a test passes just the task lists, or an empty object for a day without
        // a plan.
        Json day = plan;
        day["school_state_generated_at_utc"] = kGenerated;
        day["completion_overlay_version"] = "v1";
        project.writeDocument(QStringLiteral("daily_quests.json"), day);
        project.writeDocument(QStringLiteral("task_completion.json"),
                              Json{{"owner", kOwner}, {"records", records}, {"hidden_courses", hidden}});
        // A successful scan whose time equals the generation. Such a line is what marks the
        // snapshot as committed, as the scan history test below shows.
        project.writeLog(QStringLiteral("scan_history.jsonl"),
                         {QByteArray(R"({"success": true, "scan_time": ")") + kGenerated + "\"}"});
    }

    // An empty generation means that the load produced no snapshot, so the check prints the
    // store's data error. It does not stop the test; the store is returned either way.
    std::unique_ptr<WhistleStore> load()
    {
        auto store = makeStore({QStringLiteral("Fernwhistle"), QStringLiteral("--test-refresh")});
        waitForIdle(*store);
        EXPECT_FALSE(store->generation().isEmpty()) << store->dataError().value_or(QString()).toStdString();
        return store;
    }

    // Gives titles, not identifiers, in list order, so a comparison checks the order of a list as
    // well as its members.
    static QStringList ids(const TaskList& list)
    {
        QStringList result;
        for (const TaskItem& entry : list)
            result.append(stringValue(entry.data, "title"));
        return result;
    }

    // The result points at the task's own data and is not a copy. A title that no task has gives
    // nullptr, which is how a test shows that a task was left out.
    static const Json* find(const WhistleStore& store, const char* title)
    {
        for (const TaskItem& t : store.tasks()) {
            if (stdStringValue(t.data, "title") == title)
                return &*t.data;
        }
        return nullptr;
    }
};

// Each task is due in three days, so no date rule moves it and the plan's own keys decide. Three
// suggestions are cut to two and six future entries to four, the first ones being kept.
TEST_F(PlanListTest, DayPlanKeysAndLimits)
{
    JsonList items;
    for (int id = 1; id <= 10; ++id)
        items.push_back(task(id));
    // Task 1 stands under the other key for today. It must not appear, because the presence of
    // "today_tasks" settles the choice, not its value.
    Json plan{{"today_tasks", nullptr},
              {"main_quests", Json::array({task(1)})},
              {"advance_suggestions", Json::array({task(2), task(3), task(4)})},
              {"future_threats", Json::array({task(5), task(6), task(7), task(8), task(9), task(10)})}};
    writeDocuments(items, plan, Json::object());
    auto store = load();
    EXPECT_TRUE(store->main().isEmpty()); // "today_tasks" present, though null
    EXPECT_EQ(ids(store->side()), (QStringList{QStringLiteral("Task 2"), QStringLiteral("Task 3")}));
    EXPECT_EQ(ids(store->upcoming()),
              (QStringList{QStringLiteral("Task 5"), QStringLiteral("Task 6"), QStringLiteral("Task 7"), QStringLiteral("Task 8")}));
}

// Tasks 2 and 3 share the hidden announcement type and differ in applicability alone. An
// unclassified task is kept so that real work is not lost, but an unclassified hidden announcement
// is dropped.
TEST_F(PlanListTest, ApplicabilityFilterKeepsUnknownExceptHiddenAnnouncements)
{
    writeDocuments({task(1, {{"applicability", "unknown"}}),
                    task(2, {{"applicability", "unknown"}, {"type", "announcement_hidden_task"}}),
                    task(3, {{"applicability", "applicable"}, {"type", "announcement_hidden_task"}}),
                    task(4, {{"applicability", "not_applicable"}})},
                   Json::object(), Json::object());
    auto store = load();
    EXPECT_EQ(ids(store->tasks()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 3")}));
}

// Each task fails or passes one rule, so a wrong result points to that rule. A record needs a
// matching fingerprint and a revision above the one the task already carries, and it cannot
// replace a verified submission, not even with revision 9.
TEST_F(PlanListTest, CompletionRecordsApplyOnlyUnderTheirRules)
{
    const JsonList items{
        task(1, {{"manual_completion_allowed", false}}),                               // user mark refused
        task(2, {{"manual_completion_allowed", false}}),                               // ignore allowed
        task(3, {{"completion_record_revision", 2}}),                                  // 2 < 3: applied
        task(4, {{"completion_record_revision", 3}}),                                  // 3 < 3: not
        task(5),                                                                       // no revision anywhere
        task(6, {{"completion_state", "verified_submitted"}}),                         // kept
        task(7, {{"completion_source_fingerprint", "changed"}}),                       // fingerprint differs
    };
    // Records find their task by key, which equals the task's identity. Record 3 also carries a
    // resolved state, and records 99 and 98 bring a copy of a task that the action items do not
    // contain.
    Json records{{"101:1", record(1, "user_completed", 1)},
                 {"101:2", record(2, "ignored", 1)},
                 {"101:3", record(3, "user_completed", 3, {{"resolved_state", "verified_completed"}})},
                 {"101:4", record(4, "user_completed", 3)},
                 {"101:5", record(5, "user_completed", 0)},
                 {"101:6", record(6, "ignored", 9)},
                 {"101:7", record(7, "user_completed", 1)},
                 // Gone from the engine's list, kept by the user's mark.
                 {"101:99", record(99, "user_completed", 1, {{"task", task(99, {{"title", "Dropped essay"}})}})},
                 {"101:98", record(98, "pending", 1, {{"task", task(98, {{"title", "Not restored"}})}})}};
    writeDocuments(items, Json::object(), records);
    auto store = load();
    auto state = [&store](const char* title) { return stdStringValue(*find(*store, title), "completion_state"); };
    EXPECT_EQ(state("Task 1"), "");
    EXPECT_EQ(state("Task 2"), "ignored");
    // Ignoring a task is not completing it, so no completion method is recorded, unlike for the
    // user's marks below.
    EXPECT_EQ(stdStringValue(*find(*store, "Task 2"), "completion_method"), "");
    // The resolved state of the record wins over its plain state, "user_completed", while the
    // method still says that the mark was made by hand.
    EXPECT_EQ(state("Task 3"), "verified_completed");
    EXPECT_EQ(stdStringValue(*find(*store, "Task 3"), "completion_method"), "手动标记");
    // The completion time is taken from the record's "updated_at", the fixed value that record()
    // writes.
    EXPECT_EQ(stdStringValue(*find(*store, "Task 3"), "completion_completed_at"), "2026-09-13T12:00:00Z");
    EXPECT_EQ(state("Task 4"), "");
    EXPECT_EQ(state("Task 5"), "");
    EXPECT_EQ(state("Task 6"), "verified_submitted");
    EXPECT_EQ(state("Task 7"), "");
    // The task itself comes from the copy inside the record, its state and method from the record
    // around it. A pending record holds no finished work to preserve, so its copy is not brought
    // back.
    const Json* restored = find(*store, "Dropped essay");
    ASSERT_TRUE(restored);
    EXPECT_EQ(stdStringValue(*restored, "completion_state"), "user_completed");
    EXPECT_EQ(stdStringValue(*restored, "completion_method"), "手动标记");
    EXPECT_FALSE(find(*store, "Not restored"));
}

// The plan is a proposal that the due dates correct. Task 1 leaves upcoming for today, Task 7
// leaves today for upcoming because it is due in three days, and Task 2 drops out of the
// suggestions since its date is in conflict.
TEST_F(PlanListTest, ReconciliationMovesTasksToTheDayTheyBelongTo)
{
    const JsonList items{
        task(1, {{"due_at_utc", kDueToday}}),                                     // planned upcoming, due today
        task(2, {{"due_date_conflict", true}}),                                   // suggested, untrusted date
        task(3),                                                                  // suggested, fine
        task(4, {{"due_at_utc", kDueInTenDays}, {"scheduled_for_today", "2026-09-14"}}), // scheduled today
        task(5, {{"due_at_utc", kDueToday}}, 202),                                // due today, hidden course
        task(6, {{"due_at_utc", kDueToday}, {"completion_state", "user_completed"}}), // due today, done
        task(7),                                                                  // planned today, not due
    };
    Json plan{{"today_tasks", Json::array({task(7)})},
              {"advance_suggestions", Json::array({task(2), task(3)})},
              {"future_threats", Json::array({task(1), task(42)})}}; // 42: no such task
    // The key alone hides course 202; the value false beside it does not make the course visible
    // again, as isCourseHidden(202) confirms.
    writeDocuments(items, plan, Json::object(), Json{{"202", false}});
    auto store = load();
    // Task 4 is due in ten days but scheduled for today, which is enough. Tasks 5 and 6 are due
    // today and still stay out, one for its hidden course and the other because it is done.
    EXPECT_EQ(ids(store->main()), (QStringList{QStringLiteral("Task 1"), QStringLiteral("Task 4")}));
    EXPECT_EQ(ids(store->side()), (QStringList{QStringLiteral("Task 3")}));
    EXPECT_EQ(ids(store->upcoming()), (QStringList{QStringLiteral("Task 7")}));
    EXPECT_TRUE(store->isCourseHidden(202));
    EXPECT_FALSE(store->isCourseHidden(101));
    // A task without a course number cannot belong to a hidden course, so no value answers false.
    EXPECT_FALSE(store->isCourseHidden(std::nullopt));
}

// With an empty plan nothing would list these tasks. The pending record puts them back, and the
// due date picks the list: three days away is a suggestion, ten days away is upcoming.
TEST_F(PlanListTest, PendingRecordPutsAReopenedTaskBack)
{
    // Reopened after the engine last saw it completed; no plan list holds it.
    writeDocuments({task(1, {{"due_at_utc", kDueInThreeDays}}), task(2, {{"due_at_utc", kDueInTenDays}})}, Json::object(),
                   Json{{"101:1", record(1, "pending", 1)}, {"101:2", record(2, "pending", 1)}});
    auto store = load();
    EXPECT_EQ(ids(store->side()), (QStringList{QStringLiteral("Task 1")}));
    EXPECT_EQ(ids(store->upcoming()), (QStringList{QStringLiteral("Task 2")}));
}

// The selection is held across reloads of one store, so the same store must be used throughout; a
// second load() would start without it.
TEST_F(PlanListTest, SelectedTaskFollowsTheNewSnapshotOrStays)
{
    writeDocuments({task(1), task(2)}, Json::object(), Json::object());
    auto store = load();
    store->setSelectedTask(store->tasks().at(0));
    store->setSelectedSession(std::nullopt);
    // Task 1 changes its title... its identity stays, so the selection follows.
    writeDocuments({task(1, {{"points_possible", 10}}), task(2)}, Json::object(), Json::object());
    loadAndWait(*store);
    ASSERT_TRUE(store->selectedTask());
    // The new field proves that the selection was exchanged for the reloaded task with the same
    // identity, and does not still show the data from before.
    EXPECT_EQ(intValue(store->selectedTask()->data, "points_possible"), 10);
    // Gone from the documents: the selection keeps its old data.
    writeDocuments({task(2)}, Json::object(), Json::object());
    loadAndWait(*store);
    ASSERT_TRUE(store->selectedTask());
    EXPECT_EQ(stdStringValue(store->selectedTask()->data, "title"), "Task 1");
}

TEST_F(PlanListTest, EngineThatCannotClassifyLeavesApplicabilityUnknown)
{
    // A bundle without engine modules or interpreter: every engine run fails.
    TempBundle bundle;
    // Both rows are written as applicable, yet that value does not survive a failed
    // classification. Task 1 becomes unknown and is kept, while the hidden announcement becomes
    // unknown and is therefore filtered out.
    writeDocuments({task(1), task(2, {{"type", "announcement_hidden_task"}})}, Json::object(), Json::object());
    auto store = load();
    ASSERT_EQ(store->tasks().size(), 1);
    EXPECT_EQ(stdStringValue(store->tasks().front().data, "title"), "Task 1");
    EXPECT_EQ(stdStringValue(store->tasks().front().data, "applicability"), "unknown");
    // The bundle has no short version string either.
    EXPECT_EQ(usageLog->version, QStringLiteral("development"));
}

// Asks the rule directly, without documents or plan lists, so each row differs from a plain task
// just in the fields that matter to it.
TEST_F(PlanListTest, TodayTestTakesTheFirstRuleThatAnswers)
{
    auto store = WhistleStore::initSnapshotStore(project.path(), QString(), services());
    // Urgent for today, but without a link. The rows below add one, since the answer depends on
    // the link's scheme too.
    const Json urgent{{"urgent_action_date", "2026-09-14"}, {"action_required", true}};
    // Takes the base by value, so adding a link for one row leaves the shared urgent task
    // unchanged for the next.
    auto with = [](Json base, const Json& extra) {
        base.update(extra);
        return base;
    };
    struct Case {
        const char* name;
        Json task;
        bool expected;
    };
    const Case cases[] = {
        {"due today", Json{{"due_at_utc", kDueToday}}, true},
        {"due today, untrusted date", Json{{"due_at_utc", kDueToday}, {"due_date_conflict", true}}, false},
        {"recommended deadline today", Json{{"due_at_utc", kDueToday}, {"deadline_type", "recommended"}}, false},
        {"local due day", Json{{"due_date_local", "2026-09-14"}}, true},
        {"due tomorrow", Json{{"due_at_utc", "2026-09-14T16:30:00Z"}}, false}, // 00:30 on the 15th locally
        {"scheduled today", Json{{"scheduled_date", "2026-09-14"}}, true},
        {"planned for today", Json{{"scheduled_for_today", "2026-09-14"}}, true},
        {"required before today's session", Json{{"required", true}, {"due_before_session", "2026-09-14T01:00:00Z"}}, true},
        {"required preparation for today's session",
         Json{{"required", true}, {"session_date", "2026-09-14"}, {"session_id", "s1"}, {"type", "preparation"}}, true},
        {"required assignment on a session day",
         Json{{"required", true}, {"session_date", "2026-09-14"}, {"session_id", "s1"}, {"type", "assignment"}}, false},
        {"urgent with a source", with(urgent, {{"source_url", "https://x/a"}}), true},
        {"urgent with a Canvas link", with(urgent, {{"canvas_url", "https://canvas.demo.edu/a"}}), true},
        {"urgent with an upper-case scheme", with(urgent, {{"canvas_url", "HTTPS://canvas.demo.edu/a"}}), false},
        {"urgent with another scheme", with(urgent, {{"canvas_url", "ftp://canvas.demo.edu/a"}}), false},
        {"urgent, no action required", Json{{"urgent_action_date", "2026-09-14"}, {"action_required", false}, {"source_url", "s"}}, false},
        {"nothing dated", Json::object(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDueToday(TaskItem{c.task}, clock.now(), *store), c.expected) << c.name;
}

// The limit is inclusive: 24,000,000 bytes are read and one byte more is refused, although the
// content is the same valid JSON.
TEST_F(PlanListTest, HistoryIsReadUpToItsSizeLimit)
{
    writeDocuments({task(1)}, Json::object(), Json::object());
    auto historyOfSize = [this](qint64 size) {
        const Json head{{"owner", kOwner}, {"records", {{"101:1", task(1)}}}, {"schedule_records", Json::object()}, {"pad", ""}};
        QByteArray bytes = QByteArray::fromStdString(head.dump());
        // Spaces go in before the last two bytes, where the text stays valid JSON, and fill the
        // file up to the exact size.
        bytes.insert(bytes.size() - 2, QByteArray(size - bytes.size(), ' ')); // inside the "pad" text
        ASSERT_EQ(bytes.size(), size);
        project.writeFile(QStringLiteral("data/academic_task_history.json"), bytes);
    };
    historyOfSize(24000000);
    auto store = load();
    EXPECT_EQ(store->historyRows().size(), 1u);
    EXPECT_EQ(store->historyWarning(), QString());

    historyOfSize(24000001);
    // The same store had already read one row. Refusing the file must clear that row and set the
    // warning, so that old history does not pass for current.
    loadAndWait(*store);
    EXPECT_TRUE(store->historyRows().empty());
    EXPECT_EQ(store->historyWarning(), QStringLiteral("历史记录暂不可读取；当前任务仍可查看，原文件未改动。"));
}

// The last readable line decides whether the last scan went well, here false. The commit mark
// looks for a successful scan of this generation, found in the first line, where the number 1
// counts as success. The line that is not JSON is passed over.
TEST_F(PlanListTest, LastScanAndCommitAreDecidedByDifferentLines)
{
    writeDocuments({task(1)}, Json::object(), Json::object());
    project.writeLog(QStringLiteral("scan_history.jsonl"),
                     {QByteArray(R"({"success": 1, "scan_time": ")") + kGenerated + "\"}", "not json",
                      R"({"success": false, "scan_time": "2026-09-14T08:30:00Z"})"});
    Json school = project.readJson(QStringLiteral("data/school_state.json"));
    school["course_detection"] = {{"status", "date_review_required"}, {"note", "请核对 STA 247 的学期日期。"}};
    project.writeDocument(QStringLiteral("school_state.json"), school);
    // The commit mark stays with the scratch store a load fills.
    auto scratch = WhistleStore::initSnapshotStore(project.path(), QString(), services());
    // Joined at once, so the documents are fully applied before the checks below read the scratch
    // store from this thread.
    std::thread([&scratch] { scratch->applyDocuments(); }).join();
    EXPECT_EQ(scratch->lastScanOK(), std::optional<bool>(false));
    EXPECT_TRUE(scratch->snapshotCommitted());
    EXPECT_EQ(scratch->coverageNote(), QStringLiteral("请核对 STA 247 的学期日期。"));
}

// Without a binding, with a contract that differs only in letter case, or with something other
// than an object, the configuration comes back unchanged.
TEST(CandidateBinding, OverridesOnlyWithTheExactContract)
{
    const Json config{{"requirement_candidate_root", "mine"}, {"requirement_candidate_profile_sha256", "aa"}};
    EXPECT_EQ(applyCandidateBinding(config, std::nullopt), config);
    EXPECT_EQ(applyCandidateBinding(config, QByteArray(R"({"contract":"Ordinary-Candidate-Binding-1","requirement_candidate_root":"x"})")), config);
    EXPECT_EQ(applyCandidateBinding(config, QByteArray("[1]")), config);
    // A valid binding replaces both candidate keys, not just those it names: the root becomes the
    // given null, and the profile hash "aa" disappears because the binding has none.
    const Json bound = applyCandidateBinding(config, QByteArray(R"({"contract":"ordinary-candidate-binding-1","requirement_candidate_root":null})"));
    EXPECT_EQ(bound, (Json{{"requirement_candidate_root", nullptr}}));
}

// The text "true" leaves the feature off. A real true switches it on, but without a bound profile
// the result is an incomplete document with its reason, not the one for a feature that is off.
TEST(RequirementDocument, CandidatesNeedABooleanTrueAndABoundProfile)
{
    auto builder = makeMinimalRequirementBuilder();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(loadRequirementDocument(Json{{"requirement_candidates_enabled", "true"}}, "/p", {}, now, *builder),
              requirementsOffDocument());
    EXPECT_EQ(loadRequirementDocument(Json{{"requirement_candidates_enabled", true}}, "/p", {}, now, *builder),
              incompleteRequirementDocument(QStringLiteral("CANDIDATE_PROFILE_UNBOUND")));
}

// The observation must lie between the school state and now, and be at most seven days old, which
// is 604,800 seconds. Fractions count: one millisecond over the limit already fails, so the age
// must not be cut to whole seconds.
TEST(CompletionVerification, SavedSubmissionVerifiesWithinSevenDays)
{
    const QDateTime generated = QDateTime::fromString(QStringLiteral("2026-09-10T00:00:00Z"), Qt::ISODate);
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-09-20T00:00:00Z"), Qt::ISODate);
    const Json base{{"canvas_course_id", 101}, {"canvas_assignment_id", 7}, {"canvas_url", "https://c/a/7"}};
    // The course id is text here and a number in the task, so the match must compare the ids by
    // value and not by JSON type.
    auto submission = [](const char* observed) {
        return Json{{"kind", "NATIVE_ASSIGNMENT"}, {"course_id", "101"}, {"assignment_id", 7}, {"source_url", "https://c/a/7"},
                    {"fresh", true}, {"submission_state", "SUBMITTED"}, {"observed_at", observed}};
    };
    struct Case {
        const char* observed;
        bool verified;
    };
    const Case cases[] = {
        {"2026-09-13T00:00:00Z", true},   // exactly seven days ago
        {"2026-09-13T00:00:00.500Z", true},   // 604,799.5 seconds
        {"2026-09-12T23:59:59.999Z", false},  // 604,800.001 seconds
        {"2026-09-12T23:59:59.500Z", false},  // 604,800.5 seconds
        {"2026-09-12T23:59:59Z", false},  // one second more
        {"2026-09-09T00:00:00Z", false},  // before the school state
        {"2026-09-20T00:00:01Z", false},  // in the future
    };
    for (const Case& c : cases) {
        const Json result = completionVerificationState(base, {submission(c.observed)}, generated, now);
        EXPECT_EQ(stdStringValue(result, "completion_state") == "verified_submitted", c.verified) << c.observed;
    }
    // Two matching records verify nothing.
    EXPECT_EQ(completionVerificationState(base, {submission("2026-09-15T00:00:00Z"), submission("2026-09-16T00:00:00Z")}, generated, now),
              base);
    // A verified completion may still become a verified submission.
    Json done = base;
    // Completed and submitted are different claims, so the weaker verified state does not block
    // the stronger one.
    done["completion_state"] = "verified_completed";
    EXPECT_EQ(stdStringValue(completionVerificationState(done, {submission("2026-09-15T00:00:00Z")}, generated, now), "completion_state"),
              "verified_submitted");
}

} // namespace
} // namespace fw::test
