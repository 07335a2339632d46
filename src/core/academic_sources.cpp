/*
 * Turns coverage courses into tagged source rows and answers yes-or-no questions about rows,
 * evidence and dates by reading JSON fields. Rows flow from forEachAcademicSource through
 * tagSourceWithCourse into allAcademicSources, while the freshness tests share isDateWithin and
 * the two state sets. A missing or unparsable date counts as not recent, so it leads towards
 * another check rather than towards fresh. The caller supplies the current time, the calendar and
 * the Canvas host, and the host must come from configuredCanvasHost because it is compared in
 * lower case.
 */
#include "academic_sources.h"

#include "core/academic_dates.h"

#include <QUrl>

namespace fw {
namespace {

// An exact integer, or absent for anything else (two absent ids are equal).
std::optional<std::int64_t> integerOf(const Json& document, std::string_view key)
{
    return strictIntValue(member(document, key));
}

} // namespace

const QSet<QString>& coveredTaskStates()
{
    static const QSet<QString> states{QStringLiteral("covered"), QStringLiteral("covered_by_fallback"),
                                      QStringLiteral("covered_by_generic_reader")};
    return states;
}

const QSet<QString>& authenticationFailureStates()
{
    static const QSet<QString> states{QStringLiteral("authentication_required"), QStringLiteral("expired"),
                                      QStringLiteral("session_expired")};
    return states;
}

Json tagSourceWithCourse(Json row, const Json& course)
{
    // The row is this function's own copy. Erasing matters when it already carries an id or code:
    // the course's absence must win over the row's old value.
    for (const char* key : {"course_id", "course_code"}) {
        if (const Json* value = member(course, key))
            row[key] = *value;
        else
            row.erase(key);
    }
    return row;
}

JsonList tagSourcesWithCourse(const JsonList& rows, const Json& course)
{
    JsonList tagged;
    tagged.reserve(rows.size());
    for (const Json& row : rows)
        tagged.push_back(tagSourceWithCourse(row, course));
    return tagged;
}

void forEachAcademicSource(const Json& coverage, const std::function<void(const Json& row, const Json& course)>& visit)
{
    // A list with anything but objects in it counts as none, as the
    // lenient list reading has it.
    for (const Json& course : dictionaryArrayRef(coverage, "courses")) {
        for (const Json& row : dictionaryArrayRef(course, "academic_sources"))
            visit(row, course);
    }
}

JsonList allAcademicSources(const Json& coverage)
{
    JsonList sources;
    forEachAcademicSource(coverage, [&sources](const Json& row, const Json& course) {
        sources.push_back(tagSourceWithCourse(row, course));
    });
    return sources;
}

bool isDateWithin(const std::optional<QDateTime>& date, const QDateTime& reference, double window)
{
    if (!date)
        return false;
    // Positive when the date lies before the reference. With a window of 2700, a date 45 minutes
    // old gives 2700 and passes, 2701 fails, and a date 61 seconds ahead gives -61 and fails.
    const double seconds = double(date->msecsTo(reference)) / 1000.0;
    return seconds >= -60.0 && seconds <= window;
}

bool isTaskResolved(const Json& document)
{
    static const QSet<QString> resolved{QStringLiteral("user_completed"),     QStringLiteral("verified_completed"),
                                        QStringLiteral("verified_submitted"), QStringLiteral("ignored"),
                                        QStringLiteral("not_applicable"),     QStringLiteral("completion_conflict")};
    if (resolved.contains(stringValue(document, "completion_state")))
        return true;
    const QString status = stringValue(objectValue(document, "canvas_submission"), "canvas_status");
    return status == QStringLiteral("submitted") || status == QStringLiteral("excused");
}

bool needsTaskSourceCheck(const Json& row, bool coverageCurrent, const QDateTime& now)
{
    if (!strictBoolValue(row, "task_relevant"))
        return false;
    if (!coveredTaskStates().contains(stringValue(row, "task_state")))
        return true;
    // External rows are judged by their own check time alone, so a current coverage document does
    // not excuse a stale one. A row without a readable "last_checked_at" needs a check.
    if (strictBoolValue(row, "external"))
        return !isDateWithin(parseDate(stringValue(row, "last_checked_at")), now, 2700);
    return !coverageCurrent;
}

bool isFreshCoveredSource(const Json& row, const QDateTime& now)
{
    // Not the opposite of needsTaskSourceCheck: this ignores relevance, demands a complete
    // inventory, and wants a recent check time from internal rows too.
    return coveredTaskStates().contains(stringValue(row, "task_state")) && strictBoolValue(row, "task_inventory_complete")
        && isDateWithin(parseDate(stringValue(row, "last_checked_at")), now, 2700);
}

bool hasRecentOfficialDiscovery(const Json& course, std::optional<std::int64_t> courseID, const QDateTime& now)
{
    // Optionals are compared, so a course without an integer id matches an absent courseID but no
    // actual number.
    return integerOf(course, "course_id") == courseID
        && isDateWithin(parseDate(stringValue(course, "source_discovery_at")), now, 129600);
}

QString configuredCanvasHost(const Json& config)
{
    const QUrl url(stringValue(config, "canvas_base_url"));
    return url.isValid() ? url.host().toLower() : QString();
}

bool isOfficialRequirementEvidence(const Json& evidence, std::optional<std::int64_t> courseID,
                                   const QString& canvasHost)
{
    if (stringValue(evidence, "kind") != QStringLiteral("official_course_requirement"))
        return false;
    if (stringValue(evidence, "text").isEmpty() || !courseID)
        return false;
    const QString text = stringValue(evidence, "source_url");
    // Tested on the raw text because QUrl lower-cases the scheme, after which "HTTPS:" could no
    // longer be told apart.
    if (!text.startsWith(QStringLiteral("https:")))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https"))
        return false;
    if (canvasHost.isEmpty() || url.host().toLower() != canvasHost)
        return false;
    // The closing slash keeps course 12 from matching "/courses/123/". The path is compared fully
    // encoded, so an escaped slash (%2F) does not count as a separator.
    const QString prefix = QStringLiteral("/courses/%1/").arg(*courseID);
    return url.path(QUrl::FullyEncoded).startsWith(prefix);
}

bool agreesWithCanvasDueDate(const Json& entry, const Json& task)
{
    if (stringValue(entry, "source") != QStringLiteral("Canvas"))
        return false;
    const auto entryDue = parseDate(stringValue(entry, "due_at"));
    const auto taskDue = parseDate(stringValue(task, "due_at_utc"));
    // Instants are compared, not texts: 14:00Z equals 22:00+08:00. Two missing dates do not agree.
    return entryDue && taskDue && *entryDue == *taskDue;
}

bool isBlockedSourceDueSoon(const Json& row, const QDateTime& day, const AcademicCalendar& calendar)
{
    if (!strictBoolValue(row, "task_relevant"))
        return false;
    const QString task = stringValue(row, "task_state");
    const QString connection = stringValue(row, "connection_state");
    // Either state can block the row, but "consent_required" counts only as a task state.
    const bool blocked = authenticationFailureStates().contains(task)
        || authenticationFailureStates().contains(connection) || task == QStringLiteral("consent_required");
    if (!blocked)
        return false;
    // Such a feed counts as due soon whatever dates it mentions, so this must precede the date
    // checks.
    if (stringValue(row, "task_requirement_scope") == QStringLiteral("independent_feed"))
        return true;
    const CalendarDay today = calendar.day(day);
    const auto start = calendar.startOfDay(today.year, today.month, today.day);
    // The end is exclusive: for any time on 5 March the range runs from 5 March through 12 March,
    // and a key for 13 March is outside. Starting at the day's start keeps today's own key inside.
    const auto end = start ? calendar.addingDays(*start, 8) : std::nullopt;
    if (!start || !end)
        return false;
    const auto dates = stringArrayValue(row, "mentioned_due_dates");
    if (!dates)
        return false;
    for (const QString& key : *dates) {
        const auto date = parseDayKey(key, calendar);
        // A key that names no real day is skipped, and later keys can still match.
        if (date && *date >= *start && *date < *end)
            return true;
    }
    return false;
}

bool matchesBlockedCourseSource(const Json& row, std::optional<std::int64_t> courseID, const QDateTime& now,
                                const AcademicCalendar& calendar)
{
    // An absent courseID accepts rows of any course; a given one also rejects rows without an
    // integer id.
    if (courseID && integerOf(row, "course_id") != courseID)
        return false;
    return isBlockedSourceDueSoon(row, now, calendar);
}

} // namespace fw
