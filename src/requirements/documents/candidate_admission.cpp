/*
 * Each engine candidate is checked for authority first, then for the state of its evidence
 * sources, and only then rebuilt for display. An authority breach ends the whole pass with no
 * result, while an unusable source removes just that candidate and leaves a gap record. Rebuilding
 * works on a copy: it binds personal records again, demotes personal results, marks staleness and
 * derives the context fields anew. Gap records gather in the caller's list throughout, and the ids
 * seen so far are shared across the pass so that duplicates are caught.
 */
#include "candidate_admission.h"

#include "applicability_review.h"
#include "date_evidence_review.h"
#include "document_build_records.h"

#include "core/academic_dates.h"
#include "core/regex_search.h"

namespace fw {
namespace {

// Keys that would make a candidate look like a task; breaksAuthority tests candidates against this
// list.
const std::vector<std::string> kTaskKeys{"task_id", "due_at", "completed", "completion", "submitted"};

// An absent key does not count as false: the record has to state the denial itself.
bool presentFalse(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && lenientBool(*value) == std::optional<bool>(false);
}

Json gapFor(const char* state, const Json& candidate)
{
    return Json{{"state", state}, {"candidate_id", stdStringValue(candidate, "id")}};
}

// This test also records the id, so it must run once per candidate and before any withdrawal. A
// second candidate with the same id is a breach, as is an empty id.
bool breaksAuthority(const Json& candidate, const QSet<QString>& courses, QSet<QString>& seenIDs)
{
    const QString id = stringValue(candidate, "id");
    // Ids of candidates withdrawn later in the pass still count as seen.
    if (id.isEmpty() || seenIDs.contains(id))
        return true;
    seenIDs.insert(id);
    return !courses.contains(stringValue(candidate, "course_id"))
        || stringValue(candidate, "verification_state") != QLatin1String("NEEDS_CONFIRMATION")
        || !presentFalse(candidate, "mandatory") || !lacksAllKeys(kTaskKeys, candidate)
        || dictionaryArrayValue(candidate, "evidence").empty();
}

// The excerpt must state the record's state and name its object code as a
// whole code (followed by a full stop, white space or the end).
bool excerptStatesRecord(const QString& state, const QString& excerpt, const QString& objectCode)
{
    // Any state other than registered gets the waiver pattern, so the caller must already have
    // limited the state to the two accepted ones.
    const QString statePattern = state == QLatin1String("SOURCE_REPORTED_REGISTERED")
        ? QStringLiteral("(?i)\\b(?:Group declaration|Registration)(?: status)?:\\s*registered\\b")
        : QStringLiteral("(?i)\\bwaiver:\\s*approved\\b");
    // The object code is escaped, so punctuation in it is matched literally. For the code "AB1",
    // the text "Object code: AB12" does not match, because a digit follows.
    const QString codePattern = QStringLiteral("(?i)\\b(?:Declaration|Requirement|Object) code:\\s*")
        + regexEscapedLiteral(objectCode) + QStringLiteral("(?=[.\\s]|$)");
    return matchesPattern(statePattern, excerpt) && matchesPattern(codePattern, excerpt);
}

// The record is tied to the profile's user, the candidate's course, an object code quoted in the
// candidate's own evidence and exactly one captured block. Failing one of these gives no record,
// and the caller turns that into a gap.
std::optional<Json> boundPersonalRecord(const Json& record, const Json& candidate, const CandidateAdmissionInputs& inputs)
{
    const JsonList blocks = personalPlatformRowsForCitation(inputs.blocks, inputs.profile, candidate, record);
    const QString state = stringValue(record, "state");
    const QString objectCode = stringValue(record, "object_code");
    // The order matters: the state is limited before excerptStatesRecord chooses its pattern, and
    // the single-block test is what allows blocks.front() further down.
    const bool accepted = blocks.size() == 1 && presentFalse(record, "formal_task_permission")
        && presentFalse(record, "completion_permission")
        && (state == QLatin1String("SOURCE_REPORTED_REGISTERED")
            || state == QLatin1String("SOURCE_REPORTED_APPROVED_WAIVER"))
        && !objectCode.isEmpty() && stringValue(record, "subject_id") == stringValue(inputs.profile, "user")
        && stringValue(record, "course_id") == stringValue(candidate, "course_id")
        && hasNameCitationQuotingName(dictionaryArrayValue(candidate, "evidence"), objectCode)
        && excerptStatesRecord(state, stringValue(record, "excerpt"), objectCode);
    if (!accepted)
        return std::nullopt;
    Json copy = record;
    const Json* fresh = member(blocks.front(), "fresh");
    // Freshness comes from the captured block and replaces whatever the record said. A missing or
    // non-boolean value counts as not fresh.
    copy["fresh"] = fresh && fresh->is_boolean() && fresh->get<bool>();
    return copy;
}

// Personal results the app cannot verify at this reload are demoted.
void demoteUnverifiablePersonalResult(Json& candidate)
{
    Json applicability = objectValue(candidate, "applicability");
    const QString reason = stringValue(applicability, "reason");
    if (reason != QLatin1String("APPROVED_OBJECT_EXEMPTION_AT_OBSERVATION")
        && reason != QLatin1String("EXACT_REGISTERED_OBJECT_AND_CONFIRMED_PERSONAL_MEMBERSHIP"))
        return;
    applicability["state"] = "UNKNOWN";
    applicability["reason"] = "PERSONAL_RESULT_NOT_CURRENTLY_VERIFIED";
    candidate["applicability"] = std::move(applicability);
}

// The steps depend on their order. Personal records are bound and old results demoted before the
// applicability review, and the date, interpretation and revision contexts are then derived from
// the candidate as it stands after that review.
Json admitted(Json candidate, bool stale, const CandidateAdmissionInputs& inputs, JsonList& gaps)
{
    candidate.erase("source_revision_context");

    JsonList records;
    for (const Json& record : dictionaryArrayValue(candidate, "personal_record_context")) {
        if (auto bound = boundPersonalRecord(record, candidate, inputs))
            records.push_back(std::move(*bound));
        else
            gaps.push_back(gapFor("PERSONAL_RECORD_BINDING_UNVERIFIED", candidate));
    }
    // The bound records replace the whole list, so unbound ones disappear from the candidate and
    // survive only as gaps. The list is written even when it is empty.
    candidate["personal_record_context"] = records;
    candidate.erase("personal_disposition");

    demoteUnverifiablePersonalResult(candidate);

    // A stale candidate stays in the result with its last known content, but its action support
    // and current applicability are switched off.
    if (stale) {
        candidate["source_gap"] = true;
        candidate["source_stale"] = true;
        candidate["action_supported"] = false;
        candidate["applicability_current"] = false;
        gaps.push_back(gapFor("SOURCE_STALE_KEEP_LAST_KNOWN", candidate));
    }
    // The engine output carries the student and context the review compares.
    if (member(candidate, "semantic_relations"))
        candidate = reviewCandidateApplicability(candidate, inputs.document, inputs.blocks, inputs.referenceTime);

    // The old value is removed first because the new one is written only when there is something
    // to write; otherwise an outdated review would remain. The two contexts below follow the same
    // rule, the revision context having been erased at the start.
    candidate.erase("date_evidence_review");
    if (JsonList review = reviewSourcePeriodCandidates(candidate, inputs.blocks); !review.empty())
        candidate["date_evidence_review"] = std::move(review);
    candidate.erase("pending_interpretation_context");
    if (JsonList pending = pendingInterpretationContext(inputs.document, candidate, inputs.blocks); !pending.empty())
        candidate["pending_interpretation_context"] = std::move(pending);
    if (JsonList revisions = supersededPeriodEntries(inputs.scheduleEntries, candidate); !revisions.empty())
        candidate["source_revision_context"] = std::move(revisions);
    return candidate;
}

} // namespace

// When this returns nothing, gaps may already hold records from candidates handled before the
// breach.
std::optional<JsonList> admitRequirementCandidates(const JsonList& candidates, const CandidateAdmissionInputs& inputs,
                                                   JsonList& gaps)
{
    JsonList result;
    QSet<QString> seenIDs;
    for (const Json& candidate : candidates) {
        if (breaksAuthority(candidate, inputs.courses, seenIDs))
            return std::nullopt;
        // The flag starts afresh for each candidate and is only ever raised by the evidence check,
        // so one stale source marks the candidate even if its others are fresh.
        bool stale = false;
        bool usable = true;
        for (const Json& evidence : dictionaryArrayValue(candidate, "evidence")) {
            if (!isEvidenceSourceUsable(evidence, inputs.sourceHealth, candidate, inputs.referenceTime, stale)) {
                usable = false;
                break;
            }
        }
        if (!usable) {
            gaps.push_back(gapFor("SOURCE_STALE_OR_CHANGED", candidate));
            continue;
        }
        result.push_back(admitted(candidate, stale, inputs, gaps));
    }
    return result;
}

// Unknown source, changed version, unreadable read time and out-of-range threshold each refuse the
// evidence outright. Age alone never does; it only raises the flag.
bool isEvidenceSourceUsable(const Json& evidence, const SourceHealthIndex& sourceHealth, const Json& candidate,
                            const QDateTime& referenceTime, bool& stale)
{
    const auto found = sourceHealth.constFind(stringValue(evidence, "source_id"));
    if (found == sourceHealth.constEnd())
        return false;
    const Json& health = found.value();
    if (stringValue(evidence, "version") != stringValue(health, "content_version"))
        return false;
    const auto last = parseDate(stringValue(health, "last_successful_at"));
    if (!last)
        return false;
    // The threshold must lie above zero and at most at the limit: 604800 is accepted, 604801
    // refuses the evidence.
    const auto threshold = strictNumberValue(health, "freshness_threshold_seconds");
    if (!threshold || *threshold <= 0 || *threshold > kLongestSourceFreshnessSeconds)
        return false;
    // A source whose last read brought no content supports only a candidate
    // that already declares a source gap.
    if (stringValue(health, "read_status") != QLatin1String("SUCCESS_WITH_CONTENT")) {
        // This returns before the age test, so the stale flag is left as it was.
        const Json* gap = member(candidate, "source_gap");
        return gap && gap->is_boolean() && gap->get<bool>();
    }
    // A read dated after the reference time cannot be given an age, so the evidence is refused.
    if (referenceTime < *last)
        return false;
    const Json* fresh = member(health, "fresh");
    // Milliseconds, so half a second past the threshold is past it.
    const double ageSeconds = static_cast<double>(last->msecsTo(referenceTime)) / 1000.0;
    // Either sign is enough: the source not being marked fresh, or its age. With a threshold of
    // 3600, an age of exactly 3600 passes and 3600.5 is stale.
    if (!(fresh && fresh->is_boolean() && fresh->get<bool>()) || ageSeconds > *threshold)
        stale = true;
    return true;
}

} // namespace fw
