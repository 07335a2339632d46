#include "rule_membership_check.h"

#include "direct_review_error.h"
#include "owned_reference_resolution.h"
#include "review_attribute_record.h"

namespace fw {
namespace {

bool referenceBlocksWithin(const JsonList& records, const QStringList& blockIds)
{
    return std::all_of(records.begin(), records.end(),
                       [&](const Json& r) { return blockIds.contains(stringValue(r, "block")); });
}

Json citations(const QStringList& blockIds, const BlockMap& blocks)
{
    Json list = Json::array();
    for (const QString& id : blockIds)
        list.push_back(requiredBlockCitation(id, blocks));
    return list;
}

bool tiedToOwnRecord(const JsonList& fieldProofs, const Json& item, const QStringList& ruleBlocks)
{
    return referenceBlocksWithin(nameFieldEntries(fieldProofs), ruleBlocks) && !hasSessionFieldEntry(fieldProofs)
           && dictionaryArrayValue(item, "source_period_candidates").empty();
}

void checkRuleMembership(const Json& review, DirectReviewContext& context)
{
    const QString memberId = stringValue(review, "listed_member_id");
    const QStringList ruleBlocks = stringArrayValue(review, "rule_block_ids").value_or(QStringList());
    const QStringList ownedIds = stringArrayValue(review, "member_owned_reference_ids").value_or(QStringList());
    const OwnedReferenceTables tables = OwnedReferenceTables::of(context);

    const JsonList owned = resolveMemberOwnedReferences(ownedIds, memberId, tables);
    requireCompleteClaimContext(ruleBlocks, context.blocksById);
    const QStringList conditionBlocks = stringArrayValue(review, "condition_block_ids").value_or(QStringList());
    directSourceReviewError(std::all_of(conditionBlocks.begin(), conditionBlocks.end(),
                                        [&](const QString& id) { return context.blocksById.contains(id); }),
                            "condition source");
    // A listed member that is no candidate is corrupt input: held.
    const auto candidate = context.candidatesByOriginalId.find(memberId);
    const auto item = context.itemsById.find(memberId);
    requireReviewInput(candidate != context.candidatesByOriginalId.end() && item != context.itemsById.end());
    const JsonList fieldProofs = dictionaryArrayValue(candidate->second, "field_proof");

    const QString membership = stringValue(review, "membership");
    const QString application = stringValue(review, "application");
    const bool selfBound = context.boundedMemberIds.contains(memberId)
                           && hasRequirementEntryForBlocks(owned, ruleBlocks)
                           && tiedToOwnRecord(fieldProofs, item->second, ruleBlocks);
    QSet<QString> requirementBlocks;
    for (const Json& reference : requirementFieldEntries(owned))
        requirementBlocks.insert(stringValue(reference, "block"));
    const bool ownRequirement = membership == QLatin1String("SUPPORTED")
                                && application == QLatin1String("APPLIES_IN_SOURCE")
                                && QSet<QString>(ruleBlocks.begin(), ruleBlocks.end()).subtract(requirementBlocks).isEmpty()
                                && tiedToOwnRecord(fieldProofs, item->second, ruleBlocks);
    const bool named = hasNameFieldEntry(owned);
    const JsonList identity =
        named || selfBound || ownRequirement ? JsonList{} : memberIdentityEvidence(memberId, owned, true, tables);

    const bool exclusion = application == QLatin1String("NOT_APPLICABLE_IN_SOURCE")
                           && (membership == QLatin1String("SUPPORTED") || membership == QLatin1String("NOT_SUPPORTED"));
    const bool applies = membership == QLatin1String("SUPPORTED")
                         && (application == QLatin1String("APPLIES_IN_SOURCE")
                             || application == QLatin1String("CONDITIONAL_IN_SOURCE"));
    directSourceReviewError((exclusion || applies) && !stringValue(review, "reason").isEmpty()
                                && (named || selfBound || ownRequirement || !identity.empty()),
                            "rule applicability");

    if (exclusion) {
        requireCompleteClaimContext(conditionBlocks, context.blocksById);
        Json record = Json::object();
        record["member_id"] = memberId.toStdString();
        record["rule_source_blocks"] = citations(ruleBlocks, context.blocksById);
        record["exception_source_blocks"] = citations(conditionBlocks, context.blocksById);
        record["member_owned_references"] = Json(owned);
        record["decision"] = review;
        record["personal_scope"] = "UNKNOWN";
        record["formal_task_permission"] = false;
        record["canonical_permission"] = false;
        record["field_recovery_permission"] = false;
        context.ruleExclusions.push_back(std::move(record));
        return;
    }
    directSourceReviewError(application != QLatin1String("CONDITIONAL_IN_SOURCE") || !conditionBlocks.isEmpty(),
                            "rule condition");

    const QString course = stringValue(context.sourceInput, "course_id");
    const Json conditions = citations(conditionBlocks, context.blocksById);
    const bool sourceRequirement = ownRequirement && !selfBound && !named;
    JsonList records;
    for (const QString& blockId : ruleBlocks) {
        const Json source = requiredBlockCitation(blockId, context.blocksById);
        Json record = reviewAttributeRecord(course, selfBound ? "SEMANTIC_COURSE_RULE_CONTEXT" : "SEMANTIC_SHARED_RULE",
                                            source["excerpt"], source, memberId);
        record["course_rule_self"] = selfBound;
        record["unit"] = nullptr;
        record["owner_name"] = "课程共同规则原文";
        record["relation_type"] = "AI_ADJUDICATED_APPLIES_TO";
        record["source_context"] = conditions;
        record["exceptions"] = conditions;
        record["membership_evidence"] = review;
        const Json* unknowns = member(review, "unknowns");
        record["source_unknowns"] = unknowns ? *unknowns : Json::array();
        record["individual_weight_distributed"] = false;
        if (sourceRequirement) {
            record["kind"] = "SOURCE_REQUIREMENT";
            record["owner_name"] = "这份记录自己的要求原文";
            record["source_body_evidence"] = true;
            record["member_identity_unresolved"] = true;
        }
        if (!identity.empty())
            record["member_identity_evidence"] = Json(identity);
        records.push_back(std::move(record));
    }
    context.attributes.insert(context.attributes.end(), records.begin(), records.end());
}

} // namespace

void reviewRuleMemberships(DirectReviewContext& context)
{
    for (const Json& review : dictionaryArrayValue(context.report, "rule_membership_reviews")) {
        try {
            checkRuleMembership(review, context);
        } catch (const PlatformError& error) {
            context.held.push_back(Json{{"decision", review},
                                        {"state", "HELD_KEEP_RULE_UNKNOWN"},
                                        {"reason", error.localizedDescription().toStdString()}});
        }
    }
}

} // namespace fw
