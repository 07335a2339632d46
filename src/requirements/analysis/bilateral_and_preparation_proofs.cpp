/*
 * Decides whether a saved proof supports a relation between two candidates, either as two fields
 * backed by one shared quote or as a preparation that depends on a parent. Both checks need
 * current bindings on each side, equal bindings, a quote found exactly once in the left block, and
 * fresh direct evidence for each candidate. They differ in the quotes: the bilateral check uses
 * one quote for both sides, the preparation check two different quotes inside one context quote.
 * Any missing piece gives false, and nothing is changed.
 */
#include "bilateral_and_preparation_proofs.h"

#include "captured_block_freshness.h"
#include "core/json_equality.h"
#include "evidence_primitives.h"
#include "evidence_selection.h"
#include "saved_relation_proof.h"
#include "text_comparisons.h"

namespace fw {

namespace {

// Each side is checked on its own against the same context map, captured blocks and time, so one
// outdated side is enough to fail the proof.
bool bindingsCurrent(const Json& proof, const RelationProofContext& context)
{
    return isEvidenceBindingCurrent(stringValue(proof, "left_block"), stringValue(proof, "left_binding"),
                                    context.contextMap, context.capturedBlocks, context.now)
        && isEvidenceBindingCurrent(stringValue(proof, "right_block"), stringValue(proof, "right_binding"),
                                    context.contextMap, context.capturedBlocks, context.now);
}

// A quote that occurs twice would not show which place is meant, so it fails just like one that is
// absent; an unknown block id fails too.
bool occursOnceInBlock(const QString& quote, const QString& blockID, const RelationProofContext& context)
{
    const Json* block = objectAt(context.capturedBlocks, blockID.toStdString());
    return block && occursExactlyOnce(quote, stringValue(*block, "text"));
}

// Ties two different fields to one object through its name: both references must be DIRECT `name`
// evidence at the same location, each excerpt must stand in the shared name quote, and each
// candidate must itself cite its reference.
bool namedObjectTies(const Json& proof, const Json& leftCandidate, const Json& rightCandidate)
{
    // Each lookup runs only if the one before succeeded, so a missing `name_proof` or `left_ref`
    // ends as a null `right` and is caught by the single test below.
    const Json* names = objectAt(proof, "name_proof");
    const Json* left = names ? objectAt(*names, "left_ref") : nullptr;
    const Json* right = left ? objectAt(*names, "right_ref") : nullptr;
    if (!left || !right)
        return false;
    const QString quote = stringValue(*names, "quote");
    if (quote.isEmpty())
        return false;
    for (const Json* reference : {left, right}) {
        if (stringValue(*reference, "field") != QLatin1String("name")
            || stringValue(*reference, "relation_type") != QLatin1String("DIRECT"))
            return false;
    }
    return actionLocationIdentity(*left) == actionLocationIdentity(*right)
        && containsWholeWord(quote, stringValue(*left, "excerpt")) && containsWholeWord(quote, stringValue(*right, "excerpt"))
        && citesEvidence(leftCandidate, *left) && citesEvidence(rightCandidate, *right);
}

} // namespace

bool isBilateralFieldRelation(const Json& relation, const Json& proof, const Json& leftCandidate,
                              const Json& rightCandidate, const RelationProofContext& context)
{
    const QString supportQuote = stringValue(proof, "support_quote");
    const QString leftBinding = stringValue(proof, "left_binding");
    const QString rightBinding = stringValue(proof, "right_binding");
    // The cheap tests on the proof itself run first; the evidence records are searched only once
    // the shared quote is anchored in its block.
    if (!bindingsCurrent(proof, context) || !textsEqual(leftBinding, rightBinding) || supportQuote.isEmpty()
        || !occursOnceInBlock(supportQuote, stringValue(proof, "left_block"), context))
        return false;
    const QString leftField = stringValue(proof, "left_field");
    const QString rightField = stringValue(proof, "right_field");
    // The same quote must support both sides, each under the field the proof names for it.
    // Evidence for the right field under another quote does not count.
    if (!hasFreshDirectEvidence(stringValue(relation, "left_id"), supportQuote, leftBinding, {leftField},
                                context.candidateRecords, context.savedSourceReviews)
        || !hasFreshDirectEvidence(stringValue(relation, "right_id"), supportQuote, rightBinding, {rightField},
                                   context.candidateRecords, context.savedSourceReviews))
        return false;
    const QString relationType = stringValue(relation, "relation_type");
    // A proof of this type is decided here alone: if a kind, field or relation type is wrong, it
    // does not get a second chance under the aspects rule below.
    if (stringValue(proof, "type") == QLatin1String("BILATERAL_SHARED_EVENT_SESSION")) {
        return stringValue(leftCandidate, "kind_candidate") == QLatin1String("COURSE_EVENT")
            && stringValue(rightCandidate, "kind_candidate") == QLatin1String("COURSE_EVENT")
            && leftField == QLatin1String("session") && rightField == QLatin1String("session")
            && relationType == QLatin1String("SAME_ACTION_OCCURRENCE");
    }
    // `name` is left out because it serves as the tie between the aspects. A `date` on the left
    // and a `location` on the right can pass, but only with SAME_OBJECT_ASPECTS and a name proof.
    static const QStringList objectFields{QStringLiteral("requirement"), QStringLiteral("date"),
                                          QStringLiteral("session"),     QStringLiteral("location"),
                                          QStringLiteral("start_time"),  QStringLiteral("end_time")};
    return objectFields.contains(leftField) && objectFields.contains(rightField)
        && relationType == QLatin1String("SAME_OBJECT_ASPECTS") && namedObjectTies(proof, leftCandidate, rightCandidate);
}

// The candidate parameters stay unnamed because the dependent is looked up by the id in the proof;
// which side of the relation it stands on is not assumed.
bool isLocatedDependentPreparation(const Json& relation, const Json& proof, const Json&, const Json&,
                                   const RelationProofContext& context)
{
    const QString leftBlock = stringValue(proof, "left_block");
    const QString contextQuote = stringValue(proof, "context_quote");
    const QString leftQuote = stringValue(proof, "left_quote");
    const QString rightQuote = stringValue(proof, "right_quote");
    const QString dependentID = stringValue(proof, "dependent_id");
    const QString leftID = stringValue(relation, "left_id");
    const QString rightID = stringValue(relation, "right_id");
    if (stringValue(relation, "relation_type") != QLatin1String("DEPENDENT_PREPARATION")
        || !sameIDPair(dependentID, stringValue(proof, "parent_id"), leftID, rightID))
        return false;
    // The kind test applies to the dependent only; the parent's kind is not restricted here.
    const Json* dependent = objectAt(context.candidatesByID, dependentID.toStdString());
    if (!dependent || stringValue(*dependent, "kind_candidate") != QLatin1String("PREPARATION"))
        return false;
    if (!bindingsCurrent(proof, context) || !textsEqual(leftBlock, stringValue(proof, "right_block")))
        return false;
    // The emptiness tests are needed because `contains` is true for an empty string. Equal quotes
    // are refused, since one statement cannot stand for both the preparation and its parent.
    if (leftQuote.isEmpty() || rightQuote.isEmpty() || leftQuote == rightQuote
        || !contextQuote.contains(leftQuote, Qt::CaseSensitive) || !contextQuote.contains(rightQuote, Qt::CaseSensitive))
        return false;
    const QString leftBinding = stringValue(proof, "left_binding");
    const QString rightBinding = stringValue(proof, "right_binding");
    // The unique context quote fixes the place in the block; the two shorter quotes are tested
    // only for lying inside it and may occur elsewhere in the block as well.
    if (!occursOnceInBlock(contextQuote, leftBlock, context) || !textsEqual(leftBinding, rightBinding))
        return false;
    // Each side needs `requirement` evidence for its own quote; the context quote alone supports
    // neither.
    return hasFreshDirectRequirementEvidence(leftID, leftQuote, leftBinding, context.candidateRecords,
                                             context.savedSourceReviews)
        && hasFreshDirectRequirementEvidence(rightID, rightQuote, rightBinding, context.candidateRecords,
                                             context.savedSourceReviews);
}

} // namespace fw
