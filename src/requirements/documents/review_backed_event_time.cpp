/*
 * Decides whether a saved review proves the times it assigns to a course event. Both routes share
 * the opening gates: the event must have no supported action, the pair's decision must name it,
 * and its side must hold time references but no action references. Quotes in the review's accepted
 * context can then settle the matter alone. If they do not, the pair itself must pass a stricter
 * chain of checks on its flags, its references and the member's direct evidence.
 */
#include "review_backed_event_time.h"

#include "citation_identity.h"
#include "direct_decision_evidence.h"
#include "source_event_time_tests.h"
#include "core/list_filter.h"
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/text_comparisons.h"

#include <algorithm>

namespace fw {

namespace {

bool isDateField(const QString& field)
{
    return QStringList{"date", "date_type", "session", "start_time", "end_time"}.contains(field);
}

QString quoteTextOf(const Json& record)
{
    const Json* raw = member(record, "raw_quote");
    // A raw_quote that is a string wins even when it is empty. An entry with an empty raw_quote
    // and a filled excerpt therefore yields no text, and the accepted-context check below refuses
    // it.
    if (raw && raw->is_string())
        return toQString(raw->get<std::string>());
    return stringValue(record, "excerpt");
}

// The member's candidates and its non-context date evidence all stand,
// quoted, in the review's accepted context for the member.
bool isBackedByAcceptedContext(const QString& memberID, const Json& review, const Json& member,
                               const JsonList& candidates)
{
    // Just the first row for the member counts; a later row for the same member cannot make up for
    // a missing permission or missing quotes in it.
    const JsonList matching = rowsMatching(dictionaryArrayValue(review, "accepted_context"), "member_id", memberID);
    if (matching.empty() || !lenientFalseValue(matching.front(), "field_recovery_permission"))
        return false;
    const JsonList quotes = dictionaryArrayValue(matching.front(), "source_quotes");
    if (candidates.empty() || !arePeriodCandidatesQuoted(candidates, quotes))
        return false;
    // Context and same-category entries need no quote of their own; date evidence of other
    // relation types must be found in the quotes.
    const JsonList dated = elementsWhere(dictionaryArrayValue(member, "evidence"), [](const Json& entry) {
        const QString type = stringValue(entry, "relation_type");
        return isDateField(stringValue(entry, "field")) && type != QLatin1String("CONTEXT")
               && type != QLatin1String("EXPLICIT_SAME_CATEGORY");
    });
    // Without such date evidence the quoted candidates are enough.
    if (dated.empty())
        return true;
    if (quotes.empty())
        return false;
    // One and the same source quote must carry the entry's citation identity and contain its text.
    // An entry quoting "due 5 May" fails if those words stand only in the quote of another
    // citation.
    return std::all_of(dated.begin(), dated.end(), [&](const Json& entry) {
        const QString quote = quoteTextOf(entry);
        return !quote.isEmpty() && std::any_of(quotes.begin(), quotes.end(), [&](const Json& sourceQuote) {
            return citationIdentity(sourceQuote) == citationIdentity(entry)
                   && containsText(stringValue(sourceQuote, "excerpt"), quote);
        });
    });
}

} // namespace

bool isEventTimeReviewBacked(const QString& memberID, const Json& acceptedPair, const std::optional<Json>& review,
                             const JsonList& groups)
{
    if (!review)
        return false;
    const PairSide side = pairSideOf(memberID, acceptedPair, groups);
    if (!side.member || stringValue(*side.member, "kind_candidate") != QLatin1String("COURSE_EVENT")
        || !lenientFalseValue(*side.member, "action_supported"))
        return false;
    const Json decision = objectValue(acceptedPair, "decision");
    const JsonList timeRefs = dictionaryArrayValue(side.refs, "time");
    // The side on which the member was found selects the decision key, so a decision that names
    // another member there is refused before either route is tried.
    if (stringValue(decision, (side.side + QStringLiteral("_member_id")).toStdString()) != memberID
        || !dictionaryArrayValue(side.refs, "action").empty() || timeRefs.empty())
        return false;
    // This local name hides the free function member() for the rest of the body, where fields are
    // read through the other helpers.
    const Json& member = *side.member;
    const JsonList candidates = dictionaryArrayValue(member, "source_period_candidates");
    // A refusal here is not final; the review route below may still accept the event.
    if (isBackedByAcceptedContext(memberID, *review, member, candidates))
        return true;

    // The review route.
    if (!isCompleteWithheldReview(*review))
        return false;
    // direct_action and time_boundary_conflict must be stated as false, while
    // source_positions_only refuses the pair only when it reads as true.
    if (!lenientBoolValue(acceptedPair, "source_object_only") || !lenientFalseValue(acceptedPair, "direct_action")
        || !lenientFalseValue(acceptedPair, "time_boundary_conflict")
        || lenientBoolValue(acceptedPair, "source_positions_only")
        || stringValue(decision, "source_object_relation") != QLatin1String("SAME_SOURCE_OBJECT"))
        return false;
    // Empty candidates have to be tested again, because the first route merely falls through to
    // here when there are none.
    if (lenientBoolValue(member, "mandatory")
        || stringValue(objectValue(member, "applicability"), "state") != QLatin1String("UNKNOWN") || candidates.empty())
        return false;
    const JsonList provenance =
        dictionaryArrayValue(objectValue(objectValue(member, "student_presentation"), "provenance"), "evidence");
    const JsonList direct =
        rowsMatching(dictionaryArrayValue(member, "evidence"), "relation_type", QStringLiteral("DIRECT"));
    if (!hasBoundNameObjectRef(dictionaryArrayValue(side.refs, "object"), memberID, direct, provenance)
        || !timeRefsBackedByEvidence(timeRefs, memberID, candidates, provenance, direct)
        || !arePeriodCandidatesActionTimed(candidates, provenance, timeRefs, memberID))
        return false;
    // Narrower than in the first route: here just DIRECT entries on date fields have to be quoted
    // by the time references.
    const JsonList dated =
        elementsWhere(direct, [](const Json& entry) { return isDateField(stringValue(entry, "field")); });
    return dateEvidenceQuotedByTimeRefs(dated, provenance, timeRefs, memberID);
}

} // namespace fw
