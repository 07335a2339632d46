// The store's published values feeding the wording and selection rules.
#include "support/temp_project.h"
#include "ui/main/store_inputs.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Publishes values into a WhistleStore through its setters, then checks that the wording and
// selection functions, given that store, answer from them. Each test builds its own store over a
// temporary project and hands it the fixture's clock, so relative times come out the same on each
// run. Within a test the values pile up: later expectations rely on dates, tasks and errors set
// further up, so the order of the setters matters.
class StoreInputs : public WordingTest {
protected:
    // The services carry the address of the fixture's clock, not a copy. In these tests the store
    // is a local of the test body, so it is destroyed before the fixture and its clock.
    std::unique_ptr<WhistleStore> makeStore()
    {
        StoreServices services;
        services.clock = &clock;
        return WhistleStore::initSnapshotStore(project.path(), QString(), services);
    }

    TempProject project;
};

TEST_F(StoreInputs, SyncSentenceAndSelectedDayReadTheStore)
{
    LanguageScope language(UILanguage::English);
    auto store = makeStore();
    EXPECT_EQ(syncStatusText(*store), QStringLiteral("Not synced yet"));
    // 120 seconds before the fixed now gives exactly "2 min ago".
    store->setLastSync(fixedNow().addSecs(-120));
    EXPECT_EQ(syncStatusText(*store), QStringLiteral("Synced 2 min ago"));
    // The last sync is still set here, so this shows that the busy sentence takes precedence over
    // it.
    store->setBusy(true);
    EXPECT_EQ(syncStatusText(*store), QStringLiteral("Running a quick check…"));

    // The 13th is a Sunday and the day before the fixture's now, so it counts as past. Its week
    // starts on Monday the 7th; with weeks starting on Sunday the first day would be the 13th
    // itself.
    store->setSelectedDate(shanghai(2026, 9, 13));
    EXPECT_TRUE(isPastDay(*store));
    EXPECT_EQ(weekDays(*store).first(), shanghai(2026, 9, 7));
    TemporalAcademicIndex index;
    // Days are keyed by ISO date. The entry marked not_applicable is left out, so one of the two
    // tasks remains.
    index.days[QStringLiteral("2026-09-13")] = {Json{{"title", "a"}, {"canvas_course_id", 4}},
                                                      Json{{"title", "b"}, {"applicability", "not_applicable"}}};
    store->setTemporalIndex(index);
    ASSERT_EQ(dayTasks(*store).size(), 1);
    EXPECT_EQ(stringValue(dayTasks(*store).first().data, "title"), QStringLiteral("a"));
    store->setAssessments({AssessmentItem{{{"id", "x"}, {"start_at", isoText(shanghai(2026, 9, 13, 9))}}}});
    EXPECT_EQ(dayAssessments(*store).size(), 1);
}

TEST_F(StoreInputs, CompletionControlsReadTheStoresSavingSetAndError)
{
    LanguageScope language(UILanguage::English);
    auto store = makeStore();
    const TaskItem task{{{"completion_identity", "c:1"}, {"title", "Essay"}, {"manual_completion_allowed", true}}};
    // The task allows manual completion, yet its controls stay hidden until the store's own list
    // holds it.
    EXPECT_FALSE(completionControlsModel(task, *store).visible);
    store->setTasks({task});
    EXPECT_TRUE(completionControlsModel(task, *store).enabled);
    // The saving set and the error are both tied to a task by its completion_identity, which is
    // why the second task below gets no error line.
    store->setCompletionSaving({QStringLiteral("c:1")});
    store->setCompletionErrorIdentity(QStringLiteral("c:1"));
    store->setCompletionError(QStringLiteral("未保存：任务可能已更新，请刷新后重试。"));
    const CompletionControlsModel saving = completionControlsModel(task, *store);
    EXPECT_FALSE(saving.enabled);
    EXPECT_EQ(saving.errorLine, QStringLiteral("Service response (original text): 未保存：任务可能已更新，请刷新后重试。"));
    // Another task's controls do not repeat the message.
    const TaskItem other{{{"completion_identity", "c:2"}, {"title", "Quiz"}, {"manual_completion_allowed", true}}};
    store->setTasks({task, other});
    EXPECT_EQ(completionControlsModel(other, *store).errorLine, std::nullopt);
    // A completion error alone produces no snackbar; it takes a toast task.
    EXPECT_EQ(completionSnackbarTexts(*store), std::nullopt);
    store->setCompletionToast(task);
    EXPECT_EQ(completionSnackbarTexts(*store)->taskTitle, QStringLiteral("Essay"));

    store->syncPresentation()->setLastSuccess(fixedNow());
    const TodayOpenFacts facts = todayOpenFacts(task, *store, true);
    EXPECT_EQ(facts.lastSuccess, fixedNow());
    EXPECT_FALSE(facts.courseHidden);
    EXPECT_TRUE(facts.resolvedByTodayModel);
}

TEST_F(StoreInputs, TodaysClassRequirementsComeOnlyFromTheConfirmedSchedule)
{
    auto store = makeStore();
    const Json session{{"course_id", 5},
                       {"start_at", isoText(shanghai(2026, 9, 14, 16))},
                       {"end_at", isoText(shanghai(2026, 9, 14, 18))},
                       {"pre_class_items", Json::array({{{"intelligence_type", "specific_event"}, {"confidence", "high"}}})}};
    store->setClassSessions(Json{{"schedule_confirmed_at", "2026-09-01T00:00:00Z"}, {"sessions", Json::array({session})}});
    // This confirmation is older than the one the sessions carry, so nothing is returned although
    // confirmed_by_user is true. Once both times are equal, the session counts.
    store->setPersonalSchedule(Json{{"confirmed_by_user", true}, {"confirmed_at", "2026-08-01T00:00:00Z"}});
    EXPECT_TRUE(todaySessionsWithOpenRequirements(*store).isEmpty());
    store->setPersonalSchedule(Json{{"confirmed_by_user", true}, {"confirmed_at", "2026-09-01T00:00:00Z"}});
    EXPECT_EQ(todaySessionsWithOpenRequirements(*store).size(), 1);
}

} // namespace
