/*
 * These functions select course records by exact agreement of their identifying texts and quoted
 * wording, and a record that cannot be matched is left out instead of causing an error. Three
 * entry points stand side by side: one picks the periods that agree with a time binding, one
 * decides again whether an all-teams requirement applies, and one lists the checkpoints whose
 * pending segments touch a candidate's quotes. The last two narrow their input through the smaller
 * selections defined here. No state is shared; inputs are read only, and results are new lists in
 * input order.
 */
#include "binding_and_membership_records.h"

#include "core/regex_search.h"
#include "text_comparison.h"

#include <QSet>
#include <algorithm>

namespace fw {

namespace {

// An absent or non-text value reads as empty text, so two records that both lack the field agree
// on it. Callers that need a real value must test for emptiness themselves.
bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return textEquals(stringValue(left, leftKey), stringValue(right, rightKey));
}

bool sameEvidenceItem(const Json& left, const Json& right)
{
    return sameText(left, "evidence_id", right, "evidence_id") && sameText(left, "location_id", right, "location_id")
           && sameText(left, "excerpt", right, "excerpt");
}

// A search that did not run to completion counts as not found, even if it had already collected
// matches.
bool foundCompletely(const QString& pattern, const QString& text)
{
    const RegexSearch search = regexSearch(pattern, text);
    return search.complete() && !search.matches.empty();
}

} // namespace

// Every agreeing period is returned, so a caller that needs exactly one must check the size. The
// field names differ between the two sides: the period's state is held against semantic_state and
// its role against role_candidate.
JsonList periodsOfTimeBinding(const JsonList& periods, const QString& localDate, const Json& bindingRecord,
                              const QString& timeBinding)
{
    const JsonList bindingEvidence = dictionaryArrayValue(bindingRecord, "binding_evidence");
    JsonList kept;
    for (const Json& period : periods) {
        if (!textEquals(stringValue(period, "local_date"), localDate) || !sameText(period, "action_key", bindingRecord, "action_key")
            || !textEquals(stringValue(period, "time_binding"), timeBinding)
            || !sameText(period, "state", bindingRecord, "semantic_state")
            || !sameText(period, "role", bindingRecord, "role_candidate"))
            continue;
        // Each item in the period's three evidence lists needs a partner in the binding evidence
        // with the same evidence, location and excerpt. One item without a partner drops the
        // period, while a period with no items at all stays.
        bool allPartnered = true;
        for (const char* key : {"evidence", "object_evidence", "action_time_evidence"})
            for (const Json& item : dictionaryArrayValue(period, key))
                allPartnered = allPartnered
                               && std::any_of(bindingEvidence.begin(), bindingEvidence.end(),
                                              [&](const Json& partner) { return sameEvidenceItem(item, partner); });
        if (allPartnered)
            kept.push_back(period);
    }
    return kept;
}

// The pattern is anchored at both ends, so the excerpt must be the scope phrase and nothing more:
// "All registered teams" passes, "All registered teams must present" does not. Letter case is
// ignored.
JsonList allRegisteredTeamsScopeCitations(const JsonList& citations, const JsonList& evidenceRows,
                                          const Json& candidate)
{
    JsonList kept;
    for (const Json& citation : citations) {
        const QString excerpt = stringValue(citation, "excerpt");
        if (stringValue(citation, "field") != QLatin1String("scope")
            || stringValue(citation, "relation_type") != QLatin1String("DIRECT") || excerpt.isEmpty()
            || !foundCompletely(QStringLiteral(R"((?i)^(?:every|each|all) registered teams?$)"), excerpt))
            continue;
        // The citation must also be found in a fresh row of the candidate's course. The row calls
        // its version source_version where the citation says version, and the row's excerpt may be
        // longer than the quoted phrase.
        const bool backed = std::any_of(evidenceRows.begin(), evidenceRows.end(), [&](const Json& row) {
            return sameText(row, "course_id", candidate, "course_id") && sameText(row, "source_id", citation, "source_id")
                   && sameText(row, "source_version", citation, "version")
                   && sameText(row, "evidence_id", citation, "evidence_id")
                   && sameText(row, "location_id", citation, "location_id")
                   && stringValue(row, "excerpt").contains(excerpt) && lenientBoolValue(row, "fresh");
        });
        if (backed)
            kept.push_back(citation);
    }
    return kept;
}

