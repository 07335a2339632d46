/*
 * Selects, looks up, marks and compares JSON records by exact field rules, without changing any
 * input. The list functions return new lists in input order, except the lookup by ids, which
 * follows the ids. Three functions share one test of whether a candidate's evidence cites a
 * source, so choosing, excluding and marking candidates cannot drift apart. Nothing is kept
 * between calls, so they may be called in any order.
 */
#include "document_build_records.h"

#include "core/json_equality.h"
#include "core/regex_search.h"
#include "evidence_row_filters.h"
#include "period_records.h"
#include "requirements/analysis/text_comparisons.h"
#include "core/list_filter.h"

#include <QSet>
#include <algorithm>

namespace fw {

namespace {

// The two keys are given separately because the same fact can have different names on each side,
// such as `source_version` in a row and `version` in a citation.
bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return textsEqual(stringValue(left, leftKey), stringValue(right, rightKey));
}

bool citesSource(const Json& candidate, const QString& sourceID)
{
    const JsonList citations = dictionaryArrayValue(candidate, "evidence");
    return std::any_of(citations.begin(), citations.end(),
                       [&](const Json& citation) { return textsEqual(stringValue(citation, "source_id"), sourceID); });
}

} // namespace

// A row must pass all eight comparisons. The owner comes from the context, the course from the
// candidate and the remaining values from the citation, so a row of another user or course is
// dropped even when its quote and location are identical.
JsonList personalPlatformRowsForCitation(const JsonList& rows, const Json& context, const Json& candidate,
                                         const Json& citation)
{
    JsonList kept;
    for (const Json& row : rows)
        if (stdStringValue(row, "source_type") == kPersonalPlatformRecord && sameText(row, "subject_id", context, "user")
            && sameText(row, "course_id", candidate, "course_id") && sameText(row, "source_id", citation, "source_id")
            && sameText(row, "evidence_id", citation, "evidence_id") && sameText(row, "location_id", citation, "location_id")
            && sameText(row, "source_version", citation, "version") && sameText(row, "excerpt", citation, "excerpt"))
            kept.push_back(row);
    return kept;
}

// The qualification alone is not enough: the entry must also carry a list of supersession
// documents that can be read and is not empty. An entry without that proof is left out.
JsonList supersededPeriodEntries(const JsonList& entries, const Json& candidate)
{
    JsonList kept;
    for (const Json& entry : entries) {
        const Json* evidence = member(entry, "supersession_evidence");
        const auto documents = evidence ? lenientDocumentList(*evidence) : std::nullopt;
        if (sameText(entry, "candidate_id", candidate, "candidate_id")
            && stringValue(entry, "qualification") == QLatin1String("SUPERSEDED_SOURCE_PERIOD") && documents
            && !documents->empty())
            kept.push_back(entry);
    }
    return kept;
}

bool hasNameCitationQuotingName(const JsonList& citations, const QString& name)
{
    // Lookarounds are used instead of `\b`, which after a closing bracket would demand a word
    // character next. The name is escaped so that its brackets and dots are literal. For example,
    // "Lab 1" is found in "Lab 1: Optics" but not in "Lab 12", where the "2" is a word character.
    const QString pattern = QStringLiteral("(?<!\\w)") + regexEscapedLiteral(name) + QStringLiteral("(?!\\w)");
    return std::any_of(citations.begin(), citations.end(), [&](const Json& citation) {
        return stringValue(citation, "field") == QLatin1String("name")
               && matchesPattern(pattern, stringValue(citation, "excerpt"));
    });
}

// With an empty key list this is true, since no key is found.
bool lacksAllKeys(const std::vector<std::string>& keys, const Json& record)
{
    return std::none_of(keys.begin(), keys.end(), [&](const std::string& key) { return member(record, key) != nullptr; });
}

JsonList candidatesCitingSource(const JsonList& candidates, const QString& sourceID)
{
    return elementsWhere(candidates, [&](const Json& candidate) { return citesSource(candidate, sourceID); });
}

// A candidate with an empty evidence list cites nothing and so is kept here.
JsonList itemsWithoutSourceEvidence(const JsonList& candidates, const QString& sourceID)
{
    return elementsWhere(candidates, [&](const Json& candidate) { return !citesSource(candidate, sourceID); });
}

// The result has the same length and order as the input. Candidates that do not cite the source
// are copied as they are, so the result can replace the whole list.
JsonList markCandidatesCitingSource(const JsonList& candidates, const QString& sourceID)
{
    JsonList marked;
    marked.reserve(candidates.size());
    for (const Json& candidate : candidates) {
        Json copy = candidate;
        if (citesSource(candidate, sourceID)) {
            copy["source_gap"] = true;
            copy["action_supported"] = false;
            copy["applicability_current"] = false;
        }
        marked.push_back(std::move(copy));
    }
    return marked;
}

// Gives one pair per key in key order, with null for a missing key, so projections made with the
// same keys line up pair by pair.
std::vector<std::pair<std::string, Json>> bindingFieldProjection(const std::vector<std::string>& keys,
                                                                 const Json& record)
{
    std::vector<std::pair<std::string, Json>> pairs;
    pairs.reserve(keys.size());
    for (const std::string& key : keys) {
        const Json* value = member(record, key);
        pairs.emplace_back(key, value ? *value : Json(nullptr));
    }
    return pairs;
}

bool allKeysHoldText(const std::vector<std::string>& keys, const Json& record)
{
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& key) {
        // The type is tested before the text is taken, because `get_ref` throws on a value of
        // another type. A text of blanks only still passes, as nothing is trimmed.
        const Json* value = member(record, key);
        return value && value->is_string() && !value->get_ref<const std::string&>().empty();
    });
}

// The order follows the ids, not the records. An id without a record is skipped, so the result can
// be shorter than the list of ids, and a repeated id yields its record again.
JsonList recordsForIDs(const QStringList& ids, const JsonList& records)
{
    JsonList found;
    for (const QString& id : ids)
        if (const auto record = firstRecordWithValue(records, "id", id))
            found.push_back(*record);
    return found;
}

std::optional<Json> firstRecordWithInputBinding(const JsonList& records, const Json& binding)
{
    for (const Json& record : records)
        if (jsonValuesEqual(objectValue(record, "input_binding"), binding))
            return record;
    return std::nullopt;
}

bool hasRecordForPair(const JsonList& pairRecords, const QStringList& ids)
{
    // Sets make the order of the pair irrelevant: ids "b", "a" match a record with left "a" and
    // right "b". Repeated ids collapse, so "a", "a" matches only a record with "a" on both sides,
    // and three different ids match nothing.
    const QSet<QString> wanted(ids.begin(), ids.end());
    return std::any_of(pairRecords.begin(), pairRecords.end(), [&](const Json& record) {
        return QSet<QString>{stringValue(record, "left_id"), stringValue(record, "right_id")} == wanted;
    });
}

} // namespace fw
