// Week loading against the stand-in engine: weeks the confirmed timetable
// covers need no request, other weeks are requested once and cached (16 at
// most), answers from before an adopted load are dropped, and a read-only
// project never asks but still lays the shown week out. Also the temporal index and the week grid a load
// builds.
#include "store_action_fixture.h"

#include "core/academic_calendar.h"
#include "core/schedule_week.h"
#include "core/store/week_loading.h"

namespace fw::test {
namespace {

const QString kUnavailable = QStringLiteral("该周课堂要求暂不可加载；保留已确认课表。");

QDateTime shanghaiNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone("Asia/Shanghai")).toUTC();
}

class WeekLoadingTest : public StoreActionTest {
protected:
    // The demo school with a confirmed timetable: the class sessions cover
    // the weeks of 2026-09-14 and 2026-09-21.
    std::unique_ptr<WhistleStore> demoStore()
    {
        const EngineResult sync = runStandIn({{"timetable", true}});
        EXPECT_TRUE(sync.succeeded()) << sync.output.toStdString();
        auto store = makeStore();
        waitForIdle(*store);
        return store;
    }

    static void waitForWeeks(WhistleStore& store)
    {
        ASSERT_TRUE(QTest::qWaitFor([&store] { return !store.weekLoading().weekLoading(); }, kWaitMs));
    }
};

TEST_F(WeekLoadingTest, ALoadIndexesTasksAndPrebuildsTheCurrentWeek)
{
    useScenario();
    auto store = demoStore();
    EXPECT_GT(store->temporalIndex().count, 10);
    EXPECT_FALSE(store->temporalIndex().days.empty());
    ASSERT_TRUE(store->scheduleViewModel());
    const ScheduleViewModel& model = *store->scheduleViewModel();
    EXPECT_GE(model.days.size(), 5);
    EXPECT_EQ(weekStartKey(model.days.front(), AcademicCalendar::forClock(clock)), QStringLiteral("2026-09-14"));
    qsizetype placed = 0;
    for (const auto& [day, placements] : model.placements)
        placed += placements.size();
    EXPECT_GT(placed, 0);
    EXPECT_EQ(model.minutePositions.size(), static_cast<std::size_t>(placed));

    // The next week lies inside the confirmed window: no request at all.
    store->weekLoading().loadWeek(shanghaiNoon(2026, 9, 23), false);
    EXPECT_FALSE(store->weekLoading().weekLoading());
    EXPECT_TRUE(store->weekLoading().weekRequests().isEmpty());
    // Asked for the grid, it builds it from the store's own documents.
    const QDateTime next = shanghaiNoon(2026, 9, 23);
    store->weekLoading().setScheduleDate(next);
    store->weekLoading().loadWeek(next, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->scheduleViewModel() && store->scheduleViewModel()->builtAt == next; },
                                kWaitMs));
    settle();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--session-week")).empty());
}

TEST_F(WeekLoadingTest, AnUncoveredWeekIsRequestedOnceAndCached)
{
    useScenario();
    auto store = demoStore();
    const QDateTime date = shanghaiNoon(2026, 10, 1);
    store->weekLoading().setScheduleDate(date);
    store->weekLoading().loadWeek(date, true);
    store->weekLoading().loadWeek(date, true);
    EXPECT_TRUE(store->weekLoading().weekLoading());
    EXPECT_EQ(store->weekLoading().weekRequests(), QSet<QString>{QStringLiteral("2026-09-28")});
    waitForWeeks(*store);
    settle();

    const JsonList requests = loggedRequests(QStringLiteral("--session-week"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], Json({{"date", "2026-09-28"}}));
    ASSERT_TRUE(store->weekLoading().weekDocuments().contains(QStringLiteral("2026-09-28")));
    const Json& week = store->weekLoading().weekDocuments().at(QStringLiteral("2026-09-28"));
    EXPECT_FALSE(dictionaryArrayValue(week, "sessions").empty());
    EXPECT_EQ(store->weekLoading().sessionDocument(date), week);
    ASSERT_TRUE(store->scheduleViewModel());
    EXPECT_EQ(store->scheduleViewModel()->builtAt, date);
    EXPECT_FALSE(store->scheduleMessage());

    // Cached now: asking again starts nothing.
    store->weekLoading().loadWeek(date, false);
    EXPECT_FALSE(store->weekLoading().weekLoading());
    settle();
    EXPECT_EQ(loggedRequests(QStringLiteral("--session-week")).size(), 1u);
}

TEST_F(WeekLoadingTest, AnUnavailableWeekKeepsTheTimetableAndSaysSo)
{
    useScenario({{"session_week", {{"available", false}}}});
    auto store = demoStore();
    const QDateTime date = shanghaiNoon(2026, 10, 7);
    store->weekLoading().setScheduleDate(date);
    store->weekLoading().loadWeek(date, true);
    waitForWeeks(*store);
    settle();
    EXPECT_EQ(store->scheduleMessage(), OptionalText(kUnavailable));
    EXPECT_TRUE(store->weekLoading().weekDocuments().empty());
    // The grid still shows the confirmed meetings of that week.
    ASSERT_TRUE(store->scheduleViewModel());
    EXPECT_EQ(store->scheduleViewModel()->builtAt, date);
    EXPECT_FALSE(store->scheduleViewModel()->minutePositions.empty());

    // An engine that fails answers the same way.
    useScenario({{"session_week", {{"exit_status", 1}}}});
    store->setScheduleMessage(std::nullopt);
    store->weekLoading().loadWeek(shanghaiNoon(2026, 10, 14), false);
    waitForWeeks(*store);
    EXPECT_EQ(store->scheduleMessage(), OptionalText(kUnavailable));
    EXPECT_TRUE(store->weekLoading().weekDocuments().empty());
}

