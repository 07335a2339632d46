/*
 * Sorts finished schedule entries into groups by a text key, checks each group and gives one JSON
 * record per group. Entries with no group text take no part. Both public functions first list the
 * distinct group texts, then pull each group's rows with rowsMatching and compare their fields as
 * text or as parsed instants. A group that breaks its rule ends the call with the corrupt-file
 * error, so records already built for earlier groups are discarded. Doubt about dates or order is
 * not an error and shows up in the record's state.
 */
#include "schedule_groups.h"

#include "core/academic_dates.h"

#include <set>

namespace fw {
namespace {

// The distinct non-empty texts under a key, in order of first appearance.
QStringList distinctGroupTexts(const JsonList& entries, std::string_view key)
{
    // A list with a linear search is used because a sorted set would lose the order of appearance:
    // "b", "", "a", "b" must give "b", "a".
    QStringList groups;
    for (const Json& entry : entries) {
        const QString group = stringValue(entry, key);
        if (!group.isEmpty() && !groups.contains(group))
            groups.append(group);
    }
    return groups;
}

QString dayText(const Json& entry)
{
    // A component that is missing or no strict integer is written as -1, so an entry with no day
    // reads "2025/3/-1" and counts as a different day from "2025/3/5".
    QStringList parts;
    for (const char* key : {"year", "month", "day"})
        parts.append(QString::number(strictIntValue(member(entry, key)).value_or(-1)));
    return parts.join(QLatin1Char('/'));
}

bool hasCompletePeriod(const Json& entry)
{
    // A period is complete with three integer date parts and both clock texts; a start time alone
    // is not enough to compare spans.
    for (const char* key : {"year", "month", "day"}) {
        if (!strictIntValue(member(entry, key)))
            return false;
    }
    return !stringValue(entry, "start_time").isEmpty() && !stringValue(entry, "end_time").isEmpty();
}

} // namespace

ReadResult<JsonList> scheduleAlternatives(const JsonList& entries)
{
    JsonList records;
    for (const QString& group : distinctGroupTexts(entries, "alternative_group")) {
        const JsonList members = rowsMatching(entries, "alternative_group", group);
        std::set<QString> courses;
        std::set<QString> spans;
        std::set<QString> days;
        bool everyPeriodComplete = true;
        // An entry without a string id is left out of this list but still counts towards the
        // courses, days and spans below.
        Json ids = Json::array();
        for (const Json& entry : members) {
            courses.insert(stringValue(entry, "course_id"));
            spans.insert(stringValue(entry, "start_time") + QLatin1Char('/') + stringValue(entry, "end_time"));
            days.insert(dayText(entry));
            everyPeriodComplete = everyPeriodComplete && hasCompletePeriod(entry);
            if (const Json* id = member(entry, "id"); id && id->is_string())
                ids.push_back(*id);
        }
        if (courses.size() != 1)
            return corruptFileReadError();
        // Completeness is settled before the spans are looked at. Two full entries on 2025/3/5 at
        // 10:00/11:00 and 14:00/15:00 conflict; the same two on different days are unconfirmed.
        // Spans compare as written, so two spellings of one time count as two spans.
        const bool complete = days.size() == 1 && everyPeriodComplete;
        const char* state = !complete ? "UNCONFIRMED_PERIODS"
            : spans.size() > 1        ? "CONFLICTING_PERIODS"
                                      : "CONSISTENT_PERIODS";
        // The chosen period stays null even when the alternatives agree, since agreement is
        // reported but not turned into a choice.
        records.push_back(Json{{"id", group.toStdString()}, {"state", state}, {"entity_state", "UNCONFIRMED"},
                               {"chosen_period", nullptr}, {"projection_ids", ids},
                               {"formal_task_permission", false}});
    }
    return records;
}

ReadResult<JsonList> scheduleCreditWindows(const JsonList& entries)
{
    JsonList records;
    for (const QString& group : distinctGroupTexts(entries, "window_group")) {
        const JsonList members = rowsMatching(entries, "window_group", group);
        const JsonList full = rowsMatching(members, "role", QStringLiteral("FULL_CREDIT_CUTOFF"));
        const JsonList reduced = rowsMatching(members, "role", QStringLiteral("REDUCED_CREDIT_CUTOFF"));
        // A missing cutoff and a repeated one both fail, because either would leave the pair
        // ambiguous. Members with some other role are not counted here.
        if (full.size() != 1 || reduced.size() != 1)
            return corruptFileReadError();
        const Json& fullEntry = full.front();
        const Json& reducedEntry = reduced.front();
        const QString context = stringValue(fullEntry, "context_quote");
        if (stringValue(fullEntry, "course_id") != stringValue(reducedEntry, "course_id")
            || stringValue(fullEntry, "source_url") != stringValue(reducedEntry, "source_url") || context.isEmpty()
            || context != stringValue(reducedEntry, "context_quote"))
            return corruptFileReadError();
        // A cutoff whose instant does not parse leaves the order unconfirmed instead of failing
        // the call. The comparison is strict, so two equal cutoffs, which leave no window between
        // them, are unconfirmed too.
        const auto fullCutoff = parseDate(stringValue(fullEntry, "utc_start"));
        const auto reducedCutoff = parseDate(stringValue(reducedEntry, "utc_start"));
        const bool ordered = fullCutoff && reducedCutoff && *fullCutoff < *reducedCutoff;
        records.push_back(Json{{"id", group.toStdString()},
                               {"state", ordered ? "SOURCE_CREDIT_WINDOW" : "UNCONFIRMED_WINDOW_ORDER"},
                               {"start_after_projection", stdStringValue(fullEntry, "id")},
                               {"end_projection", stdStringValue(reducedEntry, "id")},
                               {"bounds_precision", "MINUTE"},
                               {"start_relation", "AFTER_FULL_CREDIT_CUTOFF"},
                               {"personal_state", "UNKNOWN"},
                               {"formal_task_permission", false}});
    }
    return records;
}

} // namespace fw