JsonList fulfilledObservationRecords(const JsonList& candidates, const Json& candidate)
{
    JsonList kept;
    for (const Json& record : candidates)
        if (sameText(record, "course_id", candidate, "course_id")
            && stringValue(objectValue(record, "personal_disposition"), "state") == QLatin1String("FULFILLED_AT_OBSERVATION"))
            kept.push_back(record);
    return kept;
}

// The outcome rests on two proofs: a backed scope citation and exactly one observed group. With
// both, the candidate becomes APPLIES; without them, an earlier all-teams claim falls back to
// UNKNOWN, and a candidate that was merely UNKNOWN keeps its applicability. The result has one
// entry per candidate, in the same order.
JsonList confirmGroupMembershipApplicability(const JsonList& candidates, const JsonList& evidenceRows,
                                             const JsonList& membershipCandidates)
{
    JsonList result;
    result.reserve(candidates.size());
    for (const Json& candidate : candidates) {
        Json applicability = objectValue(candidate, "applicability");
        const bool claimsAllTeams =
            stringValue(applicability, "reason") == QLatin1String("ALL_REGISTERED_TEAMS_AND_CONFIRMED_COURSE_MEMBERSHIP");
        // Only an UNKNOWN candidate or one already carrying the all-teams claim is decided here.
        // Those with semantic_relations pass through untouched, as do those with a source gap.
        if (member(candidate, "semantic_relations")
            || (stringValue(applicability, "state") != QLatin1String("UNKNOWN") && !claimsAllTeams)
            || lenientBoolValue(candidate, "source_gap") || !candidate.is_object()) {
            result.push_back(candidate);
            continue;
        }
        const JsonList scope =
            allRegisteredTeamsScopeCitations(dictionaryArrayValue(candidate, "evidence"), evidenceRows, candidate);
        Json observations = Json::array();
        QSet<QString> groups;
        for (const Json& record : fulfilledObservationRecords(membershipCandidates, candidate)) {
            const Json* disposition = member(record, "personal_disposition");
            const Json* observation = disposition ? member(*disposition, "observation") : nullptr;
            if (!observation || !observation->is_object() || !lenientBoolValue(*observation, "fresh"))
                continue;
            // Each fresh observation is kept as evidence, including one whose excerpt names no
            // group.
            observations.push_back(*observation);
            const QString excerpt = stringValue(*observation, "excerpt");
            const RegexSearch search =
                regexSearch(QStringLiteral(R"((?i)\bMembership:\s*confirmed in group\s+([\w-]+))"), excerpt);
            // Groups are gathered in a set, so two records naming the same group still count as
            // one, while records naming two different groups leave the membership undecided.
            if (search.complete() && !search.matches.empty())
                groups.insert(matchGroupText(excerpt, search.matches.front(), 1));
        }
        if (!scope.empty() && groups.size() == 1) {
            applicability["state"] = "APPLIES";
            applicability["reason"] = "ALL_REGISTERED_TEAMS_AND_CONFIRMED_COURSE_MEMBERSHIP";
            applicability["membership_evidence"] = observations;
        } else if (claimsAllTeams) {
            applicability["state"] = "UNKNOWN";
            applicability["reason"] = "COURSE_GROUP_MEMBERSHIP_NOT_CURRENTLY_VERIFIED";
        }
        Json changed = candidate;
        changed["applicability"] = std::move(applicability);
        result.push_back(std::move(changed));
    }
    return result;
}

// The row must carry the candidate's course and the segment's own source, version, evidence and
// location. More than one row can come back, and the caller decides what that means.
JsonList freshRowsOfSegment(const JsonList& evidenceRows, const Json& candidate, const Json& segment)
{
    JsonList kept;
    for (const Json& row : evidenceRows) {
        if (!sameText(row, "course_id", candidate, "course_id"))
            continue;
        bool same = true;
        for (const char* key : {"source_id", "source_version", "evidence_id", "location_id"})
            same = same && sameText(row, key, segment, key);
        if (same && lenientBoolValue(row, "fresh"))
            kept.push_back(row);
    }
    return kept;
}

// Overlapping matches are all reported. With haystack "abab", needle "ab", first 0 and last 2, the
// result is 0 and 2. A negative first is raised to 0.
QList<qsizetype> scalarOccurrenceOffsets(qsizetype first, qsizetype last, const QList<uint>& haystack,
                                         const QList<uint>& needle)
{
    QList<qsizetype> offsets;
    for (qsizetype offset = std::max<qsizetype>(first, 0); offset <= last; ++offset) {
        // Later offsets would reach even further past the end, so the loop can stop. This check
        // also keeps std::equal from reading outside the haystack.
        if (offset + needle.size() > haystack.size())
            break;
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + offset))
            offsets.append(offset);
    }
    return offsets;
}

