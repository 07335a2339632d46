/*
 * Attaches to an item the metadata records it owns, then selects the ones fit to show. The
 * attaching step has to run first, because the other two functions read the panel it writes.
 */
#include "owned_assessment_metadata.h"

#include "review_item_presentation.h"

namespace fw {

Json assessmentMetadataSourcePanel(const Json& item, const JsonList& attributes)
{
    Json copy = item;
    if (copy.is_object())
        copy["assessment_metadata_source_panel"] = ownedMetadataRecordsOfMember(attributes, item);
    return copy;
}

JsonList presentableEvidence(const Json& item, const QString& kind)
{
    // One raised flag hides every record, whatever its kind.
    for (const char* flag : {"source_gap", "source_stale", "source_change_pending", "interpretation_policy_pending"})
        if (lenientBoolValue(item, flag))
            return {};
    JsonList evidence = dictionaryArrayValue(item, "evidence");
    const JsonList provenance =
        dictionaryArrayValue(objectValue(objectValue(item, "student_presentation"), "provenance"), "evidence");
    // Citations from the presentation's provenance count as the item's evidence too.
    evidence.insert(evidence.end(), provenance.begin(), provenance.end());
    return presentableMetadataPanels(dictionaryArrayValue(item, "assessment_metadata_source_panel"), kind, item,
                                     evidence);
}

// Asks through presentableEvidence, so a flagged item is not its own context.
bool isCourseRuleSelfContext(const Json& item)
{
    for (const Json& record : presentableEvidence(item, QStringLiteral("SEMANTIC_COURSE_RULE_CONTEXT")))
        if (lenientBoolValue(record, "course_rule_self"))
            return true;
    return false;
}

} // namespace fw
