/*
 * Builds the focus snapshot for one moment. The builder first puts the day bounds and freshness
 * flags into a Common record and walks the coverage for gaps and external rows, because the trust
 * test of each task reads them. Tasks then pass a filter, an identity check, a trust test and a
 * date window, while sessions and assessments join only after a fresh sync. One sort by urgency
 * picks the primary action, and a second by time gives the week's rows and counts.
 */
#include "first_value_snapshot.h"

#include "core/academic_sources.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/exact_seconds.h"
#include "core/task_item.h"
#include "ui/main/grades/grading_significance.h"
#include "ui/main/selectors.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace fw {
namespace {

// Both limits are in seconds: ten minutes for the last sync and the coverage check, three hours
// for an action of today to rank as soon.
constexpr double kSyncFreshSeconds = 600;
constexpr qint64 kSoonSeconds = 10800;

QDateTime startOfDayOf(const QDateTime& moment, const AcademicCalendar& calendar)
{
    const CalendarDay day = calendar.day(moment);
    // Falls back to the moment itself when the calendar gives no start for that day, so the caller
    // still gets a date to compare with.
    return calendar.startOfDay(day.year, day.month, day.day).value_or(moment);
}

// Whole calendar days from one day's start to the day of the moment.
int dayDifference(const QDateTime& startOfToday, const QDateTime& moment, const AcademicCalendar& calendar)
{
    const CalendarDay from = calendar.day(startOfToday);
    const CalendarDay to = calendar.day(moment);
    // Subtracting Julian day numbers counts dates, not hours, so a day of 23 or 25 hours at a
    // clock change still counts as one. Any time on the 4th is 1 day from the start of the 3rd.
    return int(QDate(to.year, to.month, to.day).toJulianDay() - QDate(from.year, from.month, from.day).toJulianDay());
}

// The first "yyyy-MM-dd" run of the text that names a real day.
std::optional<QDateTime> dayKeyInText(const QString& value, const AcademicCalendar& calendar)
{
    // The ten-character window moves one character at a time, so a day key may stand anywhere in a
    // sentence. A run with the right shape that names no real day, such as a 30th of February, is
    // passed over and the search goes on. Text shorter than ten characters never enters the loop.
    for (qsizetype start = 0; start + 10 <= value.size(); ++start) {
        const QStringView candidate = QStringView(value).mid(start, 10);
        bool shape = true;
        // isDigit() also accepts digits of other scripts, such as full-width ones; the test below
        // 128 keeps the ASCII digits alone.
        for (qsizetype i = 0; i < 10 && shape; ++i)
            shape = (i == 4 || i == 7) ? candidate[i] == u'-' : candidate[i].isDigit() && candidate[i].unicode() < 128;
        if (!shape)
            continue;
        if (auto day = parseDayKey(candidate.toString(), calendar))
            return day;
    }
    return std::nullopt;
}

// Used for two to seven days only: today and tomorrow have their own wording, and the horizon cuts
// off the eighth day.
QString dueInDaysText(int days)
{
    return bilingualText(QStringLiteral("距离截止还有 %1 天").arg(days), QStringLiteral("%1 days until the deadline").arg(days));
}

QString requiredBeforeClassText()
{
    return bilingualText(QStringLiteral("下一节课前明确要求完成"), QStringLiteral("Explicitly required before the next class"));
}

// These tests need only the task and the time. A task dropped here never records its identity key,
// so a later entry with the same key can still become an action. Confidence is refused by name:
// "low" and "medium" drop the task, and another value passes this test.
bool dropsBeforeIdentity(const Json& task, const QDateTime& now)
{
    TaskItem item{task};
    if (item.isUnverifiedCalendarEvent() || isTaskResolved(task))
        return true;
    if (strictBoolValue(task, "course_hidden") || strictFalseValue(task, "task_actionable") || strictBoolValue(task, "due_date_conflict")
        || strictBoolValue(task, "needs_user_confirmation"))
        return true;
    const QString applicability = stringValue(task, "applicability");
    if (applicability == QStringLiteral("unknown") || applicability == QStringLiteral("not_applicable"))
        return true;
    const QString external = stringValue(task, "external_task_status");
    if (external == QStringLiteral("not_open") || external == QStringLiteral("closed"))
        return true;
    const QString confidence = stringValue(task, "confidence").toLower();
    if (confidence == QStringLiteral("low") || confidence == QStringLiteral("medium"))
        return true;
    if (stringValue(task, "deadline_type") == QStringLiteral("recommended"))
        return true;
    // A task without a readable opening time passes, and so does one that opens exactly now.
    const auto opens = parseDate(stringValue(task, "external_open_at"));
    return opens && *opens > now;
}

// Facts shared by the helpers during one build, filled in before the first task is read. Its
// pointers borrow from the builder's arguments and locals, so the record must not outlive that
// call.
struct Common {
    QDateTime now;
    QDateTime startOfToday;
    QDateTime horizon;
    bool syncFresh = false;
    // The coverage and its course list, looked up once for every task.
    const Json* coverage = nullptr;
    const Json* coverageCourses = nullptr;
    bool coverageCheckedRecently = false;
    // The first external source row of each course and platform, read in
    // place: a task looks up its own, and the coverage can list many
    // thousand courses.
    std::map<std::pair<std::optional<std::int64_t>, QString>, const Json*> externalSources;
    const FocusInputs* inputs = nullptr;
    const AcademicCalendar* calendar = nullptr;
};

enum class TrustPath { Canvas, Official, External };

// The course's first external source row on the task's platform.
const Json* externalSourceRow(const Common& common, std::optional<std::int64_t> courseID, const Json& task)
{
    const auto found = common.externalSources.find({courseID, stringValue(task, "source_platform")});
    return found == common.externalSources.end() ? nullptr : found->second;
}

// Returns the first path that vouches for the task, trying Canvas, then official pages, then the
// external platform. A task backed by two of them therefore carries the source and check time of
// the earlier one. No path at all means the task cannot become an action.
std::optional<TrustPath> trustPath(const Json& task, const Common& common)
{
    const FocusInputs& inputs = *common.inputs;
    const auto courseID = optionalInteger(task, "canvas_course_id");
    bool evidence = false;
    for (const Json& entry : dictionaryArrayValue(task, "academic_evidence")) {
        if (isOfficialRequirementEvidence(entry, courseID, inputs.canvasHost)) {
            evidence = true;
            break;
        }
    }
    const auto sources = stringArrayValue(task, "sources");
    const bool canvasNative = optionalInteger(task, "canvas_assignment_id") || optionalInteger(task, "canvas_announcement_id")
        || (sources && sources->contains(QStringLiteral("planner")));
    bool canvasConfirmed = false;
    if (canvasNative && common.syncFresh) {
        // Without an external id, a fresh sync is enough for a Canvas task. With one, Canvas must
        // also be named as the source of the due date, or an entry in the due-date sources must
        // agree with the Canvas date.
        canvasConfirmed = stringValue(task, "external_task_id").isEmpty()
            || stringValue(objectValue(task, "field_sources"), "due_at") == QStringLiteral("Canvas");
        for (const Json& entry : dictionaryArrayValue(task, "due_date_sources"))
            canvasConfirmed = canvasConfirmed || agreesWithCanvasDueDate(entry, task);
    }
    if (canvasConfirmed)
        return TrustPath::Canvas;
    // Evidence on the task does not suffice by itself: the coverage must also have been checked
    // within ten minutes and list a recent official discovery for this course.
    if (evidence && common.coverageCheckedRecently) {
        for (const Json& course : *common.coverageCourses) {
            if (hasRecentOfficialDiscovery(course, courseID, common.now))
                return TrustPath::Official;
        }
    }
    const Json* row = externalSourceRow(common, courseID, task);
    // A fresh row speaks for the platform as a whole, not for this task, so the task's own
    // verified flag is required as well.
    if (row && isFreshCoveredSource(*row, common.now) && strictBoolValue(task, "external_state_verified"))
        return TrustPath::External;
    return std::nullopt;
}

std::optional<FocusAction> taskAction(const Json& task, const QString& key, const Common& common)
{
    const auto path = trustPath(task, common);
    if (!path)
        return std::nullopt;
    const AcademicCalendar& calendar = *common.calendar;
    // For a required task, a readable moment before class wins over the other deadlines. After it
    // come the UTC time, then the date-only deadline, and the scheduled day only when there is no
    // deadline at all.
    const auto beforeSession = strictBoolValue(task, "required") ? parseDate(stringValue(task, "due_before_session"))
                                                        : std::nullopt;
    auto due = beforeSession;
    if (!due)
        due = parseDate(stringValue(task, "due_at_utc"));
    if (!due)
        due = parseDayKey(stringValue(task, "due_date_toronto"), calendar);
    auto scheduled = parseDayKey(stringValue(task, "scheduled_date"), calendar);
    if (!scheduled)
        scheduled = dayKeyInText(stringValue(task, "scheduled_for_today"), calendar);
    const auto when = due ? due : scheduled;
    // The window opens at the start of today, not at now, so a task due at 09:00 is still kept at
    // 14:00. A moment exactly on the horizon is already out.
    if (!when || *when < common.startOfToday || *when >= common.horizon)
        return std::nullopt;
    const int days = dayDifference(common.startOfToday, *when, calendar);

    FocusAction action;
    action.kind = QStringLiteral("task");
    action.item = task;
    action.key = key;
    action.when = *when;
    if (beforeSession)
        action.reason = requiredBeforeClassText();
    else if (days == 0)
        action.reason = due ? bilingualText(QStringLiteral("今天截止，完成状态尚未确认"), QStringLiteral("Due today; completion unverified"))
                            : bilingualText(QStringLiteral("已明确安排今天处理"), QStringLiteral("Explicitly scheduled for today"));
    else if (days == 1)
        action.reason = bilingualText(QStringLiteral("明天截止，建议提前处理"), QStringLiteral("Due tomorrow; start early"));
    else
        action.reason = dueInDaysText(days);

    switch (*path) {
    case TrustPath::Canvas:
        action.source = QStringLiteral("Canvas");
        action.verifiedAt = common.inputs->lastSync;
        break;
    case TrustPath::Official: {
        action.source = bilingualText(QStringLiteral("Canvas · 课程大纲 / 要求"), QStringLiteral("Canvas · syllabus / requirements"));
        const auto courseID = optionalInteger(task, "canvas_course_id");
        for (const Json& course : *common.coverageCourses) {
            if (optionalInteger(course, "course_id") == courseID) {
                action.verifiedAt = parseDate(stringValue(course, "source_discovery_at"));
                break;
            }
        }
        break;
    }
    case TrustPath::External: {
        const auto labels = stringArrayValue(task, "source_labels");
        action.source = labels ? labels->join(QStringLiteral(" · ")) : stringValue(task, "source_platform");
        const Json* row = externalSourceRow(common, optionalInteger(task, "canvas_course_id"), task);
        // This is the same lookup as in trustPath, so the time shown belongs to the row whose
        // freshness let the task through.
        action.verifiedAt = row ? parseDate(stringValue(*row, "last_checked_at")) : std::nullopt;
        break;
    }
    }
    // At 14:00, a task due at 16:30 is 9000 seconds away and ranks 0, one due at 18:00 is 14400
    // seconds away and ranks 1, and one due at 09:00 ranks 1 too. Exactly three hours still ranks
    // 0.
    if (days != 0)
        action.rank = 2;
    else if (*when > common.now)
        action.rank = secondsBetween(common.now, *when) <= kSoonSeconds ? 0 : 1;
    else
        action.rank = 1;
    return action;
}

// Gives an action for a class that is still ahead today and has a matching required item. The
// action shows that item, but its moment is the start of the class.
std::optional<FocusAction> sessionAction(const Json& session, const Common& common)
{
    if (stringValue(session, "status") == QStringLiteral("cancelled"))
        return std::nullopt;
    const QString startText = stringValue(session, "start_at");
    const auto start = startText.isEmpty() ? std::nullopt : parseISODate(startText);
    if (!start || *start <= common.now || !common.calendar->isSameDay(*start, common.now))
        return std::nullopt;
    auto item = matchingRequiredEventIntelligence(dictionaryArrayValue(session, "pre_class_items"),
                                                  common.inputs->tasks, session,
                                                  [](const Json& task) { return isTaskResolved(task); });
    if (!item)
        return std::nullopt;
    // The title and the grading record must be set before the item is moved into the action,
    // because item must not be read after that.
    const QString title = stringValue(*item, "title");
    (*item)["title"] = (title.isEmpty() ? QStringLiteral("课前必备事项") : title).toStdString();
    (*item)["grading_significance"] = gradingSignificanceText(*item);

    FocusAction action;
    action.kind = QStringLiteral("session");
    action.item = std::move(*item);
    action.key = QStringLiteral("session:") + stringValue(session, "session_id");
    action.reason = requiredBeforeClassText();
    action.source = bilingualText(QStringLiteral("Canvas · 课堂要求"), QStringLiteral("Canvas · class requirements"));
    action.verifiedAt = common.inputs->lastSync;
    action.when = *start;
    // Rank 2 cannot occur here, since the same-day test above has already dropped classes of later
    // days.
    action.rank = secondsBetween(common.now, *start) <= kSoonSeconds ? 0 : 1;
    return action;
}

// Unlike a task, an assessment leaves the list once its moment has come, because its start must
// lie after now. One without a source address is dropped too, as nothing could back it.
std::optional<FocusAction> examAction(const Json& assessment, const Common& common)
{
    if (stringValue(assessment, "status") == QStringLiteral("cancelled") || strictBoolValue(assessment, "needs_user_confirmation")
        || isTaskResolved(assessment) || stringValue(assessment, "source_url").isEmpty())
        return std::nullopt;
    const auto start = parseDate(stringValue(assessment, "start_at"));
    if (!start || *start <= common.now || *start >= common.horizon)
        return std::nullopt;
    const int days = dayDifference(common.startOfToday, *start, *common.calendar);

    FocusAction action;
    action.kind = QStringLiteral("exam");
    action.item = assessment;
    action.key = QStringLiteral("exam:") + stringValue(assessment, "id");
    action.reason = days <= 0 ? bilingualText(QStringLiteral("考试今天开始"), QStringLiteral("Assessment starts today"))
                              : bilingualText(QStringLiteral("距离考试还有 %1 天").arg(days),
                                     QStringLiteral("%1 days until the assessment").arg(days));
    action.source = bilingualText(QStringLiteral("Canvas · 考试安排"), QStringLiteral("Canvas · assessment arrangements"));
    action.verifiedAt = common.inputs->lastSync;
    action.when = *start;
    if (days > 0)
        action.rank = 2;
    else
        action.rank = secondsBetween(common.now, *start) <= kSoonSeconds ? 0 : 1;
    return action;
}

// Rank comes before time, so at 14:00 a task due at 16:30 goes ahead of one whose 09:00 deadline
// has passed, although 09:00 is earlier. The key settles equal moments, which keeps the order from
// depending on how the input lists were arranged.
bool isFocusBefore(const FocusAction& a, const FocusAction& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.when != b.when)
        return a.when < b.when;
    return QString::compare(a.key, b.key) < 0;
}

