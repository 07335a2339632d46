// Weekly rules stated by a source ("each Monday, starting ... and ending
// ... inclusive") become one dated occurrence per matching weekday. A rule
// that cannot be read, or whose bounds cannot be trusted, becomes a gap,
// never a guessed series.

#include "automatic_period_passes.h"

#include "local_date_components.h"
#include "period_records.h"

#include "core/regex_search.h"
#include "requirements/analysis/source_date.h"

#include <QSet>
#include <QTimeZone>

namespace fw {
namespace {

// Group 1 is the weekday, group 2 the first bound and group 3 the last. "Every Monday from
// September 1, 2025 through December 8, 2025 inclusive" gives Monday, "September 1, 2025" and
// "December 8, 2025". The closing "inclusive" is required, so a rule that leaves open whether its
// last day counts does not match.
const QString kRecurrencePattern = QStringLiteral(
    "(?i)\\b(?:each|every)\\s+(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday)\\b.*?\\b(?:starting|from)\\s+"
    "(.+?)\\s+(?:and ending|through|until|to)\\s+(.+?)\\s+inclusive\\b");

// 370 days: a longer span is no term a course source describes.
constexpr qint64 kLongestRecurrenceSpanSeconds = 31968000;

int isoWeekday(const QString& name)
{
    static const QStringList names{QStringLiteral("monday"),   QStringLiteral("tuesday"), QStringLiteral("wednesday"),
                                   QStringLiteral("thursday"), QStringLiteral("friday"),  QStringLiteral("saturday"),
                                   QStringLiteral("sunday")};
    // Qt counts weekdays from Monday as 1 to Sunday as 7, hence the added one. An unknown name
    // gives -1 + 1 = 0, which no valid date has as its weekday.
    return static_cast<int>(names.indexOf(name.toLower())) + 1;
}

Json gapRecord(const char* state, const Json& entry)
{
    return Json{{"state", state}, {"candidate_id", stdStringValue(entry, "candidate_id")}};
}

Json occurrenceOf(const Json& rule, const QDate& day)
{
    // Starting from a full copy carries over every field of the rule that is not overwritten
    // below. The day added to the id keeps the occurrences apart: rule "r1" gives "r1:2025-09-08".
    Json occurrence = rule;
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    occurrence["id"] = (stringValue(rule, "id") + QLatin1Char(':') + dayText).toStdString();
    occurrence["year"] = day.year();
    occurrence["month"] = day.month();
    occurrence["day"] = day.day();
    occurrence["date_state"] = "LOCAL_DATE_COMPONENTS";
    occurrence["period_relation"] = "SOURCE_RECURRENCE_OCCURRENCE";
    occurrence["qualification"] = "UNCONFIRMED_RECURRENCE_OCCURRENCE";
    if (const auto offset = strictIntValue(member(rule, "utc_offset_seconds"))) {
        // Start and end are handled separately, so a clock time that yields no instant does not
        // hold back the other one.
        for (const auto& [clockKey, instantKey] : {std::pair{"start_time", "utc_start"}, std::pair{"end_time", "utc_end"}}) {
            if (const auto instant = offsetClockInstant(day.year(), day.month(), day.day(), stringValue(rule, clockKey), *offset))
                occurrence[instantKey] = instant->toStdString();
        }
    }
    return occurrence;
}

} // namespace

void expandSourceRecurrences(JsonList& entries, JsonList& gaps)
{
    const QTimeZone utc = QTimeZone::utc();
    // Occurrences are held apart until the loop ends, because growing entries while it is being
    // iterated could invalidate the iterator and the current entry.
    JsonList occurrences;
    for (const Json& entry : entries) {
        // A recurrence that carries a semantic_contract is left alone: it is neither expanded nor
        // reported as a gap.
        if (stringValue(entry, "period_relation") != QLatin1String("SOURCE_RECURRENCE") || member(entry, "semantic_contract"))
            continue;
        const QString quote = stringValue(entry, "raw_quote");
        const std::vector<RegexMatch> matches = regexMatches(kRecurrencePattern, quote);
        if (matches.empty()) {
            gaps.push_back(gapRecord("SOURCE_RECURRENCE_NEEDS_REVIEW", entry));
            continue;
        }
        // Only the first rule in the quote is expanded, even if the pattern matches again further
        // on.
        const RegexMatch& rule = matches.front();
        const auto start = componentsDate(parseSourceDate(matchGroupText(quote, rule, 2), quote), utc);
        const auto end = componentsDate(parseSourceDate(matchGroupText(quote, rule, 3), quote), utc);
        // The presence tests have to come first, since the later ones dereference both bounds.
        // Equal bounds are allowed and cover a single day, and a span of exactly 370 days still
        // passes.
        if (!start || !end || *start > *end || start->secsTo(*end) > kLongestRecurrenceSpanSeconds) {
            gaps.push_back(gapRecord("SOURCE_RECURRENCE_BOUNDS_UNKNOWN", entry));
            continue;
        }
        const int weekday = isoWeekday(matchGroupText(quote, rule, 1));
        QSet<QDate> excluded;
        for (const Json& exclusion : excludedOccurrencesOf(entries, entry)) {
            // Exclusions are resolved in the same zone as the bounds and cut down to plain dates,
            // so they compare equal to the days walked below.
            if (const auto date = componentsDate(exclusion, utc))
                excluded.insert(date->date());
        }
        // Both bounds are included, and a start on another weekday is simply walked past. A Monday
        // rule from 2025-09-01 to 2025-09-15 with 2025-09-08 excluded yields the 1st and the 15th.
        for (QDate day = start->date(); day <= end->date(); day = day.addDays(1)) {
            if (day.dayOfWeek() == weekday && !excluded.contains(day))
                occurrences.push_back(occurrenceOf(entry, day));
        }
    }
    // The rules stay in the list, and their occurrences follow after all the existing entries.
    entries.insert(entries.end(), occurrences.begin(), occurrences.end());
}

} // namespace fw
