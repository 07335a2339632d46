#include "accepted_direct_source_reviews.h"

#include "direct_source_review_merge.h"
#include "document_build_records.h"

#include "requirements/reviews/action_occurrence_group_merge.h"
#include "requirements/reviews/direct_source_action_adjudication.h"
#include "requirements/reviews/grading_rule_applicability.h"
#include "requirements/reviews/shared_rule_assessment_attributes.h"

namespace fw {
namespace {

Json defaultSourceAssociations()
{
    return Json{{"contract", "validated-provisional-source-association-1"},
                {"edges", Json::array()},
                {"unresolved", Json::array()},
                {"held", Json::array()},
                {"review_flags", Json::array()},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

void append(JsonList& list, const JsonList& more)
{
    list.insert(list.end(), more.begin(), more.end());
}

void appendTo(Json& record, std::string_view key, Json value)
{
    JsonList list = dictionaryArrayValue(record, key);
    list.push_back(std::move(value));
    record[std::string(key)] = list;
}

void applyAssessmentAttributes(Json& document, const Json& current, const JsonList& additional)
{
    JsonList attributes = dictionaryArrayValue(document, "validated_assessment_source_attributes");
    for (const Json& review : additional)
        append(attributes, dictionaryArrayValue(review, "attributes"));
    append(attributes, dictionaryArrayValue(current, "attributes"));
    document["validated_assessment_source_attributes"] = attributes;
    append(attributes, sharedRuleAssessmentAttributes(document, current));
    document["validated_assessment_source_attributes"] = attributes;
}

Json sourceObjectOnlyEdge(const Json& pair, const Json& decision, const QStringList& ids, const JsonList& members)
{
    const Json* conflict = member(pair, "time_boundary_conflict");
    return Json{{"relation", "SOURCE_OBJECT_ASPECT"},
                {"occurrence_kind", "GENERAL_OBJECT"},
                {"left_id", ids[0].toStdString()},
                {"right_id", ids[1].toStdString()},
                {"members", members},
                {"direct_source_decision", decision},
                {"time_boundary_conflict", conflict ? *conflict : Json(false)},
                {"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"grouping_permission", false}};
}

Json unresolvedObjectRecord(const Json& decision, const QStringList& ids, const JsonList& members)
{
    QStringList names;
    for (const Json& record : members)
        names << stringValue(record, "name");
    return Json{{"state", "AI_REVIEW_UNRESOLVED_OBJECT"},
                {"names", textsJson(names)},
                {"left_id", ids[0].toStdString()},
                {"right_id", ids[1].toStdString()},
                {"direct_source_decision", decision},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false}};
}

// The current review's settled pairs, after the merge removed those a
// conflict between reports blocks.
void applySourceAssociations(Json& document, const Json& current)
{
    const Json* existing = member(document, "validated_source_associations");
    Json associations = existing && existing->is_object() ? *existing : defaultSourceAssociations();
    const JsonList items = dictionaryArrayValue(document, "items");
    for (const Json& pair : dictionaryArrayValue(current, "accepted_pairs")) {
        const Json* decision = member(pair, "decision");
        // The validator gives every accepted pair a decision; one without
        // it settles nothing.
        if (!decision || !decision->is_object())
            continue;
        const QStringList ids{stringValue(*decision, "left_member_id"), stringValue(*decision, "right_member_id")};
        const JsonList members = recordsForIDs(ids, items);
        if (lenientBoolValue(pair, "source_object_only")) {
            appendTo(associations, "edges", sourceObjectOnlyEdge(pair, *decision, ids, members));
        } else if (stringValue(*decision, "source_object_relation") == QLatin1String("UNRESOLVED")
                   && !hasRecordForPair(dictionaryArrayValue(associations, "unresolved"), ids)) {
            appendTo(associations, "unresolved", unresolvedObjectRecord(*decision, ids, members));
        }
    }
    if (!dictionaryArrayValue(current, "review_holds").empty())
        associations["direct_review_hold"] = true;
    document["validated_source_associations"] = std::move(associations);
}

} // namespace

void applyAcceptedDirectSourceReviews(Json& document, const Json& current, const JsonList& additional)
{
    applyGradingRuleApplicability(document, current);
    applyAssessmentAttributes(document, current, additional);
    const MergedDirectSourceReviews merged = mergeDirectSourceReviews(current, additional);
    applySourceAssociations(document, merged.current);

    const Json* display = member(document, "validated_action_occurrence_display");
    if (!display)
        display = member(document, "validated_relation_display");
    if (!display || !display->is_object())
        return;
    const JsonList items = dictionaryArrayValue(document, "items");
    Json adjudicated = *display;
    JsonList semantic;
    JsonList earlier;
    for (const Json& review : merged.additional) {
        DirectSourceActionAdjudication step = adjudicateDirectSourceActions(review, adjudicated, items, earlier);
        adjudicated = std::move(step.display);
        append(semantic, step.semanticAdjudications);
        earlier.push_back(review);
    }
    DirectSourceActionAdjudication last = adjudicateDirectSourceActions(merged.current, adjudicated, items, earlier);
    append(semantic, last.semanticAdjudications);
    document["validated_action_occurrence_display"] = std::move(last.display);

    JsonList adjudications = dictionaryArrayValue(document, "validated_semantic_adjudications");
    append(adjudications, semantic);
    document["validated_semantic_adjudications"] = adjudications;
    if (!merged.records.empty())
        document["direct_source_review_conflicts"] = merged.records;
    JsonList gaps = dictionaryArrayValue(document, "gaps");
    for (const Json& record : merged.records)
        if (lenientBoolValue(record, "pair_display_blocked"))
            gaps.push_back(record);
    document["gaps"] = gaps;
}

} // namespace fw
