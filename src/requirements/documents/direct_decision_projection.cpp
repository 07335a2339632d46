/*
 * Decides, from the accepted pairs of a saved review, whether a member's claims are already
 * carried by direct source decisions. The settling test first tries an object-only pairing, then
 * walks the relations that link the member to the anchor group and searches for a matching
 * accepted pair that backs the member's event time or hands that time to its partner. The partner
 * test in turn relies on the time owner worked out from the pair's action and time references.
 * What no pair covers is then searched for in the member's own evidence. No state is kept between
 * calls; the groups, relations and review are passed through.
 */
#include "direct_decision_projection.h"

#include "citation_identity.h"
#include "direct_decision_evidence.h"
#include "member_period_states.h"
#include "occurrence_group_links.h"
#include "review_backed_event_time.h"
#include "source_event_time_tests.h"
#include "core/json_equality.h"

#include <algorithm>
#include <functional>

namespace fw {

namespace {

// Any text other than "left" maps to "left", so callers must pass one of the two side names.
QString otherSide(const QString& side)
{
    return side == QLatin1String("left") ? QStringLiteral("right") : QStringLiteral("left");
}

// The key is built from the side, so "left" reads "left_member_id".
QString memberOfSide(const Json& decision, const QString& side)
{
    return stringValue(decision, (side + QStringLiteral("_member_id")).toStdString());
}

// Follows the path owned_refs, then the side, then the list name, for example
// owned_refs.left.time.
JsonList refsOf(const Json& acceptedPair, const QString& side, const char* list)
{
    return dictionaryArrayValue(objectValue(objectValue(acceptedPair, "owned_refs"), side.toStdString()), list);
}

// One reference with one of the wanted fields is enough; an empty list gives false.
bool hasField(const JsonList& refs, std::initializer_list<const char*> fields)
{
    return std::any_of(refs.begin(), refs.end(), [&](const Json& reference) {
        const QString field = stringValue(reference, "field");
        return std::any_of(fields.begin(), fields.end(), [&](const char* wanted) { return field == QLatin1String(wanted); });
    });
}

// Calls the test for every accepted pair of the review whose decision is a
// relation's direct source decision, relation by relation; stops at the
// first that holds.
bool someMatchingPair(const JsonList& relations, const Json& review, const std::function<bool(const Json&)>& test)
{
    const JsonList pairs = dictionaryArrayValue(review, "accepted_pairs");
    for (const Json& relation : relations) {
        const Json decided = objectValue(relation, "direct_source_decision");
        // A relation is tied to a pair by comparing the whole decision, not just the member ids,
        // and the test runs only on pairs that pass this comparison.
        for (const Json& pair : pairs)
            if (jsonValuesEqual(objectValue(pair, "decision"), decided) && test(pair))
                return true;
    }
    return false;
}

// The side whose member owns the time of a same-source-event pair.
std::optional<QString> ownerSideOfSameSourceEvent(const Json& pair, const std::optional<Json>& review,
                                                  const JsonList& groups)
{
    // An action reference on either side rules out an owner here, because this path covers only
    // pairs that carry time alone.
    if (!refsOf(pair, QStringLiteral("left"), "action").empty() || !refsOf(pair, QStringLiteral("right"), "action").empty())
        return std::nullopt;
    const Json decision = objectValue(pair, "decision");
    for (const QString& side : {QStringLiteral("left"), QStringLiteral("right")}) {
        // A side can own the time only while its partner holds no time references. If just the
        // left has them, the right is skipped; if neither has them, both are tested and the left
        // wins.
        if (!refsOf(pair, otherSide(side), "time").empty())
            continue;
        const QString owner = memberOfSide(decision, side);
        if (isSourceEventTimePinned(owner, pair, review, groups) || isEventDateDirectlyBound(owner, pair, groups))
            return side;
    }
    return std::nullopt;
}

// The side must get past the partner's own action and time references, then show a requirement or
// action-time reference of its own together with usable time references. Each failed step ends in
// the fallback, which accepts a directly bound event date instead.
bool ownsTimeAsActionSide(const Json& pair, const QString& side, const std::optional<Json>& review,
                          const JsonList& groups)
{
    const Json decision = objectValue(pair, "decision");
    const QString other = otherSide(side);
    const QString owner = memberOfSide(decision, side);
    const JsonList otherActions = refsOf(pair, other, "action");
    const JsonList otherTimes = refsOf(pair, other, "time");
    const JsonList actions = refsOf(pair, side, "action");
    const JsonList times = refsOf(pair, side, "time");
    // The fallback demands a partner with neither action nor time references, so it can only give
    // false when a step failed because the partner has one of them.
    const auto fallback = [&] {
        return otherActions.empty() && otherTimes.empty() && isEventDateDirectlyBound(owner, pair, groups);
    };
    if (!otherActions.empty() && !isTimelessCourseActionSide(pair, other, groups))
        return fallback();
    // Time references on the partner are tolerated only when the review backs the partner's event
    // time.
    if (!otherTimes.empty() && !isEventTimeReviewBacked(memberOfSide(decision, other), pair, review, groups))
        return fallback();
    if (!hasField(actions, {"requirement", "period_action_time"}))
        return fallback();
    // A recognised time field settles ownership at once, without the checks on the partner's
    // timelessness and the references' owner below.
    if (hasField(times, {"date", "session", "start_time", "end_time", "period_action_time"}))
        return true;
    // References with other field names count only beside a timeless partner. The empty list is
    // turned away here because the ownership test below would hold for it.
    if (!isTimelessCourseActionSide(pair, other, groups) || times.empty())
        return fallback();
    if (sideRefsOwnedByMember(times, decision, side))
        return true;
    return fallback();
}

// Looks for a claim that still needs cover; the two flags choose which kinds of field count. With
// dateClaims false, a quoted "session" entry is passed over, while a quoted "requirement" entry
// still counts if its flag is set.
bool hasEvidenceClaims(const Json& member, bool requirementClaims, bool dateClaims)
{
    static const QStringList dateFields{"date", "date_type", "session", "start_time", "end_time"};
    for (const Json& entry : dictionaryArrayValue(member, "evidence")) {
        const QString field = stringValue(entry, "field");
        const bool claim = (requirementClaims && field == QLatin1String("requirement"))
                           || (dateClaims && dateFields.contains(field));
        // Context and same-category entries, like entries without an excerpt, make no claim of the
        // member's own.
        const QString type = stringValue(entry, "relation_type");
        if (claim && !stringValue(entry, "excerpt").isEmpty() && type != QLatin1String("CONTEXT")
            && type != QLatin1String("EXPLICIT_SAME_CATEGORY"))
            return true;
    }
    return false;
}

// The partner owns the pair's time, its event date is bound, and every
// requirement wording the member claims is quoted by its own object
// references.
bool isPartnerOwnedTime(const Json& member, const Json& pair, const std::optional<Json>& review,
                        const JsonList& groups)
{
    const QString id = stringValue(member, "id");
    const Json decision = objectValue(pair, "decision");
    const QString side = stringValue(decision, "left_member_id") == id ? QStringLiteral("left") : QStringLiteral("right");
    // A member that is not on the left was assumed to be on the right, so this rejects a pair that
    // names it on neither side.
    if (memberOfSide(decision, side) != id)
        return false;
    const QString partner = memberOfSide(decision, otherSide(side));
    // Comparing optionals makes a pair without a time owner fail too, since an empty optional
    // never equals the partner's id.
    if (timeOwnerMemberId(pair, review, groups) != std::optional<QString>(partner)
        || !isEventDateDirectlyBound(partner, pair, groups))
        return false;
    if (!refsOf(pair, side, "action").empty() || !refsOf(pair, side, "time").empty())
        return false;
    // The member's record is looked up again in the groups, and the kind, mandatory flag,
    // applicability and evidence are judged on that record rather than on the argument.
    const std::optional<Json> grouped = groupMemberWithID(groups, id);
    if (!grouped || stringValue(*grouped, "kind_candidate") != QLatin1String("COURSE_EVENT")
        || lenientBoolValue(*grouped, "mandatory")
        || stringValue(objectValue(*grouped, "applicability"), "state") != QLatin1String("UNKNOWN"))
        return false;
    const JsonList objectRefs = refsOf(pair, side, "object");
    for (const Json& entry : dictionaryArrayValue(*grouped, "evidence")) {
        const QString type = stringValue(entry, "relation_type");
        if (stringValue(entry, "field") != QLatin1String("requirement") || type == QLatin1String("CONTEXT")
            || type == QLatin1String("EXPLICIT_SAME_CATEGORY"))
            continue;
        const QString excerpt = stringValue(entry, "excerpt");
        // One requirement entry that is not direct, has no excerpt or is not matched by an owned
        // object reference fails the whole member; a member without such entries passes.
        if (type != QLatin1String("DIRECT") || excerpt.isEmpty()
            || !hasOwnedReference(QStringLiteral("requirement"), excerpt, objectRefs, id))
            return false;
    }
    return true;
}

} // namespace

// Works only on the listed occurrence and date-role values; another value, such as
// DISTINCT_OCCURRENCE, gives no owner. Same-source events and the remaining relations then follow
// separate ownership rules.
std::optional<QString> timeOwnerMemberId(const Json& acceptedPair, const std::optional<Json>& review,
                                         const JsonList& groups)
{
    const Json decision = objectValue(acceptedPair, "decision");
    const QString occurrence = stringValue(decision, "occurrence_relation");
    const QString dateRole = stringValue(decision, "date_role_relation");
    if (!QStringList{"UNRESOLVED", "NOT_AN_OCCURRENCE", "SAME_SOURCE_EVENT"}.contains(occurrence)
        || !QStringList{"NO_OWNED_TIME", "SAME_ROLE_COMPATIBLE", "DIFFERENT_ROLES"}.contains(dateRole))
        return std::nullopt;
    std::optional<QString> ownerSide;
    if (occurrence == QLatin1String("SAME_SOURCE_EVENT")) {
        ownerSide = ownerSideOfSameSourceEvent(acceptedPair, review, groups);
    } else {
        // The left side is asked first, so it is named when both sides would qualify.
        for (const QString& side : {QStringLiteral("left"), QStringLiteral("right")})
            if (ownsTimeAsActionSide(acceptedPair, side, review, groups)) {
                ownerSide = side;
                break;
            }
    }
    if (!ownerSide)
        return std::nullopt;
    // The decision's text under the owning side's key; a missing or
    // non-text id names no owner.
    const Json* value = member(decision, (*ownerSide + QStringLiteral("_member_id")).toStdString());
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get<std::string>());
}