TEST_F(WeekLoadingTest, AnAnswerFromBeforeAnAdoptedLoadIsDropped)
{
    useScenario({{"session_week", {{"delay_seconds", 1.0}}}});
    auto store = demoStore();
    const QDateTime away = shanghaiNoon(2026, 10, 21);
    store->weekLoading().loadWeek(away, false); // the schedule page stays on the current week
    ASSERT_TRUE(store->weekLoading().weekLoading());
    const int epoch = store->weekLoading().sessionProjectionEpoch();

    store->clearLoadedSignature();
    loadAndWait(*store);
    EXPECT_EQ(store->weekLoading().sessionProjectionEpoch(), epoch + 1);
    EXPECT_FALSE(store->weekLoading().weekLoading());
    EXPECT_TRUE(store->weekLoading().weekRequests().isEmpty());
    settle(); // the engine answers now, for the old epoch
    EXPECT_TRUE(store->weekLoading().weekDocuments().empty());
    EXPECT_FALSE(store->weekLoading().weekLoading());

    // Needed again, the week is requested again.
    store->weekLoading().loadWeek(away, false);
    waitForWeeks(*store);
    settle();
    EXPECT_EQ(loggedRequests(QStringLiteral("--session-week")).size(), 2u);
    EXPECT_TRUE(store->weekLoading().weekDocuments().contains(QStringLiteral("2026-10-19")));
}

TEST_F(WeekLoadingTest, AnAdoptedLoadReloadsTheBrowsedWeek)
{
    useScenario();
    auto store = demoStore();
    const QDateTime browsed = shanghaiNoon(2026, 11, 4);
    store->weekLoading().setScheduleDate(browsed);
    store->clearLoadedSignature();
    loadAndWait(*store);
    EXPECT_EQ(store->weekLoading().weekRequests(), QSet<QString>{QStringLiteral("2026-11-02")});
    waitForWeeks(*store);
    settle();
    EXPECT_TRUE(store->weekLoading().weekDocuments().contains(QStringLiteral("2026-11-02")));
    ASSERT_TRUE(store->scheduleViewModel());
    EXPECT_EQ(store->scheduleViewModel()->builtAt, browsed);
}

TEST_F(WeekLoadingTest, TheSeventeenthWeekEmptiesTheCache)
{
    useScenario();
    auto store = demoStore();
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    QDateTime day = shanghaiNoon(2026, 10, 1);
    for (int week = 0; week < 16; ++week) {
        store->weekLoading().loadWeek(day, false);
        day = *calendar.addingDays(day, 7);
    }
    waitForWeeks(*store);
    settle();
    ASSERT_EQ(store->weekLoading().weekDocuments().size(), 16u);
    store->weekLoading().loadWeek(day, false);
    waitForWeeks(*store);
    settle();
    ASSERT_EQ(store->weekLoading().weekDocuments().size(), 1u);
    EXPECT_EQ(store->weekLoading().weekDocuments().begin()->first, weekStartKey(day, calendar));
}

TEST_F(WeekLoadingTest, AReadOnlyProjectNeverAsks)
{
    ASSERT_TRUE(runStandIn({{"timetable", true}}).succeeded());
    writeSetUpConfig({{"daily_writes_enabled", false}});
    useScenario();
    auto store = makeStore();
    waitForIdle(*store);
    store->weekLoading().setWeekLoading(true);
    const QDateTime away = shanghaiNoon(2026, 11, 4);
    store->weekLoading().setScheduleDate(away);
    store->weekLoading().loadWeek(away, true);
    EXPECT_FALSE(store->weekLoading().weekLoading());
    EXPECT_TRUE(store->weekLoading().weekRequests().isEmpty());
    // The grid still moves to that week, from the timetable alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->scheduleViewModel() && store->scheduleViewModel()->builtAt == away; },
                                kWaitMs));
    EXPECT_EQ(weekStartKey(store->scheduleViewModel()->days.front(), AcademicCalendar::forClock(clock)),
              QStringLiteral("2026-11-02"));
    EXPECT_FALSE(store->scheduleViewModel()->placements.begin()->second.isEmpty());
    settle();
    EXPECT_TRUE(loggedRequests(QStringLiteral("--session-week")).empty());
}

TEST_F(WeekLoadingTest, SelectingADateTakesTheStartOfItsDay)
{
    useScenario();
    auto store = demoStore();
    store->weekLoading().selectDate(QDateTime(QDate(2026, 9, 16), QTime(23, 30), QTimeZone("Asia/Shanghai")));
    EXPECT_EQ(store->selectedDate(), QDateTime(QDate(2026, 9, 16), QTime(0, 0), QTimeZone("Asia/Shanghai")));
    EXPECT_TRUE(store->weekLoading().weekRequests().isEmpty()); // a covered week
}

} // namespace
} // namespace fw::test