// Leaves rank out, so the week reads in plain time order and the 09:00 task of that example comes
// first again.
bool isWeekBefore(const FocusAction& a, const FocusAction& b)
{
    if (a.when != b.when)
        return a.when < b.when;
    return QString::compare(a.key, b.key) < 0;
}

} // namespace

// The bound itself is excluded: with the week's end as bound, an action at Monday 00:00 belongs to
// the next week.
bool isEarlierNonSessionAction(const FocusAction& action, const QDateTime& bound)
{
    return action.when < bound && action.kind != QStringLiteral("session");
}

QDateTime weekEndAfter(const QDateTime& now, const AcademicCalendar& calendar)
{
    const CalendarDay day = calendar.day(now);
    const int weekday = QDate(day.year, day.month, day.day).dayOfWeek(); // Monday 1 ... Sunday 7
    // On a Wednesday, 8 - 3 adds five days and lands on Monday; on a Sunday, 8 - 7 adds one. On a
    // Monday it adds seven, so the result is the following Monday and not today.
    return calendar.addingDays(startOfDayOf(now, calendar), 8 - weekday).value_or(now);
}

bool isUnusableSyncState(const QString& syncStateCode)
{
    return syncStateCode == QStringLiteral("ERROR") || syncStateCode == QStringLiteral("OFFLINE")
        || syncStateCode == QStringLiteral("STALE");
}