// A segment passes only if its position can be proved against the one fresh row it belongs to, and
// if a quote of the candidate shares at least one scalar with it.
JsonList segmentsOverlappingCandidateEvidence(const JsonList& segments, const JsonList& evidenceRows,
                                              const Json& candidate)
{
    const JsonList citations = dictionaryArrayValue(candidate, "evidence");
    JsonList kept;
    for (const Json& segment : segments) {
        const QString state = stringValue(segment, "state");
        if (state == QLatin1String("COMPLETE") || state == QLatin1String("PENDING_UNATTEMPTED")
            || stringValue(segment, "segment_id").isEmpty())
            continue;
        const auto start = strictIntValue(member(segment, "char_start"));
        const auto end = strictIntValue(member(segment, "char_end"));
        if (!start || !end)
            continue;
        const JsonList rows = freshRowsOfSegment(evidenceRows, candidate, segment);
        // With no row there is nothing to measure against, and with several the offsets would be
        // ambiguous.
        if (rows.size() != 1)
            continue;
        // Positions are counted in Unicode scalars, not UTF-16 units: an emoji outside the basic
        // plane is one position here but two in a QString. Offsets and lengths must all stay in
        // this unit.
        const QList<uint> rowScalars = stringValue(rows.front(), "excerpt").toUcs4();
        const QList<uint> segmentScalars = stringValue(segment, "text").toUcs4();
        if (*start < 0 || *start >= *end || *end > rowScalars.size())
            continue;
        // The stored text must equal the row's slice from start up to but not including end;
        // otherwise the offsets no longer describe this row.
        if (rowScalars.mid(*start, *end - *start) != segmentScalars)
            continue;
        const bool overlaps = std::any_of(citations.begin(), citations.end(), [&](const Json& citation) {
            if (!sameText(citation, "source_id", segment, "source_id") || !sameText(citation, "evidence_id", segment, "evidence_id")
                || !sameText(citation, "location_id", segment, "location_id")
                || !sameText(citation, "version", segment, "source_version"))
                return false;
            const QList<uint> quoted = stringValue(citation, "excerpt").toUcs4();
            if (quoted.isEmpty() || quoted.size() > rowScalars.size())
                return false;
            // The last possible start is the row length less the quote length: a 4-scalar quote in
            // a 10-scalar row can start at 6 at the latest. The size test above keeps this from
            // going negative.
            const QList<qsizetype> offsets =
                scalarOccurrenceOffsets(0, rowScalars.size() - quoted.size(), rowScalars, quoted);
            // A quote that occurs twice in the row has no definite position, so it proves no
            // overlap.
            if (offsets.size() != 1)
                return false;
            // Both ranges exclude their end. For a segment 10 to 20, a quote at 8 of length 3
            // overlaps because it ends at 11, while one at 5 of length 5 ends at 10 and merely
            // touches.
            return offsets.front() < *end && offsets.front() + quoted.size() > *start;
        });
        if (overlaps)
            kept.push_back(segment);
    }
    return kept;
}

// Checkpoints without a last run are skipped, and so are those with no overlapping segment. Each
// remaining one yields a single record holding both the ids and the full overlapping segments, in
// the same order.
JsonList pendingEvidenceDependencies(const JsonList& checkpoints, const JsonList& evidenceRows, const Json& candidate)
{
    JsonList dependencies;
    for (const Json& checkpoint : checkpoints) {
        if (stringValue(checkpoint, "last_run_id").isEmpty())
            continue;
        const JsonList overlapping = segmentsOverlappingCandidateEvidence(
            dictionaryArrayValue(checkpoint, "pending_evidence_segments"), evidenceRows, candidate);
        if (overlapping.empty())
            continue;
        Json segmentIDs = Json::array();
        for (const Json& segment : overlapping)
            segmentIDs.push_back(stdStringValue(segment, "segment_id"));
        dependencies.push_back(Json{{"packet_id", stdStringValue(checkpoint, "packet_id")},
                                    {"state", stdStringValue(checkpoint, "state")},
                                    {"last_run_id", stdStringValue(checkpoint, "last_run_id")},
                                    {"dependency_segment_ids", std::move(segmentIDs)},
                                    {"pending_evidence_segments", overlapping},
                                    {"dependency_basis", "EXACT_CURRENT_LOCATED_EVIDENCE_OVERLAP"}});
    }
    return dependencies;
}

} // namespace fw
