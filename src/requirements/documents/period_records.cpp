/*
 * Selects and looks up period, citation and evidence records by their fields, dates and wording.
 * The list filters share one helper that copies the passing records in their original order, so
 * callers get copies and the input stays as it was. Ids are compared through textEquals, while
 * state and role names need exact equality. The functions keep no state between calls; where
 * wording decides, they rely on a regex search that must have run to completion.
 */
#include "period_records.h"

#include "core/regex_search.h"
#include "evidence_binding.h"
#include "local_date_components.h"
#include "text_comparison.h"

#include <algorithm>

namespace fw {

namespace {

bool carries(const Json& record, std::string_view key)
{
    return member(record, key) != nullptr;
}

// The two sides take separate keys because a row's "source_version" is matched against a
// citation's "version".
bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return textEquals(stringValue(left, leftKey), stringValue(right, rightKey));
}

template <typename Test>
JsonList kept(const JsonList& records, Test test)
{
    JsonList result;
    for (const Json& record : records)
        if (test(record))
            result.push_back(record);
    return result;
}

// True only when the search completed and found a match.
bool found(const QString& pattern, const QString& text)
{
    const RegexSearch search = regexSearch(pattern, text);
    return search.complete() && !search.matches.empty();
}

// With the current contract required, a period of the right role must also be unconfirmed current,
// active and fresh; without it, the role alone decides.
JsonList creditCutoffPeriods(const JsonList& periods, const char* role, bool requireCurrentContract)
{
    return kept(periods, [&](const Json& period) {
        if (stringValue(period, "role") != QLatin1String(role))
            return false;
        return !requireCurrentContract
               || (stringValue(period, "qualification") == QLatin1String("UNCONFIRMED_CURRENT")
                   && stringValue(period, "semantic_state") == QLatin1String("ACTIVE") && lenientBoolValue(period, "fresh"));
    });
}

bool isOneOf(const QString& text, std::initializer_list<const char*> values)
{
    return std::any_of(values.begin(), values.end(), [&](const char* value) { return text == QLatin1String(value); });
}

} // namespace

// The version is part of the match, so a row from another version of the same evidence is not
// taken as the cited one.
JsonList citationRowsInCourse(const JsonList& rows, const Json& citation, const Json& candidate)
{
    return kept(rows, [&](const Json& row) {
        return sameText(row, "evidence_id", citation, "evidence_id") && sameText(row, "location_id", citation, "location_id")
               && sameText(row, "source_version", citation, "version") && sameText(row, "course_id", candidate, "course_id");
    });
}

// Wider than the course lookup: location and course are ignored, so it returns every row of the
// cited evidence version.
JsonList citationVersionRows(const JsonList& rows, const Json& citation)
{
    return kept(rows, [&](const Json& row) {
        return sameText(row, "evidence_id", citation, "evidence_id") && sameText(row, "source_version", citation, "version");
    });
}

JsonList freshContractRecordsOfCandidate(const JsonList& records, const Json& reference)
{
    return kept(records, [&](const Json& record) {
        return sameText(record, "candidate_id", reference, "candidate_id") && lenientBoolValue(record, "fresh")
               && carries(record, "semantic_contract");
    });
}

// The first element of the reference key is the role, so only periods of that role are compared.
// An empty key gives an empty role here instead of an out-of-range access.
JsonList otherUnconfirmedLocalDatePeriods(const JsonList& periods, const QStringList& referenceKey)
{
    return kept(periods, [&](const Json& period) {
        if (stringValue(period, "qualification") != QLatin1String("UNCONFIRMED_CURRENT")
            || stringValue(period, "role") != referenceKey.value(0))
            return false;
        // A period without date components is left out, not counted as having a different date.
        const auto components = localDateComponents(period);
        return components && *components != referenceKey;
    });
}

// Candidate and evidence must both agree, so an exclusion stated in other evidence for the same
// candidate is not returned.
JsonList excludedOccurrencesOf(const JsonList& periods, const Json& reference)
{
    return kept(periods, [&](const Json& period) {
        return sameText(period, "candidate_id", reference, "candidate_id")
               && sameText(period, "evidence_id", reference, "evidence_id")
               && stringValue(period, "period_relation") == QLatin1String("EXCLUDED_OCCURRENCE");
    });
}

// Periods that yield no date are skipped, so the result can be shorter than the input and its
// positions need not line up with it.
QList<QDateTime> periodDates(const JsonList& periods, const QTimeZone& calendarZone)
{
    QList<QDateTime> dates;
    for (const Json& period : periods)
        if (const auto date = componentsDate(period, calendarZone))
            dates.append(*date);
    return dates;
}

JsonList fullCreditCutoffPeriods(const JsonList& periods, bool requireCurrentContract)
{
    return creditCutoffPeriods(periods, "FULL_CREDIT_CUTOFF", requireCurrentContract);
}

JsonList reducedCreditCutoffPeriods(const JsonList& periods, bool requireCurrentContract)
{
    return creditCutoffPeriods(periods, "REDUCED_CREDIT_CUTOFF", requireCurrentContract);
}

bool hasSemanticContract(const JsonList& records)
{
    return std::any_of(records.begin(), records.end(), [](const Json& record) { return carries(record, "semantic_contract"); });
}

// One such record is enough; an empty list has none.
bool hasUnsettledQualification(const JsonList& records)
{
    return std::any_of(records.begin(), records.end(), [](const Json& record) {
        return isOneOf(stringValue(record, "qualification"), {"CANCELED_SOURCE_PERIOD", "SUPERSEDED_SOURCE_PERIOD",
                                                              "CONFLICTED", "NEEDS_REVIEW_PENDING_INTERPRETATION"});
    });
}

