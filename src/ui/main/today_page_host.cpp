/*
 * Makes the Today page's choices of presentation, texts and counts, and records when the page is
 * opened. Most functions here work from their arguments, the clock and the interface language;
 * only recordTodayPageOpen touches the store. It copies the store's values into a
 * TodayPageOpenState, lets recordsTodayPageOpen judge them, and writes only on a yes.
 * todayPageChangeKey just builds the key: noticing a change and recording again is up to the
 * caller.
 */
#include "today_page_host.h"

#include "core/bilingual_text.h"
#include "core/store/whistle_store.h"
#include "selectors.h"

namespace fw {
namespace {

// Matched character for character against the incoming warning. If this text and the producer's
// drift apart, the warning still appears, but no longer in English.
constexpr char16_t kKnownHistoryWarning[] = u"历史记录暂不可读取；当前任务仍可查看，原文件未改动。";

} // namespace

TodayPresentation todayPresentation(bool studentBuild, const QDateTime& selectedDate, const Clock& clock)
{
    // The day is tested before the build, so a student build showing another day also gets the
    // academic day view.
    const bool today = AcademicCalendar::forClock(clock).isToday(selectedDate, clock.now());
    if (!today)
        return TodayPresentation::AcademicDay;
    return studentBuild ? TodayPresentation::StudentToday : TodayPresentation::AcademicToday;
}

QString historyNoticeText(const QString& warning)
{
    if (warning == QStringView(kKnownHistoryWarning))
        return bilingualText(warning, QStringLiteral("History cannot be read. Current tasks remain available; the "
                                                     "original file is unchanged."));
    return warning;
}

bool isFocusedTask(const Json& task, const std::optional<QString>& primaryActionKey)
{
    // Without a primary action no card is focused; the presence test also guards the dereference.
    return primaryActionKey && *primaryActionKey == taskIdentityKey(task);
}

TodaySectionTexts todaySectionTexts()
{
    TodaySectionTexts texts;
    texts.tasksDueTitle = bilingualText(u"今天要完成", u"Today's tasks");
    texts.tasksDueEmpty = bilingualText(u"当前已核验来源中，今天暂无到期事项", u"No tasks due today in currently verified sources");
    texts.classRequirementLine = bilingualText(u"今天有明确课前 / 课堂事项", u"Explicit preparation / class requirements today");
    texts.classRequirementButton = bilingualText(u"查看要求", u"View requirements");
    texts.startEarlyTitle = bilingualText(u"建议提前处理", u"Get a head start");
    texts.comingUpTitle = bilingualText(u"接下来", u"Coming up");
    texts.comingUpEmpty = bilingualText(u"暂无近期安排。", u"No upcoming arrangements.");
    texts.assessmentsTitle = bilingualText(u"近期考试", u"Upcoming assessments");
    texts.assessmentsEmpty = {bilingualText(u"暂未发现近期考试", u"No upcoming assessments found"),
                              bilingualText(u"未公布的考试时间、地点和范围不会被推算。",
                                   u"Unannounced assessment times, locations, and scope are not inferred.")};
    return texts;
}

TasksDueSection tasksDueSection(int dueTaskCount, int openSessionCount)
{
    // Two tasks and one session give a count of 3 and no empty line; a single open session is
    // enough to hide that line.
    return {dueTaskCount + openSessionCount, dueTaskCount == 0 && openSessionCount == 0};
}

QList<TaskItem> completedTodayTasks(const QList<TaskItem>& tasks, const QDateTime& now, const AcademicCalendar& calendar)
{
    QList<TaskItem> completed;
    for (const TaskItem& task : tasks) {
        if (isCompletedToday(task.data, now, calendar))
            completed.append(task);
    }
    return completed;
}

QString completedTodayLabel(int count)
{
    const QString number = QString::number(count);
    return bilingualText(QStringLiteral("今天已完成 · ") + number, QStringLiteral("Completed today · ") + number);
}

QList<AssessmentItem> todayAssessments(const QList<AssessmentItem>& upcomingAssessments)
{
    // Takes the first three in the order given, so the list must arrive already sorted. A shorter
    // list is returned whole, because mid stops at the end.
    return upcomingAssessments.mid(0, kTodayAssessmentLimit);
}

// The unit separator keeps neighbouring parts from running together, and UTC gives one moment the
// same text whatever its time zone. Generation "g7" with no sync, a complete snapshot and primary
// key "t1" yields "g7", "-", "true" and "+t1".
QString todayPageChangeKey(const QString& generation, const std::optional<QDateTime>& lastSuccess, bool complete,
                           const std::optional<QString>& primaryKey)
{
    // Absent values get a mark no present value has.
    const QString success = lastSuccess ? lastSuccess->toUTC().toString(Qt::ISODateWithMs) : QStringLiteral("-");
    // The plus sign keeps a real key of "-", written "+-", apart from an absent one.
    const QString primary = primaryKey ? QStringLiteral("+") + *primaryKey : QStringLiteral("-");
    return generation + QLatin1Char('\x1f') + success + QLatin1Char('\x1f')
        + (complete ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('\x1f') + primary;
}

bool recordsTodayPageOpen(const TodayPageOpenState& state, const Clock& clock)
{
    return state.applicationActive && state.todayPageSelected
        && AcademicCalendar::forClock(clock).isToday(state.selectedDate, clock.now()) && !state.generation.isEmpty()
        && !state.hasDataError && state.hasUsageStore;
}

void recordTodayPageOpen(WhistleStore& store, bool reliable, bool applicationActive)
{
    TodayPageOpenState state;
    state.applicationActive = applicationActive;
    state.todayPageSelected = store.page() == Page::Today;
    state.selectedDate = store.selectedDate();
    state.generation = store.generation();
    state.hasDataError = store.dataError().has_value();
    state.hasUsageStore = store.usage() != nullptr;
    // Must come before the usage call below: a null usage store makes this check fail, which is
    // what protects the dereference.
    if (!recordsTodayPageOpen(state, store.clock()))
        return;
    store.usage()->recordTodayOpen(reliable, store.clock().now(), AcademicCalendar::forClock(store.clock()));
    // Follows the same check, so coverage is stored only along with a counted open.
    store.recordSourceCoverage();
}

} // namespace fw
