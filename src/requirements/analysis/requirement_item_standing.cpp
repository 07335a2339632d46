/*
 * Judges items and histories from their JSON alone: the two broader tests combine the small state
 * checks with flag and content checks, and nothing is stored or changed.
 */
#include "requirement_item_standing.h"

#include "evidence_primitives.h"

namespace fw {

bool hasAcceptedName(const Json& item)
{
    const Json nameVerification = objectValue(objectValue(item, "field_verification"), "name");
    return stringValue(nameVerification, "state") == QLatin1String("ACCEPTED");
}

bool hasConflictedEntry(const Json& verificationMap)
{
    if (!verificationMap.is_object())
        return false;
    // Iterating a JSON object this way yields its values, so the field names play no part.
    for (const Json& entry : verificationMap) {
        if (stringValue(entry, "state") == QLatin1String("CONFLICTED"))
            return true;
    }
    return false;
}

bool mayOwnLocatedFact(const Json& item)
{
    // Any single mark is enough to refuse; an item without `field_verification` already fails at
    // the name.
    return hasAcceptedName(item) && !lenientBoolValue(item, "source_gap") && !lenientBoolValue(item, "source_stale")
        && !hasContent(item, "conflicts", false) && !lenientBoolValue(item, "interpretation_policy_pending")
        && !hasConflictedEntry(objectValue(item, "field_verification"));
}

bool historyHasConflicts(const Json& candidateHistory)
{
    return hasContent(candidateHistory, "conflicts", false) || hasContent(candidateHistory, "wire_field_conflicts", true)
        || hasConflictedEntry(objectValue(candidateHistory, "field_results"));
}

} // namespace fw