// Gives one key per row in row order, duplicates included. rowsWithEvidenceKeyIn builds its keys
// from the same three fields in the same order, so the two must change together.
QList<QStringList> evidenceRowKeys(const JsonList& rows)
{
    QList<QStringList> keys;
    for (const Json& row : rows)
        keys.append(stringValues(row, {"evidence_id", "location_id", "excerpt"}));
    return keys;
}

JsonList rowsWithEvidenceKeyIn(const JsonList& rows, const QList<QStringList>& keys)
{
    return kept(rows, [&](const Json& row) { return keys.contains(stringValues(row, {"evidence_id", "location_id", "excerpt"})); });
}

// The excerpt needs both a reduction word and a time word: "10% penalty until May 3" passes, "a
// penalty applies" does not. Whole words are required, so "penalties" does not count.
JsonList reducedCreditStatementRows(const JsonList& rows)
{
    return kept(rows, [](const Json& row) {
        const QString excerpt = stringValue(row, "excerpt");
        return found(QStringLiteral(R"((?i)\b(?:reduced\s+credit|deduction|penalty)\b)"), excerpt)
               && found(QStringLiteral(R"((?i)\b(?:after|until|through|no\s+later\s+than)\b)"), excerpt);
    });
}

// Only these wordings mark a boundary as inclusive; a plain "until May 3" is not enough.
JsonList inclusiveBoundaryRows(const JsonList& rows)
{
    return kept(rows, [](const Json& row) {
        return found(QStringLiteral(R"((?i)\b(?:no\s+later\s+than|up\s+to\s+and\s+including|inclusive)\b)"),
                     stringValue(row, "excerpt"));
    });
}

// The role and strength fields are not enough by themselves: the period also needs strength
// evidence that binds to the blocks, and a qualification outside the excluded ones.
JsonList explicitFinalCutoffPeriods(const JsonList& periods, const Json& bindingContext, const JsonList& blocks)
{
    return kept(periods, [&](const Json& period) {
        const JsonList strengthEvidence = dictionaryArrayValue(period, "deadline_strength_evidence");
        return carries(period, "semantic_contract") && bindEvidenceCitations(strengthEvidence, bindingContext, blocks)
               && isOneOf(stringValue(period, "role"), {"FINAL_DEADLINE", "SOURCE_CLOSE_DATE"})
               && stringValue(period, "deadline_strength") == QLatin1String("EXPLICIT_FINAL_CUTOFF")
               && !strengthEvidence.empty()
               && !isOneOf(stringValue(period, "qualification"),
                           {"CANCELED_SOURCE_PERIOD", "SUPERSEDED_SOURCE_PERIOD", "CONFLICTED",
                            "NEEDS_REVIEW_PENDING_INTERPRETATION", "TENTATIVE", "NEEDS_CONFIRMATION"});
    });
}

// Works by exclusion for qualification and relation, so a period with neither field passes if its
// role is listed; the role itself must be one of the four.
JsonList alternativeEventPeriods(const JsonList& periods)
{
    return kept(periods, [](const Json& period) {
        return !isOneOf(stringValue(period, "qualification"), {"SUPERSEDED_SOURCE_PERIOD", "REPLACEMENT_SOURCE_PERIOD"})
               && isOneOf(stringValue(period, "role"),
                          {"SOURCE_EVENT_DATE", "SOURCE_EVENT_INTERVAL", "SOURCE_DUE_DATE", "FINAL_DEADLINE"})
               && !isOneOf(stringValue(period, "period_relation"),
                           {"SOURCE_RECURRENCE", "SOURCE_RECURRENCE_OCCURRENCE", "EXCLUDED_OCCURRENCE"});
    });
}

// Returns a copy of the first match in list order; later records with the same value are not seen.
std::optional<Json> firstRecordWithValue(const JsonList& records, std::string_view key, const QString& value)
{
    for (const Json& record : records)
        if (textEquals(stringValue(record, key), value))
            return record;
    return std::nullopt;
}

// The index points into the second list, and only its candidate id is used to search the first. An
// index out of range gives no record.
std::optional<Json> recordOfSameCandidate(const JsonList& records, const JsonList& other, qsizetype index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= other.size())
        return std::nullopt;
    return firstRecordWithValue(records, "candidate_id", stringValue(other[static_cast<std::size_t>(index)], "candidate_id"));
}

// One citation with one matching row is enough. The wording is read from the whole row, not just
// from the cited excerpt.
bool citesStatedReplacement(const JsonList& citations, const JsonList& rows)
{
    for (const Json& citation : citations) {
        if (!isOneOf(stringValue(citation, "field"), {"date", "original_date", "date_type"}))
            continue;
        const QString excerpt = stringValue(citation, "excerpt");
        // Every text contains the empty text, so an empty excerpt would match any row of the cited
        // location.
        if (excerpt.isEmpty())
            continue;
        for (const Json& row : rows) {
            const QString rowText = stringValue(row, "excerpt");
            if (!sameText(row, "evidence_id", citation, "evidence_id") || !sameText(row, "location_id", citation, "location_id")
                || !sameText(row, "source_version", citation, "version") || !rowText.contains(excerpt))
                continue;
            if (!found(QStringLiteral(R"((?i)\b(?:replaces?|moved from|no longer applies)\b)"), rowText))
                continue;
            // The denial must be searched to the end: a search that runs out
            // of time is taken as a denial.
            const RegexSearch denial =
                regexSearch(QStringLiteral(R"((?i)\b(?:does not|doesn't|not)\s+(?:state that it )?replace)"), rowText);
            // "This does not replace the March 3 date" passes the first pattern through the word
            // "replace" and is turned down here. Only this row is passed over; another row or
            // citation can still state the replacement.
            if (!denial.complete() || !denial.matches.empty())
                continue;
            return true;
        }
    }
    return false;
}

} // namespace fw
