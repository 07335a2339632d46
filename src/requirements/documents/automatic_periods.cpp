#include "automatic_periods.h"

#include "automatic_period_passes.h"
#include "evidence_binding.h"
#include "gregorian_day.h"
#include "located_semantic_relations.h"
#include "period_records.h"
#include "strict_dates.h"

#include "core/regex_search.h"
#include "requirements/analysis/source_date.h"
#include "requirements/analysis/source_time.h"
#include "requirements/analysis/source_vocabularies.h"

#include <QTimeZone>

namespace fw {
namespace {

// The widest offset a fixed time zone can have; an engine-kept offset
// beyond it forms no zone, and its instants stay null.
constexpr std::int64_t kWidestFixedZoneSeconds = 18 * 3600;

Json gapRecord(const char* state, const Json& periodCandidate)
{
    return Json{{"state", state}, {"candidate_id", stdStringValue(periodCandidate, "candidate_id")}};
}

bool isPresentFalse(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && value->is_boolean() && !value->get<bool>();
}

std::optional<Json> boundBlock(const Json& periodCandidate, const Json& item, const JsonList& blocks)
{
    const JsonList bound = citationRowsInCourse(blocks, periodCandidate, item);
    if (bound.size() != 1)
        return std::nullopt;
    const QString quote = stringValue(periodCandidate, "raw_quote");
    const bool passes = sourceDateRoles().contains(stringValue(periodCandidate, "role"))
        && stringValue(periodCandidate, "course_id") == stringValue(item, "course_id") && !quote.isEmpty()
        && stringValue(bound.front(), "excerpt").contains(quote) && isPresentFalse(periodCandidate, "formal_task_permission")
        && stringValue(periodCandidate, "personal_state") == QLatin1String("UNKNOWN")
        && stringValue(periodCandidate, "projection_origin") == QLatin1String("AUTOMATIC_LOCATED_MODEL_CANDIDATE");
    return passes ? std::optional<Json>(bound.front()) : std::nullopt;
}

// The year quote must stand in a block of the same evidence and version, and
// a column clock must be the header of the very cell that holds the quote.
bool contextHolds(const Json& periodCandidate, const Json& block, const JsonList& blocks)
{
    const QString quote = stringValue(periodCandidate, "raw_quote");
    const QString yearQuote = stringValue(periodCandidate, "year_quote");
    if (!yearQuote.isEmpty()
        && !hasMatchingEvidenceCitation(blocks, periodCandidate, yearQuote, "source_version", "version"))
        return false;
    const QString columnClock = stringValue(periodCandidate, "column_clock_quote");
    if (columnClock.isEmpty())
        return true;
    const std::int64_t index = strictIntValue(member(periodCandidate, "column_index")).value_or(-1);
    const Json location = objectValue(block, "location");
    const QStringList columns = stringArrayValue(location, "table_columns").value_or(QStringList());
    const QStringList cells = stringArrayValue(location, "table_cells").value_or(QStringList());
    if (index < 0 || index >= columns.size() || index >= cells.size())
        return false;
    const auto position = static_cast<qsizetype>(index);
    return columns.at(position) == columnClock && cells.at(position).contains(quote);
}

void mergeOver(Json& entry, const Json& record)
{
    if (!record.is_object())
        return;
    for (const auto& [key, value] : record.items())
        entry[key] = value;
}

void setInstants(Json& entry)
{
    const auto offset = strictIntValue(member(entry, "utc_offset_seconds"));
    const auto year = strictIntValue(member(entry, "year"));
    const auto month = strictIntValue(member(entry, "month"));
    const auto day = strictIntValue(member(entry, "day"));
    const QString state = stringValue(entry, "date_state");
    if (!offset || !year || !month || !day || std::abs(*offset) > kWidestFixedZoneSeconds
        || (state != QLatin1String("LOCAL_DATE_COMPONENTS") && state != QLatin1String("LOCAL_DATE_FROM_EXPLICIT_RANGE_WEEKDAY")))
        return;
    for (const auto& [clockKey, instantKey] : {std::pair{"start_time", "utc_start"}, std::pair{"end_time", "utc_end"}}) {
        if (const auto instant = offsetClockInstant(*year, *month, *day, stringValue(entry, clockKey), *offset))
            entry[instantKey] = instant->toStdString();
    }
}

Json automaticEntry(const Json& periodCandidate, const Json& block, const JsonList& blocks)
{
    const QString quote = stringValue(periodCandidate, "raw_quote");
    const QString columnClock = stringValue(periodCandidate, "column_clock_quote");
    QStringList context;
    for (const Json& row : citationVersionRows(blocks, periodCandidate))
        context << stringValue(row, "excerpt");

    Json entry = periodCandidate;
    mergeOver(entry, parseSourceDate(quote, context.join(QLatin1Char('\n')), stringValue(periodCandidate, "year_quote")));
    const bool headerClock = !columnClock.isEmpty() && !matchesPattern(QStringLiteral("(?i)\\d\\s*(?:am|pm)|\\d:\\d"), quote);
    mergeOver(entry, parseSourceTimeOfDay(headerClock ? columnClock : quote));
    entry["context_quote"] = stdStringValue(block, "excerpt");
    const Json* fresh = member(block, "fresh");
    entry["fresh"] = fresh && fresh->is_boolean() && fresh->get<bool>();
    if (stringValue(periodCandidate, "period_relation") == QLatin1String("EXCLUDED_OCCURRENCE"))
        entry["qualification"] = "EXCLUDED_SOURCE_OCCURRENCE";
    entry["time_basis"] = headerClock ? "LOCATED_TABLE_COLUMN_HEADER" : "EXPLICIT_QUOTE";
    mergeOver(entry, parseSourceTimeZone(quote + QLatin1Char(' ') + columnClock));
    entry["utc_start"] = nullptr;
    entry["utc_end"] = nullptr;
    setInstants(entry);
    return entry;
}

} // namespace

std::optional<QString> offsetClockInstant(std::int64_t year, std::int64_t month, std::int64_t day,
                                          const QString& clock, std::int64_t offsetSeconds)
{
    const QStringList parts = clock.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return std::nullopt;
    bool hourOK = false;
    bool minuteOK = false;
    const qlonglong hour = parts.at(0).toLongLong(&hourOK);
    const qlonglong minute = parts.at(1).toLongLong(&minuteOK);
    // Engine-kept times could name any number; beyond a few years of
    // seconds no instant is formed.
    constexpr qlonglong kLargestPart = 1'000'000;
    if (!hourOK || !minuteOK || std::abs(hour) > kLargestPart || std::abs(minute) > kLargestPart)
        return std::nullopt;
    const auto midnight = gregorianDayStart(year, month, day, QTimeZone::utc());
    if (!midnight)
        return std::nullopt;
    const QDateTime instant = midnight->addSecs(hour * 3600 + minute * 60 - offsetSeconds);
    if (!instant.isValid())
        return std::nullopt;
    return isoInstantText(instant);
}

Json projectAutomaticPeriods(const Json& engineOutput, const JsonList& blocks)
{
    const JsonList items = dictionaryArrayValue(engineOutput, "items");
    JsonList entries;
    JsonList gaps;
    for (const Json& item : items) {
        for (const Json& periodCandidate : dictionaryArrayValue(item, "source_period_candidates")) {
            if (member(periodCandidate, "semantic_contract")) {
                if (auto located = locatedSemanticRelations(periodCandidate, item, blocks))
                    entries.push_back(std::move(*located));
                else
                    gaps.push_back(gapRecord("STRUCTURED_SEMANTIC_PERIOD_UNVERIFIED", periodCandidate));
                continue;
            }
            const auto block = boundBlock(periodCandidate, item, blocks);
            if (!block) {
                gaps.push_back(gapRecord("AUTOMATIC_PERIOD_BINDING_INVALID", periodCandidate));
                continue;
            }
            if (!contextHolds(periodCandidate, *block, blocks)) {
                gaps.push_back(gapRecord("AUTOMATIC_PERIOD_CONTEXT_INVALID", periodCandidate));
                continue;
            }
            entries.push_back(automaticEntry(periodCandidate, *block, blocks));
        }
        for (const Json& gap : dictionaryArrayValue(item, "source_period_gaps"))
            gaps.push_back(gap);
    }

    supersedeChangedPeriods(entries, items, blocks);
    replaceVerifiedDates(entries, items, blocks);
    expandSourceRecurrences(entries, gaps);
    JsonList creditWindows;
    JsonList alternatives;
    appendCreditWindowsAndAlternatives(entries, items, blocks, creditWindows, alternatives);
    return Json{{"entries", entries},     {"credit_windows", creditWindows},
                {"alternatives", alternatives}, {"gaps", gaps},
                {"identity_links", Json::array()}, {"formal_task_permission", false}};
}

} // namespace fw
