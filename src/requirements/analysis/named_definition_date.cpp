/*
 * Searches a candidate's period entries for the one date stated where the object's name is
 * defined. namedDefinitionDateFact filters each period by freshness, role and place, then by its
 * day, its quote and the candidate's direct evidence, and last by time evidence backed by a source
 * review. Survivors become facts; equal ones collapse into one, while two different ones leave no
 * result. A missing or unreadable list counts as empty and so proves nothing.
 */
#include "named_definition_date.h"

#include "evidence_primitives.h"
#include "text_comparisons.h"

#include <QDate>
#include <QSet>

namespace fw {
namespace {

// Periods with a role outside this set, such as SOURCE_OPEN_DATE, are passed over and cannot make
// the result ambiguous.
const QSet<QString> kDefinitionDateRoles = {
    QStringLiteral("SOURCE_DUE_DATE"),
    QStringLiteral("SOURCE_EVENT_DATE"),
    QStringLiteral("SOURCE_EVENT_INTERVAL"),
};

JsonList documentList(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value ? lenientDocumentList(*value).value_or(JsonList{}) : JsonList{};
}

struct DayComponents {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
};

std::optional<DayComponents> boundedComponents(const Json& period)
{
    const Json* normalized = member(period, "normalized");
    if (!normalized || !normalized->is_object() || normalized->empty())
        return std::nullopt;
    const std::optional<std::int64_t> year = strictIntValue(member(*normalized, "year"));
    const std::optional<std::int64_t> month = strictIntValue(member(*normalized, "month"));
    const std::optional<std::int64_t> day = strictIntValue(member(*normalized, "day"));
    // These bounds keep the later narrowing to int lossless. Day 31 passes for any month here, so
    // the caller still has to test the calendar.
    if (!year || !month || !day || *year < 1 || *year > 9999 || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return DayComponents{*year, *month, *day};
}

bool hasDirectQuote(const Json& candidate, const QString& identity, const QString& quote)
{
    for (const Json& item : documentList(candidate, "evidence")) {
        const QString field = stringValue(item, "field");
        // The quote may be carried by a date or a requirement entry, but the excerpt must be
        // exactly the quote; a longer sentence containing it does not count.
        if ((field == QLatin1String("date") || field == QLatin1String("requirement"))
            && stringValue(item, "relation_type") == QLatin1String("DIRECT") && actionLocationIdentity(item) == identity
            && utf8BytesEqual(stringValue(item, "excerpt"), quote))
            return true;
    }
    return false;
}

bool reviewConfirms(const Json& review, const QString& courseID, const Json& nameRef, const QString& quote)
{
    // The review has to agree with the name reference on all four place fields, where its
    // source_version corresponds to the reference's version. Its excerpt may be longer than the
    // quote, but must hold it only once.
    return lenientBoolValue(review, "fresh") && stringValue(review, "course_id") == courseID
        && stringValue(review, "source_id") == stringValue(nameRef, "source_id")
        && stringValue(review, "source_version") == stringValue(nameRef, "version")
        && stringValue(review, "evidence_id") == stringValue(nameRef, "evidence_id")
        && stringValue(review, "location_id") == stringValue(nameRef, "location_id")
        && occursExactlyOnce(quote, stringValue(review, "excerpt"));
}

// One time evidence item with the same place and quote, together with one confirming review, is
// enough; items that do not fit are skipped rather than held against the period.
bool timeEvidenceConfirmed(const Json& period, const Json& candidate, const Json& nameRef, const QString& identity,
                           const QString& quote, const JsonList& sourceReviews)
{
    const QString courseID = stringValue(candidate, "course_id");
    for (const Json& item : documentList(period, "action_time_evidence")) {
        if (actionLocationIdentity(item) != identity || !utf8BytesEqual(stringValue(item, "excerpt"), quote))
            continue;
        for (const Json& review : sourceReviews) {
            if (reviewConfirms(review, courseID, nameRef, quote))
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<Json> namedDefinitionDateFact(const Json& candidate, const Json& definitionOccurrence,
                                            const Json& capturedBlocks, const JsonList& sourceReviews)
{
    const Json* nameRef = member(definitionOccurrence, "name_ref");
    if (!nameRef || !nameRef->is_object())
        return std::nullopt;
    const Json* block = member(capturedBlocks, stdStringValue(definitionOccurrence, "block"));
    if (!block)
        return std::nullopt;
    const QString blockText = stringValue(*block, "text");
    const QString identity = actionLocationIdentity(*nameRef);
    JsonList facts;
    for (const Json& period : documentList(candidate, "source_period_candidates")) {
        // The period must stand at the very place of the name reference; a date elsewhere in the
        // same block is ignored.
        if (!lenientBoolValue(period, "fresh") || !kDefinitionDateRoles.contains(stringValue(period, "role"))
            || actionLocationIdentity(period) != identity)
            continue;
        const std::optional<DayComponents> day = boundedComponents(period);
        const QString quote = stringValue(period, "raw_quote");
        // A period that fails a test is dropped without ending the search, so a malformed entry
        // cannot hide a proven one.
        if (!day || quote.isEmpty() || !occursExactlyOnce(quote, blockText) || !hasDirectQuote(candidate, identity, quote))
            continue;
        // 30 February and the like name no day.
        if (!QDate(int(day->year), int(day->month), int(day->day)).isValid())
            continue;
        if (!timeEvidenceConfirmed(period, candidate, *nameRef, identity, quote, sourceReviews))
            continue;
        // The role is not part of the fact, so a due period and an event period with the same
        // quote and day produce equal facts and count once.
        Json fact{{"source_binding",
                   {stdStringValue(*nameRef, "source_id"), stdStringValue(*nameRef, "version"),
                    stdStringValue(*nameRef, "evidence_id"), stdStringValue(*nameRef, "location_id")}},
                  {"time_quote", quote.toStdString()},
                  {"date_components", {day->year, day->month, day->day}}};
        if (std::find(facts.begin(), facts.end(), fact) == facts.end())
            facts.push_back(std::move(fact));
    }
    // The quote is part of the fact: "12 May" and "May 12" at one place are two facts even though
    // the day is the same, and then nothing is returned.
    if (facts.size() != 1)
        return std::nullopt;
    return facts.front();
}

} // namespace fw
