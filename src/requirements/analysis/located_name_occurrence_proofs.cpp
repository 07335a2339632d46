/*
 * Checks a saved proof that two candidates take their name from the same excerpt at the same
 * place. isLocatedNameOccurrence compares the proof's two references with each other, ties them to
 * the candidates' evidence and to a current block, and then reduces each name to a byte span that
 * must be equal on both sides. The last step depends on the type: a plain occurrence requires that
 * no action is tied to the place, a repeated action that both candidates carry the same action
 * quote there.
 */
#include "located_name_occurrence_proofs.h"

#include "captured_block_freshness.h"
#include "captured_relation_predicates.h"
#include "core/json_equality.h"
#include "evidence_primitives.h"
#include "evidence_selection.h"
#include "located_name_span.h"
#include "requirements/documents/evidence_binding.h"
#include "same_kind_candidate.h"
#include "text_comparisons.h"

namespace fw {

namespace {

bool bothProofsList(const Json& capturedCandidates, const QString& leftID, const QString& rightID, const QString& block)
{
    std::map<QString, Json> records;
    for (const QString& id : {leftID, rightID}) {
        // A candidate without a captured record is simply left out of the map, so allProofsInclude
        // decides what a missing record means.
        if (const Json* record = objectAt(capturedCandidates, id.toStdString()))
            records.emplace(id, *record);
    }
    return allProofsInclude({leftID, rightID}, records, block);
}

// A known occurrence label of the candidate is cited at the place and stands
// once in the block.
bool occurrenceLabelConfirmed(const Json& candidate, const Json& citation, const Json* block)
{
    const Json identity = objectValue(candidate, "display_identity");
    const QString label = stringValue(identity, "occurrence_label");
    // Without a known label there is nothing to confirm, so the candidate passes even when the
    // block record is null; with one, a null block fails.
    if (label.isEmpty() || label == QLatin1String("UNKNOWN"))
        return true;
    return hasMatchingEvidenceCitation(dictionaryArrayValue(identity, "occurrence_evidence"), citation, label,
                                       "location_id", "location_id")
        && block && occursExactlyOnce(label, stringValue(*block, "text"));
}

} // namespace

bool isLocatedNameOccurrence(const Json& relation, const Json& proof, const Json& leftCandidate,
                             const Json& rightCandidate, const RelationProofContext& context)
{
    // Any other type is handled as the plain occurrence; an unknown type is not rejected here.
    const bool repeated = stringValue(proof, "type") == QLatin1String("EXACT_LOCATED_REPEATED_ACTION");
    if (stringValue(relation, "relation_type") != QLatin1String("SAME_OBJECT_ASPECTS")
        || !isSameKindCandidateFact(leftCandidate, rightCandidate, repeated)
        || !lenientFalseValue(relation, "shared_requirement_inheritance"))
        return false;
    const Json* left = objectAt(proof, "left_ref");
    const Json* right = left ? objectAt(proof, "right_ref") : nullptr;
    if (!left || !right)
        return false;
    const QString block = stringValue(proof, "block");
    const QString excerpt = stringValue(*left, "excerpt");
    const QString location = actionLocationIdentity(*left);
    // The empty location is refused before the comparison, because two incomplete references would
    // otherwise agree with each other.
    if (location.isEmpty() || actionLocationIdentity(*right) != location || excerpt.isEmpty()
        || !textsEqual(stringValue(*right, "excerpt"), excerpt) || !allDirectNameEvidence({*left, *right}))
        return false;
    if (!citesEvidence(leftCandidate, *left) || !citesEvidence(rightCandidate, *right))
        return false;
    const QString leftID = stringValue(relation, "left_id");
    const QString rightID = stringValue(relation, "right_id");
    if (!bothProofsList(context.capturedCandidates, leftID, rightID, block)
        || !isEvidenceBindingCurrent(block, location, context.contextMap, context.capturedBlocks, context.now))
        return false;
    // Citing the reference is not enough: each candidate also needs fresh direct evidence of this
    // excerpt at this place for its name field.
    for (const QString& id : {leftID, rightID}) {
        if (!hasFreshDirectEvidence(id, excerpt, location, {QStringLiteral("name")}, context.candidateRecords,
                                    context.savedSourceReviews))
            return false;
    }
    const auto span = [&](const Json& candidate, const Json& reference) {
        return locatedNameSpan(candidate, reference, block, context.contextMap, context.capturedBlocks, context.now,
                               context.candidateRecords, context.savedSourceReviews);
    };
    // Equal excerpts can still hold different names. In a block reading "Lab 1 and Lab 2", one
    // candidate gets the range 0:5 and the other 10:15, so the proof fails here.
    const std::optional<QString> leftSpan = span(leftCandidate, *left);
    const std::optional<QString> rightSpan = leftSpan ? span(rightCandidate, *right) : std::nullopt;
    if (!leftSpan || !rightSpan || *leftSpan != *rightSpan)
        return false;

    if (!repeated) {
        return allUnsupportedCourseEvents({leftCandidate, rightCandidate})
            && !hasDirectRequirementAtActionLocation(allEvidenceEntries({leftCandidate, rightCandidate}), location);
    }
    const QString actionQuote = stringValue(proof, "action_quote");
    // The name has to lie inside the action sentence, letter case included; the excerpt is known
    // to be non-empty by now, so this test cannot pass trivially.
    if (!actionQuote.contains(excerpt, Qt::CaseSensitive))
        return false;
    for (const QString& id : {leftID, rightID}) {
        if (!hasFreshDirectRequirementEvidence(id, actionQuote, location, context.candidateRecords,
                                               context.savedSourceReviews))
            return false;
    }
    const Json* blockRecord = objectAt(context.capturedBlocks, block.toStdString());
    // The left reference serves for both candidates, since its place and excerpt were found equal
    // to the right one's above.
    return occurrenceLabelConfirmed(leftCandidate, *left, blockRecord)
        && occurrenceLabelConfirmed(rightCandidate, *left, blockRecord);
}

} // namespace fw