bool hasAcceptedObjectOnlyPairing(const Json& member, qsizetype anchorIndex, const std::optional<Json>& review,
                                  const JsonList& relations, const JsonList& groups)
{
    // Both digests must be 64 characters long, the length of a SHA-256 in hexadecimal; only the
    // length is tested.
    if (!review || !isCompleteWithheldReview(*review) || stringValue(*review, "source_input_sha256").size() != 64
        || stringValue(*review, "report_sha256").size() != 64)
        return false;
    if (!member.is_object() || member.empty() || !lenientFalseValue(member, "action_supported")
        || stringValue(objectValue(member, "applicability"), "state") != QLatin1String("UNKNOWN"))
        return false;
    const JsonList anchored = relationsLinkingMemberToGroup(relations, stringValue(member, "id"), groups, anchorIndex);
    if (anchored.empty())
        return false;
    // The pair must say the same source object and be marked object-only, with no direct action
    // and not resting on source positions alone.
    return someMatchingPair(anchored, *review, [](const Json& pair) {
        return stringValue(objectValue(pair, "decision"), "source_object_relation") == QLatin1String("SAME_SOURCE_OBJECT")
               && lenientBoolValue(pair, "source_object_only") && lenientFalseValue(pair, "direct_action")
               && !lenientBoolValue(pair, "source_positions_only");
    });
}

