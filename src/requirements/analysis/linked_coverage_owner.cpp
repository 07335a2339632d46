/*
 * Finds the item that owns a requirement reached over two links: from the item's name evidence to
 * a second page, and from that page to the evidence stating the requirement. linkedCoverageOwner
 * narrows the coverage to verified entries, then tries each fresh direct name with the links that
 * cover it and each possible second link. Only a single chain gives an owner; no chain and several
 * chains both give an empty result.
 */
#include "linked_coverage_owner.h"

#include "assessment_attribute_predicates.h"
#include "evidence_primitives.h"
#include "requirement_item_standing.h"
#include "text_comparisons.h"

namespace fw {

namespace {

bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return textsEqual(stringValue(left, leftKey), stringValue(right, rightKey));
}

bool isDirectName(const Json& entry)
{
    return stringValue(entry, "field") == QLatin1String("name")
        && stringValue(entry, "relation_type") == QLatin1String("DIRECT");
}

// An item whose accepted name may start a chain: clear standing, no open
// wire conflicts and some evidence at all.
bool mayStartChain(const Json& item)
{
    return mayOwnLocatedFact(item) && !hasContent(item, "wire_field_conflicts", true)
        && !dictionaryArrayValue(item, "evidence").empty();
}

// The second hop starts on the page the first hop leads to and ends at the
// very evidence that states the requirement.
bool continuesToRequirement(const Json& assignmentLink, const Json& downloadLink, const Json& requirementEvidence)
{
    // Source, version and address must all agree, so a link taken from another version of the same
    // page does not continue the chain.
    return sameText(downloadLink, "source_id", assignmentLink, "linked_source_id")
        && sameText(downloadLink, "parent_version", assignmentLink, "linked_version")
        && sameText(downloadLink, "parent_source_url", assignmentLink, "linked_url")
        && sameText(downloadLink, "linked_source_id", requirementEvidence, "source_id")
        && sameText(downloadLink, "linked_version", requirementEvidence, "version")
        && sameText(downloadLink, "linked_evidence_id", requirementEvidence, "evidence_id");
}

} // namespace

LinkedCoverageOwner linkedCoverageOwner(const Json& document, const JsonList& capturedBlocks,
                                        const Json& requirementEvidence, const QString& courseID,
                                        const LocateBlock& fresh)
{
    const JsonList coverage = verifiedLinkedSourceCoverage(dictionaryArrayValue(document, "linked_source_coverage"),
                                                           courseID, capturedBlocks, fresh);
    // The item pointer refers into the items list below, which must stay alive and unchanged while
    // matches are used; the evidence is a copy of its own.
    struct Match {
        const Json* item;
        Json evidence;
    };
    std::vector<Match> matches;
    const JsonList items = dictionaryArrayValue(document, "items");
    for (const Json& item : items) {
        // Items of other courses or without clear standing are skipped, so they can neither become
        // the owner nor make the result ambiguous.
        if (!textsEqual(stringValue(item, "course_id"), courseID) || !mayStartChain(item))
            continue;
        for (const Json& nameEvidence : dictionaryArrayValue(item, "evidence")) {
            if (!isDirectName(nameEvidence) || !fresh(nameEvidence, courseID))
                continue;
            for (const Json& assignmentLink : linksCoveringCitation(coverage, nameEvidence)) {
                // The second link is searched in the whole coverage, because it starts on the
                // linked page and need not cover the name evidence.
                for (const Json& downloadLink : coverage) {
                    if (!continuesToRequirement(assignmentLink, downloadLink, requirementEvidence))
                        continue;
                    // Chains are counted, not items: two name entries of one item that both reach
                    // the requirement make two matches, and so no owner.
                    matches.push_back({&item, Json{{"member_name_evidence", nameEvidence},
                                                   {"assignment_link", assignmentLink},
                                                   {"resource_download_link", downloadLink}}});
                    // A second chain already rules out an owner.
                    if (matches.size() > 1)
                        return {};
                }
            }
        }
    }
    if (matches.size() != 1)
        return {};
    const Match& only = matches.front();
    // The name and id are copied out of the item here, so the result does not depend on the local
    // list.
    return {stringValue(*only.item, "name"), {stringValue(*only.item, "id")}, {only.evidence}};
}

} // namespace fw
