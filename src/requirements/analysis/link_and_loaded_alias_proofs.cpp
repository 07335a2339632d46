/*
 * Proves that two candidates concern one object by following links between captured documents, as
 * chains of tests in which the first unmet one returns false. isLoadedDocumentObjectAlias starts
 * from a loaded link and first translates the proof's handles into original ids.
 * isCapturedLinkToReviewedLoadedObject starts from original ids and also needs an accepted
 * relation that isAcceptedLoadedAlias proves again. The records, blocks and time they compare with
 * come from a RelationProofContext that is only read.
 */
#include "link_and_loaded_alias_proofs.h"

#include "captured_block_freshness.h"
#include "captured_link_naming.h"
#include "captured_relation_predicates.h"
#include "core/json_equality.h"
#include "evidence_primitives.h"
#include "evidence_selection.h"
#include "same_kind_candidate.h"
#include "saved_relation_proof.h"
#include "text_comparisons.h"

namespace fw {

namespace {

// Returns a copy, with an empty object for a missing key, so callers can look up fields without a
// null check.
Json recordOrEmpty(const Json& map, const QString& key)
{
    const Json* record = objectAt(map, key.toStdString());
    return record ? *record : Json::object();
}

// An unknown handle and an id that is not a string both give an empty id.
QString originalIDOfHandle(const Json& handleMap, const QString& handle)
{
    const Json* id = member(handleMap, handle.toStdString());
    return id && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString();
}

// A missing candidate or a proof list that cannot be read counts as an empty list, so the answer
// is then false.
bool proofListHolds(const Json& capturedCandidates, const QString& id, const QString& block)
{
    return stringArrayValue(recordOrEmpty(capturedCandidates, id), "proof").value_or(QStringList()).contains(block);
}

} // namespace

// The proof names its candidates by handle while the relation uses original ids, so both are
// translated before the pair is compared. The candidate arguments stay unnamed because the records
// are looked up through the context.
bool isLoadedDocumentObjectAlias(const Json& relation, const Json& proof, const Json&, const Json&,
                                 const RelationProofContext& context)
{
    const QString linkBlock = stringValue(proof, "link_block");
    const QString linkText = stringValue(proof, "link_text");
    const QString targetSource = stringValue(proof, "target_source");
    const QString href = stringValue(proof, "href");
    const QString referringID = originalIDOfHandle(context.handleMap, stringValue(proof, "referring_candidate"));
    const QString targetID = originalIDOfHandle(context.handleMap, stringValue(proof, "target_candidate"));
    if (!sameIDPair(referringID, targetID, stringValue(relation, "left_id"), stringValue(relation, "right_id")))
        return false;
    // On the referring side, the block with the link must be one of the candidate's proof blocks,
    // and its name evidence must carry the link text. This makes the link text a name of that
    // candidate.
    if (!proofListHolds(context.capturedCandidates, referringID, linkBlock)
        || !hasNameEvidenceWithExcerpt(dictionaryArrayValue(recordOrEmpty(context.candidatesByID, referringID), "evidence"),
                                       linkText))
        return false;
    // An empty link text names nothing, so it is refused even when the block is fresh.
    if (!isPublicSourceReadFresh(linkBlock, context.contextMap, context.capturedBlocks, context.now) || linkText.isEmpty())
        return false;
    // The chain runs from the link text to the target source in the block, and from that source to
    // the address in the payload. For text T, source S and address U, the block must pair T with S
    // and the payload S with U.
    const Json* block = objectAt(context.capturedBlocks, linkBlock.toStdString());
    if (!block
        || !hasRecordWithValues(dictionaryArrayValue(*block, "loaded_links"), linkText, targetSource, "text",
                                "target_source")
        || !hasRecordWithValues(dictionaryArrayValue(context.payload, "sources"), targetSource, href, "s", "url"))
        return false;
    const Json* sourceProof = objectAt(proof, "source_proof");
    const Json* location = sourceProof ? objectAt(*sourceProof, "location") : nullptr;
    // Exactly one visible link must fit; with none or several, the proof does not point at a
    // definite link.
    if (!location || matchingVisibleLinks(dictionaryArrayValue(*location, "links"), linkText, href).size() != 1)
        return false;
    const JsonList targetRefs = dictionaryArrayValue(proof, "target_refs");
    // Without this test an empty list would pass the loop below and prove the target with nothing
    // quoted.
    if (targetRefs.empty())
        return false;
    for (const Json& reference : targetRefs) {
        if (!isBlockProofQuoted(reference, context.capturedCandidates, targetID, context.contextMap,
                                context.capturedBlocks, context.now, targetSource))
            return false;
    }
    return true;
}

// This proof carries original ids, so its own pair needs no translation; handles matter only for
// the accepted alias checked near the end.
bool isCapturedLinkToReviewedLoadedObject(const Json& relation, const Json& proof, const Json&, const Json&,
                                          const RelationProofContext& context)
{
    const QString referringID = stringValue(proof, "referring_id");
    const QString targetID = stringValue(proof, "target_id");
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_OBJECT_ASPECTS")
        || !sameIDPair(referringID, targetID, stringValue(relation, "left_id"), stringValue(relation, "right_id")))
        return false;
    const Json* referring = objectAt(context.candidatesByID, referringID.toStdString());
    const Json* target = objectAt(context.candidatesByID, targetID.toStdString());
    if (!referring || !target)
        return false;
    // The referring event must bring no demand of its own, and the relation must not share
    // requirements. The link then joins two aspects of one object without passing a requirement
    // between them.
    if (stringValue(*referring, "kind_candidate") != QLatin1String("COURSE_EVENT")
        || !lenientFalseValue(*referring, "action_supported")
        || hasDirectRequirementEvidence(dictionaryArrayValue(*referring, "evidence"))
        || !lenientFalseValue(relation, "shared_requirement_inheritance"))
        return false;
    const Json* link = objectAt(proof, "link");
    const Json* targetRecord = objectAt(proof, "target");
    const Json* nameRef = targetRecord ? objectAt(*targetRecord, "name_ref") : nullptr;
    // A non-null nameRef implies that targetRecord is set too, which is why it is used below
    // without a test of its own.
    if (!link || !nameRef)
        return false;
    if (!isCapturedLinkNamingCandidate(*referring, *link, context.capturedCandidates, context.contextMap,
                                       context.capturedBlocks, context.now, context.candidateRecords,
                                       context.savedSourceReviews, context.capturedPages))
        return false;
    // The name must come from the address the link leads to, and the target candidate itself must
    // cite it as direct name evidence.
    if (!textsEqual(stringValue(*nameRef, "source_url"), stringValue(*link, "href"))
        || stringValue(*nameRef, "field") != QLatin1String("name")
        || stringValue(*nameRef, "relation_type") != QLatin1String("DIRECT") || !citesEvidence(*target, *nameRef))
        return false;
    const QString targetBlock = stringValue(*targetRecord, "block");
    const QString targetSource = stringValue(proof, "target_source");
    // Used for the block binding here and again for the fresh evidence at the end, so both are
    // tested at the same location.
    const QString place = actionLocationIdentity(*nameRef);
    if (!proofListHolds(context.capturedCandidates, targetID, targetBlock)
        || !isEvidenceBindingCurrent(targetBlock, place, context.contextMap, context.capturedBlocks, context.now))
        return false;
    // Connects the target block to the link: the block must belong to the target source, and the
    // payload must have an entry for that source that fits the link.
    if (!textsEqual(stringValue(recordOrEmpty(context.capturedBlocks, targetBlock), "s"), targetSource)
        || !hasSourceEntryForLink(dictionaryArrayValue(context.payload, "sources"), targetSource, *link))
        return false;
    bool aliasAccepted = false;
    for (const Json& accepted : dictionaryArrayValue(context.projection, "accepted_relations")) {
        // One proven alias is enough, and stopping there avoids proving further saved relations
        // again.
        if (isAcceptedLoadedAlias(accepted, targetID, targetSource, *referring, context)) {
            aliasAccepted = true;
            break;
        }
    }
    return aliasAccepted
        && hasFreshDirectEvidence(targetID, stringValue(*nameRef, "excerpt"), place, {QStringLiteral("name")},
                                  context.candidateRecords, context.savedSourceReviews);
}