FirstValueSnapshot buildFirstValueSnapshot(const FocusInputs& inputs, const QDateTime& now,
                                           const AcademicCalendar& calendar)
{
    Common common;
    common.inputs = &inputs;
    common.calendar = &calendar;
    common.now = now;
    common.startOfToday = startOfDayOf(now, calendar);
    // Eight days from the start of today cover today and the seven days after it.
    common.horizon = calendar.addingDays(common.startOfToday, 8).value_or(common.startOfToday.addDays(8));
    common.syncFresh = isDateWithin(inputs.lastSync, now, kSyncFreshSeconds);
    FirstValueSnapshot snapshot;
    // A coverage that is absent or not an object reads as this empty one, so the lookups below
    // need no null test.
    static const Json noCoverage = Json::object();
    const Json& coverage = inputs.coverage && inputs.coverage->is_object() ? *inputs.coverage : noCoverage;
    // The gaps hold bare pointers into this document. Code that copies gaps out of the snapshot
    // must keep this pointer as well, or they dangle once the document is freed.
    snapshot.coverage = inputs.coverage;
    common.coverage = &coverage;
    common.coverageCourses = &dictionaryArrayRef(coverage, "courses");
    common.coverageCheckedRecently = isDateWithin(parseDate(stringValue(coverage, "checked_at")), now, kSyncFreshSeconds);

    const auto validUntil = parseDate(stringValue(coverage, "valid_until"));
    const bool coverageCurrent = common.syncFresh && validUntil && *validUntil >= now;
    forEachAcademicSource(coverage, [&](const Json& row, const Json& course) {
        if (needsTaskSourceCheck(row, coverageCurrent, now))
            snapshot.gaps.push_back({&row, &course});
        // try_emplace leaves an existing entry alone, so the first row wins when a course lists
        // the same platform twice.
        if (strictBoolValue(row, "external"))
            common.externalSources.try_emplace({optionalInteger(course, "course_id"), stringValue(row, "source")}, &row);
    });
    const Json* courses = member(coverage, "courses");
    // This must follow the walk above, which fills the gaps. An empty course list is never
    // complete, even if the coverage declares "COMPLETE", because the claim would then rest on no
    // course.
    snapshot.complete = coverageCurrent && courses && courses->is_array() && !courses->empty()
        && stringValue(coverage, "task_coverage_confidence") == QStringLiteral("COMPLETE")
        && snapshot.gaps.empty();

    QList<FocusAction> actions;
    QSet<QString> seenKeys;
    for (const Json& task : inputs.tasks) {
        if (dropsBeforeIdentity(task, now))
            continue;
        // Recorded before the trust and date tests, so a task dropped below
        // still hides every later task with the same identity.
        const QString key = taskIdentityKey(task);
        if (seenKeys.contains(key))
            continue;
        seenKeys.insert(key);
        if (auto action = taskAction(task, key, common))
            actions.push_back(std::move(*action));
    }
    // Sessions and assessments have no other path of trust, so an old or absent sync leaves them
    // all out, while a task can still pass on official or external backing.
    if (common.syncFresh) {
        for (const Json& session : inputs.sessions) {
            if (auto action = sessionAction(session, common))
                actions.push_back(std::move(*action));
        }
        for (const Json& assessment : inputs.assessments) {
            if (auto action = examAction(assessment, common))
                actions.push_back(std::move(*action));
        }
    }

    // The primary action is taken from this order, before the week is sorted by time, and it may
    // lie beyond the week's end or be a class.
    std::stable_sort(actions.begin(), actions.end(), isFocusBefore);
    if (!actions.isEmpty())
        snapshot.primary = actions.first();
    const QDateTime weekEnd = weekEndAfter(now, calendar);
    QList<FocusAction> weekAll;
    for (const FocusAction& action : actions) {
        if (isEarlierNonSessionAction(action, weekEnd))
            weekAll.push_back(action);
    }
    std::stable_sort(weekAll.begin(), weekAll.end(), isWeekBefore);
    // Counting runs before the cut to three rows: five tasks and one exam this week give counts of
    // 5 and 1, but only the three earliest appear in the week.
    for (const FocusAction& action : weekAll) {
        if (action.kind == QStringLiteral("task"))
            ++snapshot.deadlines;
        else if (action.kind == QStringLiteral("exam"))
            ++snapshot.exams;
    }
    snapshot.week = weekAll.mid(0, 3);
    return snapshot;
}

} // namespace fw
