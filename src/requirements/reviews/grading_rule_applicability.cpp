/*
 * Finds the members whose grading association is either excluded by a reviewed rule or left open,
 * and carries those findings onto document items. Building takes two passes, first over the rule
 * exclusions and then over the candidates without a name reference; a shared set of recorded ids
 * stops the second pass from contradicting the first. Both passes judge a member by the same
 * grading observation, taken from its item.
 */
#include "grading_rule_applicability.h"

#include "direct_review_error.h"
#include "direct_review_records.h"

#include <QSet>

namespace fw {
namespace {

// Needs both a strict true flag and a non-empty rule entity id. The empty object that stands for
// "no observation" fails the first test.
bool needsAssociation(const Json& observation)
{
    return !observation.empty() && isStrictTrue(member(observation, "grading_association_required"))
           && !stringValue(observation, "grading_rule_entity_id").isEmpty();
}

// Evidence may state its version under either of two names. A string "version" wins, even an empty
// one; otherwise "source_version" is read.
QString evidenceVersion(const Json& entry)
{
    const Json* version = member(entry, "version");
    if (version && version->is_string())
        return stringValue(entry, "version");
    return stringValue(entry, "source_version");
}

// A single citation must agree on source, version, evidence and location and also contain the
// excerpt; partial matches spread over several citations do not add up. The excerpt "10%" is found
// in a citation reading "Labs count 10%", but not if that citation has another version. An empty
// excerpt is refused first because every string contains it.
bool quotedInRuleBlocks(const Json& entry, const JsonList& citations)
{
    const QString excerpt = stringValue(entry, "excerpt");
    return !excerpt.isEmpty() && std::any_of(citations.begin(), citations.end(), [&](const Json& b) {
        return stringValue(entry, "source_id") == stringValue(b, "source_id")
               && evidenceVersion(entry) == stringValue(b, "version")
               && stringValue(entry, "evidence_id") == stringValue(b, "evidence_id")
               && stringValue(entry, "location_id") == stringValue(b, "location_id")
               && stringValue(b, "excerpt").contains(excerpt, Qt::CaseSensitive);
    });
}

} // namespace

// The original observation kept with a policy application takes precedence over the item's field
// verification. A missing or non-object value at any level falls through to the next place, and in
// the end to an empty object.
Json gradingCategoryObservation(const Json& item)
{
    const Json* application = member(item, "grading_policy_application");
    if (application && application->is_object()) {
        const Json* original = member(*application, "original_grading_category_observation");
        if (original && original->is_object())
            return *original;
    }
    const Json* verification = member(item, "field_verification");
    if (verification && verification->is_object()) {
        const Json* category = member(*verification, "grading_category");
        if (category && category->is_object())
            return *category;
    }
    return Json::object();
}

JsonList buildGradingRuleApplicability(const Json& sourceInput, const std::map<QString, Json>& itemsById,
                                       const JsonList& ruleExclusions)
{
    JsonList records;
    QSet<QString> recorded;
    for (const Json& exclusion : ruleExclusions) {
        const QString memberId = stringValue(exclusion, "member_id");
        const auto item = itemsById.find(memberId);
        if (item == itemsById.end())
            continue;
        const Json observation = gradingCategoryObservation(item->second);
        JsonList grading;
        for (const Json& entry : dictionaryArrayValue(observation, "evidence")) {
            const QString field = stringValue(entry, "field");
            if (field == QLatin1String("grading_category") || field == QLatin1String("category_weight"))
                grading.push_back(entry);
        }
        const JsonList citations = dictionaryArrayValue(exclusion, "rule_source_blocks");
        // The empty test is needed because all_of is true for an empty list, which would exclude a
        // member on no evidence at all. Every grading entry must be quoted: with a category entry
        // quoted and a weight entry not, the member is not excluded, though the second pass may
        // still record it as unresolved.
        if (!needsAssociation(observation) || grading.empty()
            || !std::all_of(grading.begin(), grading.end(), [&](const Json& e) { return quotedInRuleBlocks(e, citations); }))
            continue;
        records.push_back(Json{{"member_id", memberId.toStdString()},
                               {"state", "EXCLUDED_IN_SOURCE"},
                               {"grading_rule_entity_id", stdStringValue(observation, "grading_rule_entity_id")},
                               {"original_grading_category_observation", observation},
                               {"reviewed_exception", exclusion},
                               {"personal_grade", "UNKNOWN"},
                               {"formal_task_permission", false},
                               {"field_recovery_permission", false}});
        recorded.insert(memberId);
    }

    QSet<QString> nameOwners;
    if (const Json* rows = member(sourceInput, "references"); rows && rows->is_array()) {
        for (const Json& row : *rows) {
            // Rows are read by position: index 1 is matched against a candidate's "c" key and
            // index 2 is the field. A row whose third element is "name" and whose second is "k1"
            // thus marks candidate k1 as having a name reference.
            if (row.is_array() && row.size() >= 3 && row[2].is_string() && row[2].get<std::string>() == "name")
                nameOwners.insert(row[1].is_string() ? toQString(row[1].get<std::string>()) : QString());
        }
    }
    const JsonList unavailable = dictionaryArrayValue(sourceInput, "unavailable_references");
    for (const Json& candidate : dictionaryArrayValue(sourceInput, "candidates")) {
        const QString originalId = stringValue(candidate, "original_id");
        const QString key = stringValue(candidate, "c");
        const auto item = itemsById.find(originalId);
        if (item == itemsById.end())
            continue;
        const JsonList names = candidateNameReferences(unavailable, key);
        // Both conditions count: the name must be listed as unavailable, and no usable name
        // reference may exist for the same key.
        if (names.empty() || nameOwners.contains(key))
            continue;
        const Json observation = gradingCategoryObservation(item->second);
        // A member excluded in the first pass keeps that state. Since ids are also inserted below,
        // two candidates with the same original_id give one unresolved record, not two.
        if (!needsAssociation(observation) || recorded.contains(originalId))
            continue;
        records.push_back(Json{{"member_id", originalId.toStdString()},
                               {"state", "UNRESOLVED"},
                               {"reason", "CURRENT_OWN_NAME_REFERENCE_UNAVAILABLE"},
                               {"grading_rule_entity_id", stdStringValue(observation, "grading_rule_entity_id")},
                               {"original_grading_category_observation", observation},
                               {"unavailable_reference_evidence", Json(names)},
                               {"personal_grade", "UNKNOWN"},
                               {"formal_task_permission", false},
                               {"field_recovery_permission", false}});
        recorded.insert(originalId);
    }
    return records;
}

// Reads back the records stored in the review result and indexes them by member, so both record
// shapes built above must keep member_id at their top level.
void applyGradingRuleApplicability(Json& document, const Json& review)
{
    std::map<QString, Json> byMember;
    for (const Json& entry : dictionaryArrayValue(review, "grading_rule_applicability"))
        byMember.emplace(stringValue(entry, "member_id"), entry);
    document["items"] = gradingApplicabilityItems(dictionaryArrayValue(document, "items"), byMember);
}

} // namespace fw
