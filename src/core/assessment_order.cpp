/*
 * Sorts assessments by a moment worked out once per row, pairing each document with its key so
 * that the sort comparisons parse nothing.
 */
#include "assessment_order.h"

#include "academic_calendar.h"
#include "academic_dates.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace fw {
namespace {

std::optional<QDateTime> assessmentMoment(const Json& assessment, const AcademicCalendar& calendar)
{
    // An unreadable "start_at" falls through to "due_at" just as a missing one does. A row with
    // only a day sorts at that day's start, ahead of timed rows later that day.
    for (const char* key : {"start_at", "due_at"}) {
        if (auto moment = parseDate(stringValue(assessment, key)))
            return moment;
    }
    return parseDayKey(stringValue(assessment, "assessment_date"), calendar);
}

} // namespace

JsonList assessmentsInDateOrder(JsonList assessments, const AcademicCalendar& calendar)
{
    std::vector<std::pair<std::optional<QDateTime>, Json>> dated;
    dated.reserve(assessments.size());
    for (Json& assessment : assessments) {
        auto moment = assessmentMoment(assessment, calendar);
        dated.emplace_back(std::move(moment), std::move(assessment));
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        // Two undated rows compare as equal, which keeps the ordering strict and lets the stable
        // sort preserve their order.
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first < *b.first;
    });
    JsonList ordered;
    ordered.reserve(dated.size());
    for (auto& entry : dated)
        ordered.push_back(std::move(entry.second));
    return ordered;
}

} // namespace fw