// Compares the cheap facts first, namely type, target, source and referring fact, and runs the
// full proof only for a relation that fits them all.
bool isAcceptedLoadedAlias(const Json& accepted, const QString& targetID, const QString& targetSource,
                           const Json& referring, const RelationProofContext& context)
{
    const Json proof = objectValue(accepted, "proof");
    const QString aliasReferringID = originalIDOfHandle(context.handleMap, stringValue(proof, "referring_candidate"));
    if (stringValue(proof, "type") != QLatin1String("LOADED_DOCUMENT_OBJECT_ALIAS"))
        return false;
    // The alias stores a handle for its target, so targetID cannot be compared directly; the value
    // to compare is taken from the target's captured record.
    if (!textsEqual(stringValue(proof, "target_candidate"),
                    stringValue(recordOrEmpty(context.capturedCandidates, targetID), "c"))
        || !textsEqual(stringValue(proof, "target_source"), targetSource))
        return false;
    // The alias need not start from the referring candidate itself, but the two must then agree as
    // the same unsupported action fact.
    if (!isSameUnsupportedActionFact(referring, recordOrEmpty(context.candidatesByID, aliasReferringID)))
        return false;
    // Being listed as accepted is not taken as proof; the relation is analysed again with the
    // present context.
    return analyseCapturedDocumentRelations(accepted, context);
}

} // namespace fw
