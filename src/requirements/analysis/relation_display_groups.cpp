/*
 * Decorates groups that are already assembled, and holds lookups for assembling them. For each
 * group annotateRelationDisplayGroups picks a lane from the member ids, gathers warnings from the
 * relations, the group size and the members' review texts, and copies grading and requirement
 * values into aspect lists. It works on copies, shares no state between groups, and marks the
 * aspects it builds as carrying no formal permission.
 */
#include "relation_display_groups.h"

#include <algorithm>

namespace fw {
namespace {

// Tells the reader that the time of the activity is not the deadline for preparing for it.
const char* const preparationWarning = "准备行动与父活动相关；两份独立行动及适用条件均保留，活动时刻不代表准备截止。";
const char* const namedReferenceWarning = "这些原文引用同一命名对象；目标正文尚未读取。每份行动、日期及适用条件分别保留。";
// This and the next text exclude each other: a group of two or more gets exactly one of them.
const char* const dateConflictWarning = "同一日期用途存在不同来源声明；两条日期均保留，待核对。";
const char* const sharedObjectWarning = "这些来源共同指向同一行动或对象候选；每份行动、日期与适用条件分别保留。";

Json documentOrEmpty(const Json& document, std::string_view key)
{
    return objectValue(document, key);
}

// Stamps ACCEPTED without checking anything, so callers must pass only values their proof already
// bears out. push_back keeps the evidence a single element even when it is itself an array.
Json acceptedField(const Json& value, const Json& evidence, const char* validatorResult)
{
    Json evidenceList = Json::array();
    evidenceList.push_back(evidence);
    Json validator = Json::array();
    validator.push_back(validatorResult);
    return Json{{"state", "ACCEPTED"}, {"value", value}, {"evidence", evidenceList}, {"validator_result", validator}};
}

// A relation can yield two aspects, one or none, as either side of its proof may be a grading
// summary.
JsonList gradingAspects(const Json& group, const Json& memberIDs)
{
    JsonList aspects;
    for (const Json& relation : dictionaryArrayValue(group, "relations")) {
        const Json proof = documentOrEmpty(relation, "proof");
        if (stringValue(proof, "type") != QStringLiteral("CAPTURED_DEFINITION_OBJECT_ASPECT"))
            continue;
        const std::string label = stdStringValue(proof, "object_label");
        // The sides are those the relation's proof names and the proof
        // check re-proved; a side written beside the proof proves nothing.
        for (const char* sideKey : {"left", "right"}) {
            const Json side = documentOrEmpty(proof, sideKey);
            if (stringValue(side, "role") != QStringLiteral("GRADING_SUMMARY"))
                continue;
            // The weight belongs to the whole category: with two members and a weight of 30 the
            // result is one aspect of 30 naming both, not two of 15.
            Json aspect{
                {"object_label", label},
                {"grading_category", acceptedField(label, documentOrEmpty(side, "category_ref"), "SOURCE_BOUND_DISPLAY_OBJECT_ASPECT")},
                {"category_weight", acceptedField(stdStringValue(side, "weight_value"), documentOrEmpty(side, "weight_ref"),
                                                  "SOURCE_BOUND_CATEGORY_WEIGHT; NOT_INDIVIDUAL_ITEM_WEIGHT")},
                {"member_ids", memberIDs},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"individual_weight_distributed", false},
            };
            // Equality covers the evidence as well, so one summary side reached with the same
            // label through relations A-B and A-C appears once, while the same label and weight
            // from another reference stays separate.
            if (std::find(aspects.begin(), aspects.end(), aspect) == aspects.end())
                aspects.push_back(std::move(aspect));
        }
    }
    return aspects;
}

JsonList requirementAspects(const Json& group)
{
    JsonList aspects;
    for (const Json& member : dictionaryArrayValue(group, "members")) {
        // The loop variable hides the function `member`, hence the `fw::` in the calls here.
        const Json* verification = fw::member(member, "field_verification");
        const Json* requirement = verification && verification->is_object() ? fw::member(*verification, "requirement") : nullptr;
        if (!requirement || !requirement->is_object())
            continue;
        const Json* value = fw::member(*requirement, "value");
        // is_string has to come before get_ref, which throws on another type.
        if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()
            || value->get_ref<const std::string&>() == "UNKNOWN")
            continue;
        // The whole field entry is copied, so whatever stands beside the value stays with it.
        aspects.push_back(Json{{"member_id", stdStringValue(member, "id")}, {"field", *requirement},
                               {"formal_task_permission", false}});
    }
    return aspects;
}

