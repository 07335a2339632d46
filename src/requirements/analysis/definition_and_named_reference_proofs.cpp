/*
 * Checks saved proofs that two candidates describe aspects of the same object, against the
 * captured material in the proof context. One check accepts two occurrences within a single
 * captured document, where at least one is a named definition; the other accepts references from
 * two different documents to the same link target. Both start with the relation and the shape of
 * the proof and then have each side proven against its own candidate. Any step that does not hold
 * returns false, and neither check changes the context.
 */
#include "definition_and_named_reference_proofs.h"

#include "captured_fact_primitives.h"
#include "captured_link_naming.h"
#include "captured_relation_predicates.h"
#include "core/json_equality.h"
#include "definition_occurrence_proof.h"
#include "definition_scope_agreement.h"
#include "evidence_primitives.h"
#include "evidence_selection.h"
#include "named_definition_date.h"
#include "same_kind_candidate.h"
#include "saved_relation_proof.h"
#include "text_comparisons.h"

#include <QSet>

namespace fw {

namespace {

bool isSameObjectAspects(const Json& relation)
{
    return stringValue(relation, "relation_type") == QLatin1String("SAME_OBJECT_ASPECTS");
}

bool occurrenceProven(const Json& candidate, const Json& occurrence, const QString& label,
                      const RelationProofContext& context)
{
    return isDefinitionOccurrenceProven(candidate, occurrence, label, context.capturedCandidates, context.contextMap,
                                        context.capturedBlocks, context.now, context.candidateRecords,
                                        context.savedSourceReviews, context.capturedPages.pages());
}

// Two named definitions of one object: the same place, heading and action,
// the same date, and a shared action reference.
bool namedDefinitionsAgree(const Json& left, const Json& right, const Json& leftCandidate, const Json& rightCandidate,
                           const RelationProofContext& context)
{
    const Json* leftName = objectAt(left, "name_ref");
    const Json* rightName = objectAt(right, "name_ref");
    if (!leftName || !rightName || actionLocationIdentity(*leftName) != actionLocationIdentity(*rightName))
        return false;
    // Reading the left label is enough: the comparison below makes the right one agree, so the
    // test for empty or UNKNOWN covers both sides.
    const QString actionLabel = stringValue(left, "action_label");
    if (!textsEqual(stringValue(left, "marker_text"), stringValue(right, "marker_text"))
        || !textsEqual(actionLabel, stringValue(right, "action_label")))
        return false;
    // Two equal labels that say nothing about the action would otherwise pass as agreement.
    if (actionLabel.isEmpty() || actionLabel == QLatin1String("UNKNOWN"))
        return false;
    const std::optional<Json> leftFact =
        namedDefinitionDateFact(leftCandidate, left, context.capturedBlocks, context.savedSourceReviews);
    // A definition without a provable date cannot agree with anything, so two missing dates are
    // not treated as equal.
    if (!leftFact)
        return false;
    const std::optional<Json> rightFact =
        namedDefinitionDateFact(rightCandidate, right, context.capturedBlocks, context.savedSourceReviews);
    if (!rightFact || !jsonValuesEqual(*leftFact, *rightFact))
        return false;
    // One common reference is enough; the two lists need not be the same.
    return sharesActionReference(dictionaryArrayValue(left, "action_refs"), right);
}

} // namespace

bool isCapturedDefinitionObjectAspect(const Json& relation, const Json& proof, const Json& leftCandidate,
                                      const Json& rightCandidate, const RelationProofContext& context)
{
    const QString objectLabel = stringValue(proof, "object_label");
    if (!isSameObjectAspects(relation) || !lenientFalseValue(relation, "shared_requirement_inheritance"))
        return false;
    const Json* left = objectAt(proof, "left");
    // The right side is looked up only when the left exists, and the test below then covers both
    // pointers.
    const Json* right = left ? objectAt(proof, "right") : nullptr;
    if (!left || !right)
        return false;
    // Each occurrence is checked with its own candidate but with the same object label, which is
    // what ties the two sides to one object.
    if (!occurrenceProven(leftCandidate, *left, objectLabel, context)
        || !occurrenceProven(rightCandidate, *right, objectLabel, context))
        return false;
    // The roles have not been checked yet. If both sides are definitions the left is taken, and if
    // neither is, the right goes through here and the pair is rejected by the role test further
    // down.
    const Json& definition = stringValue(*left, "role") == QLatin1String("NAMED_DEFINITION") ? *left : *right;
    if (!scopesAgreeForDefinition(leftCandidate, rightCandidate, definition, context.contextMap, context.capturedPages))
        return false;
    const Json* leftRead = objectAt(context.contextMap, stdStringValue(*left, "block"));
    const Json* rightRead = objectAt(context.contextMap, stdStringValue(*right, "block"));
    // Agreement on source, version, evidence, address and capture hash places both blocks in the
    // same capture, so a definition from another version of the document cannot be paired.
    if (!leftRead || !rightRead
        || !agreeOnKeys({"source_id", "source_version", "evidence_id", "source_url", "raw_capture_sha256"}, *leftRead,
                        *rightRead))
        return false;
    // As a set, the roles lose their order and duplicates: two definitions leave one element, and
    // a summary with a definition matches whichever side comes first.
    const QSet<QString> roles{stringValue(*left, "role"), stringValue(*right, "role")};
    // A summary paired with a definition is accepted without comparing dates or actions; two
    // definitions still have to agree on them.
    if (roles == QSet<QString>{QStringLiteral("GRADING_SUMMARY"), QStringLiteral("NAMED_DEFINITION")})
        return true;
    // Two summaries end here, since their set holds GRADING_SUMMARY alone.
    if (roles != QSet<QString>{QStringLiteral("NAMED_DEFINITION")})
        return false;
    return namedDefinitionsAgree(*left, *right, leftCandidate, rightCandidate, context);
}

bool isBilateralCapturedNamedReference(const Json& relation, const Json& proof, const Json& leftCandidate,
                                       const Json& rightCandidate, const RelationProofContext& context)
{
    if (!isSameObjectAspects(relation) || !isSameUnsupportedActionFact(leftCandidate, rightCandidate))
        return false;
    const Json* left = objectAt(proof, "left");
    const Json* right = left ? objectAt(proof, "right") : nullptr;
    if (!left || !right)
        return false;
    // Two references in one document prove nothing about two objects.
    if (textsEqual(stringValue(*left, "source_url"), stringValue(*right, "source_url")))
        return false;
    const QString linkText = stringValue(*left, "link_text");
    // Visible text and target hash must both agree, so the same words linking to different targets
    // are not enough.
    if (!textsEqual(linkText, stringValue(*right, "link_text"))
        || !textsEqual(stringValue(*left, "href_target_sha256"), stringValue(*right, "href_target_sha256")))
        return false;
    // The relation may claim neither authority from the unread target nor inherited requirements;
    // both flags have to read as false.
    if (!lenientFalseValue(relation, "unread_target_body_authority")
        || !lenientFalseValue(relation, "shared_requirement_inheritance"))
        return false;
    const std::optional<QString> leftQualifier = nameQualifierPrefix(stringValue(leftCandidate, "name"), linkText);
    // The link texts are known to be equal by now, so both names are measured against the same
    // text. The right one is skipped when the left has already failed.
    const std::optional<QString> rightQualifier =
        leftQualifier ? nameQualifierPrefix(stringValue(rightCandidate, "name"), stringValue(*right, "link_text"))
                      : std::nullopt;
    if (!leftQualifier || !rightQualifier)
        return false;
    // An empty qualifier conflicts with nothing: "" and "Section A" pass, while "Section A" and
    // "Section B" do not.
    if (!leftQualifier->isEmpty() && !rightQualifier->isEmpty() && !textsEqual(*leftQualifier, *rightQualifier))
        return false;
    // References that belong to different alternatives are kept apart even though they share text
    // and target.
    if (inDifferentAlternatives(objectAt(context.capturedBlocks, stdStringValue(*left, "block")),
                                objectAt(context.capturedBlocks, stdStringValue(*right, "block"))))
        return false;
    // Applied to both sides below, so a link that names its candidate in one document cannot stand
    // in for the other document.
    const auto namedByLink = [&](const Json& candidate, const Json& reference) {
        return isCapturedLinkNamingCandidate(candidate, reference, context.capturedCandidates, context.contextMap,
                                             context.capturedBlocks, context.now, context.candidateRecords,
                                             context.savedSourceReviews, context.capturedPages);
    };
    return namedByLink(leftCandidate, *left) && namedByLink(rightCandidate, *right);
}

} // namespace fw
