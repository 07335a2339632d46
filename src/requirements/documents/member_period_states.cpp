/*
 * Judges from JSON values alone whether a member's dates are free of trouble, whether two members
 * describe compatible periods, and whether one side of an accepted pair is a course action that
 * owns no time. The first two tests stand on their own. The third reads the pair's decision and
 * references, looks both members up in the display groups and then runs the first two tests on
 * them. Each test refuses at the first contrary sign and answers true only at its end, and no
 * state is kept between calls.
 */
#include "member_period_states.h"

#include <QStringList>
#include <algorithm>

namespace fw {

namespace {

// The match is exact and case-sensitive, so an empty or unfamiliar state counts as untroubled.
bool isTroubledState(const QString& state)
{
    return state == QLatin1String("CANCELED") || state == QLatin1String("SUPERSEDED")
           || state == QLatin1String("CONFLICTED");
}

// How a date component reads for comparison: a text as itself, a number in
// plain decimal; nothing for null, any other value, "" and "UNKNOWN".
std::optional<QString> componentText(const Json& normalized, const char* key)
{
    const Json* value = member(normalized, key);
    if (!value)
        return std::nullopt;
    // Both sides become text so that numbers and texts can be compared. The float 9.0 is written
    // "9" by the 'g' format and so equals the integer 9, but the text "09" keeps its zero and
    // differs from it.
    QString text;
    if (value->is_string())
        text = toQString(value->get<std::string>());
    else if (value->is_number_integer())
        text = QString::number(value->get<std::int64_t>());
    else if (value->is_number_unsigned())
        text = QString::number(value->get<std::uint64_t>());
    else if (value->is_number_float())
        text = QString::number(value->get<double>(), 'g', 17);
    else
        return std::nullopt;
    if (text.isEmpty() || text == QLatin1String("UNKNOWN"))
        return std::nullopt;
    return text;
}

// Only components known on both sides can clash: day 14 against day 15 disagrees, while a missing
// day agrees with both. Agreement therefore does not carry over from one pair to the next.
bool componentsAgree(const Json& first, const Json& second)
{
    const Json a = objectValue(first, "normalized");
    const Json b = objectValue(second, "normalized");
    for (const char* key : {"year", "month", "day", "start_time", "end_time", "utc_offset_seconds"}) {
        const auto left = componentText(a, key);
        const auto right = componentText(b, key);
        if (left && right && *left != *right)
            return false;
    }
    return true;
}

// When no text list can be read the result is empty, which periodsAgree takes as naming no targets
// rather than as a mismatch.
QStringList targetsOf(const Json& member)
{
    return stringArrayValue(member, "targets").value_or(QStringList());
}

} // namespace

bool isPeriodStateClear(const Json& member)
{
    for (const char* flag : {"source_gap", "source_stale", "formal_task_permission"})
        if (lenientBoolValue(member, flag))
            return false;
    if (!dictionaryArrayValue(member, "conflicts").empty())
        return false;
    const Json verification = objectValue(member, "field_verification");
    // Iterating the object visits the values of all verified fields, whatever their names. An
    // entry that is not an object is replaced by an empty one, so it adds no conflict.
    for (const Json& entry : verification) {
        const Json value = entry.is_object() ? entry : Json::object();
        if (stringValue(value, "state") == QLatin1String("CONFLICTED") || !dictionaryArrayValue(value, "conflicts").empty())
            return false;
    }
    const Json relations = objectValue(member, "semantic_relations");
    // One recurrence is enough to refuse; its state is not looked at.
    if (!dictionaryArrayValue(relations, "recurrences").empty())
        return false;
    for (const Json& period : dictionaryArrayValue(relations, "periods"))
        if (isTroubledState(stringValue(period, "state")))
            return false;
    // Candidates carry their state under "semantic_state", periods under "state". Both lists are
    // read because trouble may be noted in only one of them.
    for (const Json& candidate : dictionaryArrayValue(member, "source_period_candidates"))
        if (isTroubledState(stringValue(candidate, "semantic_state"))
            || !dictionaryArrayValue(candidate, "conflicts").empty())
            return false;
    return true;
}

bool periodsAgree(const Json& first, const Json& second)
{
    const QString course = stringValue(first, "course_id");
    // Without the test for an empty course, two members that name no course would compare as equal
    // and pass.
    if (course.isEmpty() || course != stringValue(second, "course_id"))
        return false;
    const QStringList firstTargets = targetsOf(first);
    const QStringList secondTargets = targetsOf(second);
    // The lists are compared in order, so A, B against B, A counts as different targets.
    if (!firstTargets.isEmpty() && !secondTargets.isEmpty() && firstTargets != secondTargets)
        return false;
    const JsonList others = dictionaryArrayValue(second, "source_period_candidates");
    // Each candidate of the first member meets each one of the second with an equal role text, and
    // a single clash refuses. Members with no role in common pass this step.
    for (const Json& a : dictionaryArrayValue(first, "source_period_candidates"))
        for (const Json& b : others)
            if (stringValue(a, "role") == stringValue(b, "role") && !componentsAgree(a, b))
                return false;
    return true;
}

std::optional<Json> groupMemberWithID(const JsonList& groups, const QString& id)
{
    for (const Json& group : groups)
        for (const Json& candidate : dictionaryArrayValue(group, "members"))
            if (stringValue(candidate, "id") == id)
                return candidate;
    return std::nullopt;
}

bool isTimelessCourseActionSide(const Json& acceptedPair, const QString& side, const JsonList& groups)
{
    const Json decision = objectValue(acceptedPair, "decision");
    const QString otherSide = side == QLatin1String("left") ? QStringLiteral("right") : QStringLiteral("left");
    const QString memberID = stringValue(decision, (side + QStringLiteral("_member_id")).toStdString());
    const Json refs = objectValue(objectValue(acceptedPair, "owned_refs"), side.toStdString());
    if (stringValue(decision, "source_object_relation") != QLatin1String("SAME_SOURCE_OBJECT")
        || stringValue(decision, "occurrence_relation") != QLatin1String("NOT_AN_OCCURRENCE")
        || stringValue(decision, "date_role_relation") != QLatin1String("NO_OWNED_TIME"))
        return false;
    if (!lenientBoolValue(acceptedPair, "source_object_only") || !lenientFalseValue(acceptedPair, "direct_action"))
        return false;
    const JsonList object = dictionaryArrayValue(refs, "object");
    const JsonList action = dictionaryArrayValue(refs, "action");
    const JsonList context = dictionaryArrayValue(refs, "context");
    if (object.empty() || action.empty() || context.empty() || !dictionaryArrayValue(refs, "time").empty())
        return false;
    // Object, action and context references must all come from this side's own member; one that
    // points to the partner's original would let borrowed evidence support the side.
    for (const JsonList* list : {&object, &action, &context})
        for (const Json& reference : *list)
            if (stringValue(reference, "original_id") != memberID)
                return false;
    const std::optional<Json> sideMember = groupMemberWithID(groups, memberID);
    if (!sideMember || stringValue(*sideMember, "kind_candidate") != QLatin1String("COURSE_ACTION")
        || !lenientFalseValue(*sideMember, "action_supported") || !isPeriodStateClear(*sideMember))
        return false;
    // The partner must exist, be clear and agree with this side, but unlike this side it may have
    // dates.
    const std::optional<Json> partner =
        groupMemberWithID(groups, stringValue(decision, (otherSide + QStringLiteral("_member_id")).toStdString()));
    if (!partner || !periodsAgree(*sideMember, *partner) || !isPeriodStateClear(*partner))
        return false;
    // This side must have neither period candidates nor periods. For a side that passes, the
    // agreement with the partner has thus rested on course and targets, since there were no dates
    // to compare.
    return stringValue(objectValue(*sideMember, "applicability"), "state") == QLatin1String("UNKNOWN")
           && !lenientBoolValue(*sideMember, "source_change_pending")
           && !lenientBoolValue(*sideMember, "interpretation_policy_pending")
           && dictionaryArrayValue(*sideMember, "source_period_candidates").empty()
           && dictionaryArrayValue(objectValue(*sideMember, "semantic_relations"), "periods").empty();
}

} // namespace fw
