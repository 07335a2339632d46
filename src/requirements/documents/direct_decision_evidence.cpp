/*
 * Tests whether the evidence behind a decision on a member is quoted directly from its sources.
 * The functions work on three kinds of record: time or object references that name an owning
 * member, period candidates with their quotes, and evidence entries that need backing from the
 * provenance list. Most are yes-or-no checks that require a match for each record in a list,
 * comparing citation identity, owner and quoted text. They share no state and do not call for a
 * fixed order.
 */
#include "direct_decision_evidence.h"

#include "citation_identity.h"
#include "requirements/analysis/evidence_primitives.h"
#include "text_comparison.h"

#include <algorithm>

namespace fw {

namespace {

// True for an empty list. The public checks built on it inherit this, so they do not prove that a
// reference or candidate exists.
template <typename Test>
bool every(const JsonList& list, Test test)
{
    return std::all_of(list.begin(), list.end(), test);
}

// False for an empty list, so a check that needs a supporting entry fails when there is none.
template <typename Test>
bool some(const JsonList& list, Test test)
{
    return std::any_of(list.begin(), list.end(), test);
}

// Both flags are needed: the candidate must be fresh and its formal task permission must read as
// false.
bool freshWithoutTaskPermission(const Json& candidate)
{
    return lenientBoolValue(candidate, "fresh") && lenientFalseValue(candidate, "formal_task_permission");
}

// The raw quote when the candidate holds one as text, else its excerpt.
QString quoteOf(const Json& candidate)
{
    const Json* raw = member(candidate, "raw_quote");
    // A raw quote that is present but empty is returned as it is, without falling back to the
    // excerpt; the callers then refuse the candidate.
    if (raw && raw->is_string())
        return toQString(raw->get<std::string>());
    return stringValue(candidate, "excerpt");
}

bool isOneOf(const QString& text, std::initializer_list<const char*> values)
{
    return std::any_of(values.begin(), values.end(), [&](const char* value) { return text == QLatin1String(value); });
}

} // namespace

// Keeps the given order, and returns an empty list when no direct entry shares the candidate's
// source, version and evidence.
JsonList directEvidenceForCandidate(const JsonList& evidence, const Json& candidate)
{
    JsonList kept;
    for (const Json& entry : evidence)
        if (stringValue(entry, "relation_type") == QLatin1String("DIRECT") && sharesSourceVersionEvidence(entry, candidate))
            kept.push_back(entry);
    return kept;
}

// One entry has to match on all three points. The right excerpt at another location does not
// count.
bool bindingEvidenceQuotes(const JsonList& bindingEvidence, const Json& candidate)
{
    return some(bindingEvidence, [&](const Json& entry) {
        return sharesSourceVersionEvidence(entry, candidate)
               && textEquals(stringValue(entry, "location_id"), stringValue(candidate, "location_id"))
               && textEquals(stringValue(entry, "excerpt"), stringValue(candidate, "raw_quote"));
    });
}

// Links the member to its name in two steps: a name reference owned by the member, then a direct
// name entry with the same quote that is backed by the provenance evidence.
bool hasBoundNameObjectRef(const JsonList& objectRefs, const QString& memberID, const JsonList& directEvidence,
                           const JsonList& provenanceEvidence)
{
    return some(objectRefs, [&](const Json& reference) {
        return stringValue(reference, "original_id") == memberID && stringValue(reference, "field") == QLatin1String("name")
               && some(directEvidence, [&](const Json& entry) {
                      return stringValue(entry, "field") == QLatin1String("name")
                             && textEquals(stringValue(entry, "excerpt"), stringValue(reference, "quote"))
                             && hasReadSourceBacking(entry, provenanceEvidence);
                  });
    });
}

bool timeRefsOwnedBy(const JsonList& timeRefs, const QString& memberID)
{
    return every(timeRefs, [&](const Json& reference) { return stringValue(reference, "original_id") == memberID; });
}

// The side is a key prefix: side "first" reads the owner from "first_member_id" in the decision.
bool sideRefsOwnedByMember(const JsonList& refs, const Json& decision, const QString& side)
{
    return timeRefsOwnedBy(refs, stringValue(decision, (side + QStringLiteral("_member_id")).toStdString()));
}

// Each reference must pass two separate tests: its block also holds a reference owned by the
// member, and its quote occurs exactly once in some source quote.
bool timeRefsBoundToBlocks(const JsonList& timeRefs, const JsonList& memberOwnedRefs, const QString& memberID,
                           const JsonList& sourceQuotes)
{
    return every(timeRefs, [&](const Json& reference) {
        const bool inMemberBlock = some(memberOwnedRefs, [&](const Json& owned) {
            return stringValue(owned, "original_id") == memberID
                   && stringValue(owned, "block") == stringValue(reference, "block");
        });
        return inMemberBlock && some(sourceQuotes, [&](const Json& quote) {
                   // A quote found twice in one excerpt would not say which place is meant, so
                   // that excerpt gives no support; another one still may.
                   return occursExactlyOnce(stringValue(reference, "quote"), stringValue(quote, "excerpt"));
               });
    });
}

// The strict variant for event dates: role, active state, complete citation and a single
// occurrence of the quote are all required.
bool arePeriodCandidatesQuotedOnce(const JsonList& candidates, const JsonList& sourceQuotes)
{
    return every(candidates, [&](const Json& candidate) {
        const QString quote = quoteOf(candidate);
        if (!isOneOf(stringValue(candidate, "role"), {"SOURCE_EVENT_DATE", "SOURCE_EVENT_INTERVAL"})
            || !freshWithoutTaskPermission(candidate)
            || stringValue(candidate, "semantic_state") != QLatin1String("ACTIVE") || quote.isEmpty())
            return false;
        const QStringList identity = citationIdentity(candidate);
        // Blank parts are refused before the comparison, because two incomplete identities could
        // otherwise look equal.
        if (std::any_of(identity.begin(), identity.end(), [](const QString& text) { return text.isEmpty(); }))
            return false;
        return some(sourceQuotes, [&](const Json& sourceQuote) {
            return citationIdentity(sourceQuote) == identity
                   && occursExactlyOnce(quote, stringValue(sourceQuote, "excerpt"));
        });
    });
}

// The looser variant: role and semantic state are not examined, and the quote may occur more than
// once in the excerpt.
bool arePeriodCandidatesQuoted(const JsonList& candidates, const JsonList& sourceQuotes)
{
    return every(candidates, [&](const Json& candidate) {
        const QString quote = quoteOf(candidate);
        if (!freshWithoutTaskPermission(candidate) || quote.isEmpty())
            return false;
        return some(sourceQuotes, [&](const Json& sourceQuote) {
            return citationIdentity(sourceQuote) == citationIdentity(candidate)
                   && textContains(stringValue(sourceQuote, "excerpt"), quote);
        });
    });
}

bool timeRefsBackedByEvidence(const JsonList& timeRefs, const QString& memberID, const JsonList& candidates,
                              const JsonList& provenanceEvidence, const JsonList& directEvidence)
{
    // Action times of all candidates are pooled, so a reference may be backed by any of them, not
    // by one particular candidate.
    JsonList actionTimes;
    for (const Json& candidate : candidates) {
        const JsonList own = dictionaryArrayValue(candidate, "action_time_evidence");
        actionTimes.insert(actionTimes.end(), own.begin(), own.end());
    }
    return every(timeRefs, [&](const Json& reference) {
        // One reference owned by another member fails the whole list.
        if (stringValue(reference, "original_id") != memberID)
            return false;
        const QString quote = stringValue(reference, "quote");
        // Action times live in the period candidates, so this field is looked up in the pool.
        // References to other fields need a direct entry of the same field.
        if (stringValue(reference, "field") == QLatin1String("period_action_time"))
            return some(actionTimes, [&](const Json& entry) {
                return textEquals(stringValue(entry, "excerpt"), quote) && hasReadSourceBacking(entry, provenanceEvidence);
            });
        return some(directEvidence, [&](const Json& entry) {
            return stringValue(entry, "field") == stringValue(reference, "field")
                   && textEquals(stringValue(entry, "excerpt"), quote) && hasReadSourceBacking(entry, provenanceEvidence);
        });
    });
}

// The most demanding period check: the candidate itself, its binding evidence and its action times
// must all agree, and the action times must be referenced by the member.
bool arePeriodCandidatesActionTimed(const JsonList& candidates, const JsonList& provenanceEvidence,
                                    const JsonList& timeRefs, const QString& memberID)
{
    return every(candidates, [&](const Json& candidate) {
        if (!isOneOf(stringValue(candidate, "role"),
                     {"SOURCE_OPEN_DATE", "SOURCE_DUE_DATE", "SOURCE_EVENT_DATE", "SOURCE_EVENT_INTERVAL"})
            || !freshWithoutTaskPermission(candidate)
            || stringValue(candidate, "semantic_state") != QLatin1String("ACTIVE")
            || !hasReadSourceBacking(candidate, provenanceEvidence))
            return false;
        const QString rawQuote = stringValue(candidate, "raw_quote");
        if (rawQuote.isEmpty())
            return false;
        // The binding entry must repeat the raw quote in full under the candidate's own citation.
        const bool bound = some(dictionaryArrayValue(candidate, "binding_evidence"), [&](const Json& entry) {
            return textEquals(stringValue(entry, "excerpt"), rawQuote) && citationIdentity(entry) == citationIdentity(candidate);
        });
        const JsonList actionTimes = dictionaryArrayValue(candidate, "action_time_evidence");
        // The emptiness test matters because the check over all action times below would pass on
        // an empty list.
        if (!bound || actionTimes.empty())
            return false;
        // Each action time must come from the candidate's source, version and evidence, though its
        // location may differ, and must be quoted by a time reference of this member.
        const bool allOwned = every(actionTimes, [&](const Json& entry) {
            return hasReadSourceBacking(entry, provenanceEvidence)
                   && stringValues(entry, {"source_id", "version", "evidence_id"})
                          == stringValues(candidate, {"source_id", "version", "evidence_id"})
                   && hasOwnedReference(QStringLiteral("period_action_time"), stringValue(entry, "excerpt"), timeRefs,
                                        memberID);
        });
        // At least one action time has to contain the date quote exactly once, which ties the date
        // to the action's wording; the others need not mention it.
        return allOwned && some(actionTimes, [&](const Json& entry) {
                   return occursExactlyOnce(rawQuote, stringValue(entry, "excerpt"));
               });
    });
}

// Starts from the evidence and looks for references, the reverse of timeRefsBackedByEvidence. An
// entry that no reference of the member quotes under the same field makes it false.
bool dateEvidenceQuotedByTimeRefs(const JsonList& entries, const JsonList& provenanceEvidence, const JsonList& timeRefs,
                                  const QString& memberID)
{
    return every(entries, [&](const Json& entry) {
        return hasReadSourceBacking(entry, provenanceEvidence)
               && hasOwnedReference(stringValue(entry, "field"), stringValue(entry, "excerpt"), timeRefs, memberID);
    });
}

} // namespace fw
