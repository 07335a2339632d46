/*
 * Judges whether a member of an accepted pair owns a source event date, by two separate routes.
 * Both look up the member and its side's references through pairSideOf, then demand a clear event
 * member, a decision naming it on that side, at least one owned time reference and no action
 * references. The pinned route also needs a complete withheld review and takes either the member's
 * own evidence or the review's accepted context as proof. The directly bound route reads no review
 * and instead holds every period candidate to a plausible date and exactly equal quotes.
 */
#include "source_event_time_tests.h"

#include "citation_identity.h"
#include "direct_decision_evidence.h"
#include "member_period_states.h"
#include "core/list_filter.h"
#include "requirements/analysis/evidence_primitives.h"

#include <algorithm>

namespace fw {

namespace {

bool some(const JsonList& list, const std::function<bool(const Json&)>& test)
{
    return std::any_of(list.begin(), list.end(), test);
}

// An empty list passes, so callers that need at least one row have to test for emptiness
// themselves.
bool every(const JsonList& list, const std::function<bool(const Json&)>& test)
{
    return std::all_of(list.begin(), list.end(), test);
}

bool isDateField(const QString& field)
{
    return QStringList{"date", "date_type", "session", "start_time", "end_time"}.contains(field);
}

bool isContextRelation(const Json& entry)
{
    const QString type = stringValue(entry, "relation_type");
    return type == QLatin1String("CONTEXT") || type == QLatin1String("EXPLICIT_SAME_CATEGORY");
}

QString quoteTextOf(const Json& record)
{
    const Json* raw = member(record, "raw_quote");
    // A string raw_quote wins even when it is empty; the excerpt is used only when raw_quote is
    // absent or not a string.
    if (raw && raw->is_string())
        return toQString(raw->get<std::string>());
    return stringValue(record, "excerpt");
}

// Two records that both lack a key would compare equal there, so a record with any empty identity
// part is refused before the comparison.
bool citesAllFourKeys(const Json& record, const Json& quote)
{
    const QStringList identity = citationIdentity(record);
    return std::none_of(identity.begin(), identity.end(), [](const QString& text) { return text.isEmpty(); })
           && citationIdentity(quote) == identity;
}

// The two pending flags block the member only when they read as true, whereas action_supported has
// to read as false for the member to count as clear.
bool isEventMemberClear(const Json& member)
{
    return stringValue(member, "kind_candidate") == QLatin1String("COURSE_EVENT")
           && lenientFalseValue(member, "action_supported") && isPeriodStateClear(member)
           && !lenientBoolValue(member, "source_change_pending")
           && !lenientBoolValue(member, "interpretation_policy_pending");
}

// Flattens the rows of all candidates into one list, so a quote checked against it may be found
// under any candidate of the member.
JsonList actionTimeEvidence(const JsonList& candidates)
{
    JsonList entries;
    for (const Json& candidate : candidates) {
        const JsonList own = dictionaryArrayValue(candidate, "action_time_evidence");
        entries.insert(entries.end(), own.begin(), own.end());
    }
    return entries;
}

// JSON may hold a whole number as floating point, so the value is compared with itself after its
// fraction is cut off: 9.0 passes as 9, while 9.5 becomes 9 and is refused. A number written as a
// string is refused too.
bool hasIntegerInRange(const Json& normalized, const char* key, int low, int high)
{
    const Json* value = member(normalized, key);
    if (!value || !value->is_number() || value->is_boolean())
        return false;
    const double number = value->get<double>();
    return number == static_cast<double>(static_cast<std::int64_t>(number)) && number >= low && number <= high;
}

// The accepted context route: the review quotes the member's blocks, its
// candidates and its non-context date evidence exactly once each.
bool isPinnedByAcceptedContext(const QString& memberID, const Json& review, const Json& member,
                               const JsonList& timeRefs, const JsonList& candidates)
{
    const JsonList contexts = dictionaryArrayValue(review, "accepted_context");
    const JsonList matching = rowsMatching(contexts, "member_id", memberID);
    if (matching.empty())
        return false;
    // Only the first accepted context of the member is consulted; if it fails, a later row for the
    // same member is not tried.
    const Json& entry = matching.front();
    if (!lenientBoolValue(entry, "source_positions_only") || !lenientFalseValue(entry, "field_recovery_permission"))
        return false;
    const JsonList quotes = dictionaryArrayValue(entry, "source_quotes");
    if (!timeRefsBoundToBlocks(timeRefs, dictionaryArrayValue(entry, "member_owned_refs"), memberID, quotes))
        return false;
    if (candidates.empty() || !arePeriodCandidatesQuotedOnce(candidates, quotes))
        return false;
    const JsonList dated = elementsWhere(dictionaryArrayValue(member, "evidence"), [](const Json& evidence) {
        return isDateField(stringValue(evidence, "field")) && !isContextRelation(evidence);
    });
    // This stands ahead of the empty-quotes test, so a member without dated evidence of its own is
    // accepted on the checks already passed.
    if (dated.empty())
        return true;
    if (quotes.empty())
        return false;
    return every(dated, [&](const Json& evidence) {
        const QString quote = quoteTextOf(evidence);
        // One source quote has to meet both conditions. A matching identity in one row and the
        // matching text in another do not add up to proof.
        return !quote.isEmpty() && some(quotes, [&](const Json& sourceQuote) {
            return citesAllFourKeys(evidence, sourceQuote) && occursExactlyOnce(quote, stringValue(sourceQuote, "excerpt"));
        });
    });
}

} // namespace

PairSide pairSideOf(const QString& memberID, const Json& acceptedPair, const JsonList& groups)
{
    const Json decision = objectValue(acceptedPair, "decision");
    // An id that is in neither slot also comes out as "right". With a pair of m1 and m2, asking
    // for m3 gives "right", so both callers compare the decision's id for that side with the
    // member again and refuse.
    const QString side =
        stringValue(decision, "left_member_id") == memberID ? QStringLiteral("left") : QStringLiteral("right");
    return PairSide{groupMemberWithID(groups, memberID), side,
                    objectValue(objectValue(acceptedPair, "owned_refs"), side.toStdString())};
}

bool isCompleteWithheldReview(const Json& review)
{
    return stringValue(review, "contract") == QLatin1String("saved-direct-source-review-1")
           && lenientBoolValue(review, "complete_source_context_rebound")
           && lenientFalseValue(review, "formal_task_permission") && lenientFalseValue(review, "canonical_permission")
           && lenientFalseValue(review, "field_recovery_permission");
}

bool isTimeReferencePinned(const Json& timeReference, const JsonList& candidates, const JsonList& directEvidence)
{
    const QString quote = stringValue(timeReference, "quote");
    // Action times are looked for in the candidates' own action_time_evidence, while any other
    // field needs a direct evidence row of the same field name. In both cases the quote has to
    // stand exactly once in a single excerpt.
    if (stringValue(timeReference, "field") == QLatin1String("period_action_time")) {
        const JsonList entries = actionTimeEvidence(candidates);
        return !entries.empty() && !quote.isEmpty() && some(entries, [&](const Json& entry) {
            return occursExactlyOnce(quote, stringValue(entry, "excerpt"));
        });
    }
    return some(directEvidence, [&](const Json& entry) {
        return stringValue(entry, "field") == stringValue(timeReference, "field")
               && occursExactlyOnce(quote, stringValue(entry, "excerpt"));
    });
}

bool isSourceEventTimePinned(const QString& memberID, const Json& acceptedPair, const std::optional<Json>& review,
                             const JsonList& groups)
{
    // The presence test comes first because the review is dereferenced right after it, here and in
    // both proofs below.
    if (!review || !isCompleteWithheldReview(*review))
        return false;
    const PairSide side = pairSideOf(memberID, acceptedPair, groups);
    if (!side.member || !isEventMemberClear(*side.member))
        return false;
    const Json decision = objectValue(acceptedPair, "decision");
    const QString dateRole = stringValue(decision, "date_role_relation");
    const JsonList timeRefs = dictionaryArrayValue(side.refs, "time");
    // The id is compared again for the side pairSideOf chose, since "right" is also its fallback.
    // Empty time references are refused here because the every() test below would let them pass,
    // and a side that owns action references cannot be pinned as an event time.
    if (stringValue(decision, (side.side + QStringLiteral("_member_id")).toStdString()) != memberID
        || stringValue(decision, "occurrence_relation") != QLatin1String("SAME_SOURCE_EVENT")
        || (dateRole != QLatin1String("NO_OWNED_TIME") && dateRole != QLatin1String("SAME_ROLE_COMPATIBLE"))
        || timeRefs.empty() || !timeRefsOwnedBy(timeRefs, memberID) || !dictionaryArrayValue(side.refs, "action").empty())
        return false;

    const JsonList candidates = dictionaryArrayValue(*side.member, "source_period_candidates");
    const JsonList direct = rowsMatching(dictionaryArrayValue(*side.member, "evidence"), "relation_type",
                                         QStringLiteral("DIRECT"));
    // The member's own evidence counts only as a whole: the pair's flags, both digests, all time
    // references and all candidates have to hold. The digests are tested for length alone, 64
    // characters being a SHA-256 in hexadecimal.
    const bool ownEvidence =
        lenientBoolValue(acceptedPair, "source_object_only") && lenientFalseValue(acceptedPair, "direct_action")
        && stringValue(*review, "source_input_sha256").size() == 64 && stringValue(*review, "report_sha256").size() == 64
        && every(timeRefs, [&](const Json& reference) { return isTimeReferencePinned(reference, candidates, direct); })
        && !candidates.empty() && every(candidates, [](const Json& candidate) {
               return candidate.is_object() && !candidate.empty() && lenientBoolValue(candidate, "fresh")
                      && lenientFalseValue(candidate, "formal_task_permission");
           });
    // Falling short on own evidence is not final, because the accepted context is then tried. That
    // route does not look at the pair's flags or the digests, so a failure there does not carry
    // over.
    return ownEvidence || isPinnedByAcceptedContext(memberID, *review, *side.member, timeRefs, candidates);
}

bool isEventDateDirectlyBound(const QString& memberID, const Json& acceptedPair, const JsonList& groups)
{
    const PairSide side = pairSideOf(memberID, acceptedPair, groups);
    if (!side.member || side.member->empty() || !isEventMemberClear(*side.member))
        return false;
    const Json decision = objectValue(acceptedPair, "decision");
    const JsonList timeRefs = dictionaryArrayValue(side.refs, "time");
    const JsonList candidates = dictionaryArrayValue(*side.member, "source_period_candidates");
    if (stringValue(decision, (side.side + QStringLiteral("_member_id")).toStdString()) != memberID
        || !dictionaryArrayValue(side.refs, "action").empty() || timeRefs.empty() || candidates.empty()
        || !timeRefsOwnedBy(timeRefs, memberID))
        return false;
    const JsonList evidence = dictionaryArrayValue(*side.member, "evidence");
    // This asks about the owned time references, not about a candidate, so its answer is the same
    // for every candidate below.
    const auto hasField = [&](const char* field) {
        return some(timeRefs, [&](const Json& reference) { return stringValue(reference, "field") == QLatin1String(field); });
    };
    // A single failing candidate refuses the whole member, even when the others are fully
    // supported.
    return every(candidates, [&](const Json& candidate) {
        const QString role = stringValue(candidate, "role");
        if ((role != QLatin1String("SOURCE_EVENT_DATE") && role != QLatin1String("SOURCE_EVENT_INTERVAL"))
            || !lenientBoolValue(candidate, "fresh") || !lenientFalseValue(candidate, "formal_task_permission")
            || stringValue(candidate, "semantic_state") != QLatin1String("ACTIVE"))
            return false;
        const Json normalized = objectValue(candidate, "normalized");
        // The year is not read, so a date without one can still qualify; month and day are each
        // held to their own range.
        if (normalized.empty() || !hasIntegerInRange(normalized, "month", 1, 12)
            || !hasIntegerInRange(normalized, "day", 1, 31))
            return false;
        if (stringValue(candidate, "raw_quote").isEmpty()
            || !bindingEvidenceQuotes(dictionaryArrayValue(candidate, "binding_evidence"), candidate))
            return false;
        const JsonList direct = directEvidenceForCandidate(evidence, candidate);
        const JsonList actionTimes = dictionaryArrayValue(candidate, "action_time_evidence");
        // This is stricter than the pinned route: an excerpt has to equal the reference's quote in
        // full, where the pinned route accepts a quote standing once inside a longer excerpt. Each
        // reference also has to be met again for each candidate, from rows tied to that candidate.
        const bool referencesBound = every(timeRefs, [&](const Json& reference) {
            const QString quote = stringValue(reference, "quote");
            if (quote.isEmpty())
                return false;
            if (stringValue(reference, "field") == QLatin1String("period_action_time"))
                return !actionTimes.empty() && some(actionTimes, [&](const Json& entry) {
                    return sharesSourceVersionEvidence(entry, candidate) && stringValue(entry, "excerpt") == quote;
                });
            return !direct.empty() && some(direct, [&](const Json& entry) {
                return stringValue(entry, "field") == stringValue(reference, "field")
                       && stringValue(entry, "excerpt") == quote;
            });
        });
        if (!referencesBound || !hasField("date"))
            return false;
        // A plain event date needs only the date reference. An interval also needs both ends, so
        // one with a date and a start_time but no end_time is refused.
        return role != QLatin1String("SOURCE_EVENT_INTERVAL") || (hasField("start_time") && hasField("end_time"));
    });
}

} // namespace fw
