/*
 * Tests and filters lists of JSON records for the relation and review checks, reading each record
 * by key through the evidence primitives. The two local helpers compare a key with a fixed text,
 * and the tests for direct evidence build on them. Every function works from its arguments alone
 * and keeps no state, so calls can come in any order. Existence tests stop at the first hit and
 * all-tests at the first failure, while the filters return new lists and leave their input
 * unchanged.
 */
#include "captured_relation_predicates.h"

#include "evidence_primitives.h"

namespace fw {
namespace {

bool is(const Json& document, std::string_view key, const char* text)
{
    return stringValue(document, key) == QLatin1String(text);
}

// Both keys must match: an entry for the right field with any other relation type does not count
// as direct.
bool isDirect(const Json& entry, const char* field)
{
    return is(entry, "field", field) && is(entry, "relation_type", "DIRECT");
}

} // namespace

// Duplicates are kept, so a caller can tell one matching link from several by the size of the
// result.
JsonList matchingVisibleLinks(const JsonList& links, const QString& text, const QString& target)
{
    JsonList kept;
    for (const Json& link : links) {
        // Only the boolean true hides a target; "true" as text does not.
        if (stringValue(link, "text") == text && stringValue(link, "href") == target
            && !strictBoolValue(member(link, "href_redacted")))
            kept.push_back(link);
    }
    return kept;
}

JsonList activeRecordsWithRole(const JsonList& records, const QString& role)
{
    JsonList kept;
    for (const Json& record : records) {
        if (stringValue(record, "role") == role && is(record, "state", "ACTIVE"))
            kept.push_back(record);
    }
    return kept;
}

// Compares across the lists and not within one: {1, 2} against {1} is true because 2 differs from
// 1, but {1, 2} against an empty list is false.
bool hasDifferingValues(const JsonList& first, const JsonList& second)
{
    for (const Json& left : first) {
        for (const Json& right : second) {
            if (jsonValuesDiffer(left, right))
                return true;
        }
    }
    return false;
}

bool sharesActionReference(const JsonList& references, const Json& actionRecord)
{
    for (const Json& reference : references) {
        for (const Json& listed : dictionaryArrayValue(actionRecord, "action_refs")) {
            // Whole-document equality, so a reference that carries one extra key does not match.
            if (listed == reference)
                return true;
        }
    }
    return false;
}

bool hasDirectRequirementEvidence(const JsonList& entries)
{
    for (const Json& entry : entries) {
        if (isDirect(entry, "requirement"))
            return true;
    }
    return false;
}

// The location must come from actionLocationIdentity as well, since it is compared with that
// function's result for each entry.
bool hasDirectRequirementAtActionLocation(const JsonList& entries, const QString& actionLocation)
{
    for (const Json& entry : entries) {
        if (isDirect(entry, "requirement") && actionLocationIdentity(entry) == actionLocation)
            return true;
    }
    return false;
}

bool hasNameEvidenceWithExcerpt(const JsonList& entries, const QString& excerpt)
{
    for (const Json& entry : entries) {
        if (is(entry, "field", "name") && stringValue(entry, "excerpt") == excerpt)
            return true;
    }
    return false;
}

bool hasSourceEntryForLink(const JsonList& sources, const QString& s, const Json& link)
{
    const QString href = stringValue(link, "href");
    for (const Json& source : sources) {
        if (stringValue(source, "s") == s && stringValue(source, "url") == href)
            return true;
    }
    return false;
}

bool hasRecordWithValues(const JsonList& records, const QString& firstValue, const QString& secondValue,
                         std::string_view firstKey, std::string_view secondKey)
{
    for (const Json& record : records) {
        if (stringValue(record, firstKey) == firstValue && stringValue(record, secondKey) == secondValue)
            return true;
    }
    return false;
}

JsonList allEvidenceEntries(const JsonList& records)
{
    JsonList entries;
    for (const Json& record : records) {
        // The records are const, so the moves take entries out of the list returned here and leave
        // the records intact.
        for (Json& entry : dictionaryArrayValue(record, "evidence"))
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool agreeOnKeys(const std::vector<std::string>& keys, const Json& left, const Json& right)
{
    for (const std::string& key : keys) {
        if (stringValue(left, key) != stringValue(right, key))
            return false;
    }
    return true;
}

// An identifier without a record fails the whole test, as does a record whose proof list cannot be
// read as texts.
bool allProofsInclude(const QStringList& identifiers, const std::map<QString, Json>& recordsByID, const QString& proof)
{
    for (const QString& identifier : identifiers) {
        const auto record = recordsByID.find(identifier);
        if (record == recordsByID.end())
            return false;
        const auto proofs = stringArrayValue(record->second, "proof");
        if (!proofs || !proofs->contains(proof))
            return false;
    }
    return true;
}

bool allDirectNameEvidence(const JsonList& entries)
{
    for (const Json& entry : entries) {
        if (!isDirect(entry, "name"))
            return false;
    }
    return true;
}

bool allUnsupportedCourseEvents(const JsonList& candidates)
{
    for (const Json& candidate : candidates) {
        // The type test has to run before get<bool>(), which throws on a value that is not
        // boolean.
        const Json* supported = member(candidate, "action_supported");
        // Only an explicit boolean false counts as "not supported".
        if (!is(candidate, "kind_candidate", "COURSE_EVENT") || !supported || !supported->is_boolean()
            || supported->get<bool>())
            return false;
    }
    return true;
}

// Every entry must be direct name evidence and also pass the whole-word test between the name and
// its excerpt; one entry that misses either makes the result false.
bool allNameEvidenceNaming(const JsonList& entries, const QString& name)
{
    for (const Json& entry : entries) {
        if (!isDirect(entry, "name") || !containsWholeWord(name, stringValue(entry, "excerpt")))
            return false;
    }
    return true;
}

} // namespace fw