bool anyRelation(const Json& group, const std::function<bool(const Json&)>& test)
{
    for (const Json& relation : dictionaryArrayValue(group, "relations")) {
        if (test(relation))
            return true;
    }
    return false;
}

} // namespace

bool allIdentifiersSatisfy(const QStringList& identifiers, const std::function<bool(const QString&)>& test)
{
    for (const QString& identifier : identifiers) {
        if (!test(identifier))
            return false;
    }
    return true;
}

JsonList membersForIdentifiers(const QStringList& identifiers, const std::map<QString, Json>& membersByID)
{
    JsonList members;
    for (const QString& identifier : identifiers) {
        // The result can be shorter than the list, so positions in the two need not match.
        const auto found = membersByID.find(identifier);
        if (found != membersByID.end())
            members.push_back(found->second);
    }
    return members;
}

JsonList duplicateConcernAnnotations(const JsonList& annotations, const QSet<QString>& memberIDs)
{
    JsonList kept;
    for (const Json& annotation : annotations) {
        // A flag about an item outside the group is dropped too, even with a matching concern.
        const QString concern = stringValue(annotation, "concern");
        if ((concern == QStringLiteral("SAME_INSTANCE_CANDIDATE") || concern == QStringLiteral("POSSIBLE_DUPLICATE"))
            && memberIDs.contains(stringValue(annotation, "related_id")))
            kept.push_back(annotation);
    }
    return kept;
}

JsonList annotateRelationDisplayGroups(const JsonList& groups, const QSet<QString>& sourceContextReviewIDs,
                                       const ReviewItemsOfMember& reviewItems)
{
    JsonList annotated;
    for (Json group : groups) {
        const QStringList memberIDs = stringArrayValue(group, "member_ids").value_or(QStringList());
        const Json* memberIDsValue = member(group, "member_ids");
        const Json memberIDsJson = memberIDsValue ? *memberIDsValue : Json::array();
        // One member outside the review set is enough for PRIMARY: with only a admitted, the group
        // a, b is PRIMARY. A group without readable member ids counts as review only, since the
        // test holds for an empty list.
        const bool reviewOnly = allIdentifiersSatisfy(
            memberIDs, [&](const QString& id) { return sourceContextReviewIDs.contains(id); });

        QStringList warnings;
        // A list rather than a set, so warnings keep the order they were added in, and a text
        // given by several members shows once.
        const auto addWarning = [&warnings](const QString& warning) {
            if (!warnings.contains(warning))
                warnings.append(warning);
        };
        if (anyRelation(group, [](const Json& r) { return stringValue(r, "relation_type") == QStringLiteral("DEPENDENT_PREPARATION"); }))
            addWarning(QString::fromUtf8(preparationWarning));
        if (anyRelation(group, [](const Json& r) {
                return stringValue(objectValue(r, "proof"), "type") == QStringLiteral("BILATERAL_CAPTURED_NAMED_REFERENCE");
            }))
            addWarning(QString::fromUtf8(namedReferenceWarning));
        if (memberIDs.size() >= 2) {
            const bool dateConflict = anyRelation(
                group, [](const Json& r) { return stringValue(r, "relation_type") == QStringLiteral("SAME_OBJECT_DATE_CONFLICT"); });
            addWarning(QString::fromUtf8(dateConflict ? dateConflictWarning : sharedObjectWarning));
        }
        const QSet<QString> groupIDs(memberIDs.begin(), memberIDs.end());
        // The annotations are narrowed on a copy that only reviewItems sees; the members inside
        // the group keep their full list.
        for (Json copy : dictionaryArrayValue(group, "members")) {
            copy["course_review_annotations"] =
                duplicateConcernAnnotations(dictionaryArrayValue(copy, "course_review_annotations"), groupIDs);
            // Calling an empty std::function would throw.
            if (reviewItems) {
                for (const QString& text : reviewItems(copy))
                    addWarning(text);
            }
        }

        Json warningList = Json::array();
        for (const QString& warning : warnings)
            warningList.push_back(warning.toStdString());
        group["lane"] = reviewOnly ? "SOURCE_CONTEXT_REVIEW" : "PRIMARY";
        group["source_object_grading_aspects"] = gradingAspects(group, memberIDsJson);
        group["requirement_aspects"] = requirementAspects(group);
        group["display_warnings"] = warningList;
        annotated.push_back(std::move(group));
    }
    return annotated;
}

} // namespace fw