bool isMemberSettledByDirectDecisions(const Json& member, const std::optional<Json>& review, const JsonList& relations,
                                      const JsonList& groups, qsizetype anchorIndex)
{
    // This pairing settles the member by itself, so the pending flags, period candidates and
    // evidence claims below are not consulted.
    if (hasAcceptedObjectOnlyPairing(member, anchorIndex, review, relations, groups))
        return true;
    const QString id = stringValue(member, "id");
    const JsonList anchored = relationsLinkingMemberToGroup(relations, id, groups, anchorIndex);
    // Testing the review first keeps an absent one from being dereferenced and leaves both results
    // false.
    const bool reviewBacked = review && someMatchingPair(anchored, *review, [&](const Json& pair) {
        return isEventTimeReviewBacked(id, pair, review, groups);
    });
    const bool partnerOwned = review && someMatchingPair(anchored, *review, [&](const Json& pair) {
        return isPartnerOwnedTime(member, pair, review, groups);
    });
    if (!member.is_object() || member.empty() || !lenientFalseValue(member, "action_supported")
        || lenientBoolValue(member, "source_change_pending") || lenientBoolValue(member, "interpretation_policy_pending"))
        return false;
    // Period candidates and period relations are acceptable only when the review backs the event
    // time; a partner owning the time does not excuse them.
    if (!reviewBacked
        && (!dictionaryArrayValue(member, "source_period_candidates").empty()
            || !dictionaryArrayValue(objectValue(member, "semantic_relations"), "periods").empty()))
        return false;
    // Each result waives one kind of claim: partner ownership covers requirement wording, review
    // backing covers dates. With only the partner result true, a quoted "requirement" passes but a
    // quoted "date" still leaves the member unsettled.
    return !hasEvidenceClaims(member, !partnerOwned, !reviewBacked);
}

} // namespace fw
