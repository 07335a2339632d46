/*
 * Checks whether a saved proof that two candidates share one quoted action still holds against the
 * captured blocks and evidence records. isLocatedAction runs the checks common to its three proof
 * types first (fresh blocks, matching kinds, direct requirement evidence, a single occurrence of
 * the quote in each block) and then branches on the type. The named-object type goes on to
 * namedObjectHolds, which compares names, name references and occurrence labels. A failed check
 * ends in false, and nothing is modified.
 */
#include "located_action_proofs.h"

#include "captured_block_freshness.h"
#include "captured_fact_primitives.h"
#include "captured_relation_predicates.h"
#include "core/json_equality.h"
#include "evidence_primitives.h"
#include "evidence_selection.h"
#include "saved_relation_proof.h"
#include "text_comparisons.h"

namespace fw {

namespace {

// Proves only the naming. It relies on the caller having already found the action quote once in
// the left block and tied both bindings to direct requirement evidence.
bool namedObjectHolds(const Json& proof, const Json& leftCandidate, const Json& rightCandidate,
                      const QString& actionQuote, const Json& leftBlock)
{
    const QString nameQuote = stringValue(proof, "name_quote");
    const QString leftName = collapseWhitespace(stringValue(leftCandidate, "name"));
    // An empty left name is refused first, since two unnamed candidates would otherwise compare as
    // equal.
    if (leftName.isEmpty() || leftName.toLower() != collapseWhitespace(stringValue(rightCandidate, "name")).toLower())
        return false;
    if (nameQuote.isEmpty())
        return false;
    // A name that stands twice in the left block, say in a heading and in the sentence, still
    // passes if it stands once in the action quote as a whole word.
    if (!occursExactlyOnce(nameQuote, stringValue(leftBlock, "text"))
        && !(occursExactlyOnce(nameQuote, actionQuote) && containsWholeWord(nameQuote, actionQuote)))
        return false;
    const Json* leftNameRef = objectAt(proof, "left_name_ref");
    const Json* rightName = leftNameRef ? objectAt(proof, "right_name_ref") : nullptr;
    if (!leftNameRef || !rightName)
        return false;
    // The bindings are recomputed from the references, so a proof cannot state one place and point
    // its reference at another.
    const QString leftBinding = stringValue(proof, "left_binding");
    const QString rightBinding = stringValue(proof, "right_binding");
    if (actionLocationIdentity(*leftNameRef) != leftBinding || actionLocationIdentity(*rightName) != rightBinding)
        return false;
    if (!allNameEvidenceNaming({*leftNameRef, *rightName}, nameQuote) || !citesEvidence(leftCandidate, *leftNameRef)
        || !citesEvidence(rightCandidate, *rightName) || !textsEqual(leftBinding, rightBinding))
        return false;
    // Labels separate the candidates only when both state one: "A" against "B" fails, "A" against
    // no label passes.
    const QString leftLabel = stringValue(objectValue(leftCandidate, "display_identity"), "occurrence_label");
    const QString rightLabel = stringValue(objectValue(rightCandidate, "display_identity"), "occurrence_label");
    return leftLabel.isEmpty() || rightLabel.isEmpty() || textsEqual(leftLabel, rightLabel);
}

} // namespace

bool isLocatedAction(const Json& relation, const Json& proof, const Json& leftCandidate, const Json& rightCandidate,
                     const RelationProofContext& context)
{
    const QString type = stringValue(proof, "type");
    const QString leftBlockID = stringValue(proof, "left_block");
    const QString rightBlockID = stringValue(proof, "right_block");
    const QString actionQuote = stringValue(proof, "action_quote");
    if (!isPublicSourceReadFresh(leftBlockID, context.contextMap, context.capturedBlocks, context.now)
        || !isPublicSourceReadFresh(rightBlockID, context.contextMap, context.capturedBlocks, context.now)
        || actionQuote.isEmpty())
        return false;
    // Candidates of different kinds can share an action only through a named object.
    if (!textsEqual(stringValue(leftCandidate, "kind_candidate"), stringValue(rightCandidate, "kind_candidate"))
        && type != QLatin1String("EXACT_LOCATED_NAMED_OBJECT_ACTION"))
        return false;
    const QString leftBinding = stringValue(proof, "left_binding");
    const QString rightBinding = stringValue(proof, "right_binding");
    if (!hasFreshDirectRequirementEvidence(stringValue(relation, "left_id"), actionQuote, leftBinding,
                                           context.candidateRecords, context.savedSourceReviews)
        || !hasFreshDirectRequirementEvidence(stringValue(relation, "right_id"), actionQuote, rightBinding,
                                              context.candidateRecords, context.savedSourceReviews))
        return false;
    const Json* leftBlock = objectAt(context.capturedBlocks, leftBlockID.toStdString());
    const Json* rightBlock = leftBlock ? objectAt(context.capturedBlocks, rightBlockID.toStdString()) : nullptr;
    // A quote standing twice in a block would leave open which occurrence the proof means.
    if (!leftBlock || !rightBlock || !occursExactlyOnce(actionQuote, stringValue(*leftBlock, "text"))
        || !occursExactlyOnce(actionQuote, stringValue(*rightBlock, "text")))
        return false;
    if (inDifferentAlternatives(leftBlock, rightBlock))
        return false;
    if (type == QLatin1String("EXACT_LOCATED_NAMED_OBJECT_ACTION"))
        return namedObjectHolds(proof, leftCandidate, rightCandidate, actionQuote, *leftBlock);
    if (type == QLatin1String("EXACT_LOCATED_ACTION"))
        return textsEqual(leftBinding, rightBinding);
    // The bindings are not compared here, unlike for the type above; equal text counts only when
    // the two blocks differ in s.
    if (type == QLatin1String("IDENTICAL_DOCUMENT_ACTION_CONTEXT"))
        return !textsEqual(stringValue(*leftBlock, "s"), stringValue(*rightBlock, "s"))
            && textsEqual(stringValue(*leftBlock, "text"), stringValue(*rightBlock, "text"));
    return false;
}

} // namespace fw
