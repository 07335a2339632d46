/*
 * Proves that one candidate is the object a captured block defines, through a chain of checks that
 * refuses at the first failure. isDefinitionOccurrenceProven settles what both roles need: an
 * accepted name, a cited DIRECT name reference, a block in the candidate's captured proof, a
 * current binding and a fresh review. It then hands over by role to gradingSummaryHolds or
 * namedDefinitionHolds, which rely on those checks having passed. Both take the name reference as
 * the anchor that the other references are checked against.
 */
#include "definition_occurrence_proof.h"

#include "captured_block_freshness.h"
#include "captured_fact_primitives.h"
#include "captured_html_texts.h"
#include "core/json_equality.h"
#include "core/regex_search.h"
#include "definition_scope_agreement.h"
#include "evidence_primitives.h"
#include "evidence_selection.h"
#include "grading_weight_predicates.h"
#include "named_definition_date.h"
#include "text_comparisons.h"

#include <cmath>

namespace fw {

namespace {

// Group 1 is the tag name, which the closing tag must repeat, and group 2 is the inner text. The
// word boundary keeps <b from matching <br> or <body>.
const QString kHeadingsAndEmphasis = QStringLiteral(R"(<(strong|b|h[1-6])\b[^>]*>(.*?)</\1\s*>)");

// State and value are tested together: an ACCEPTED verdict on some other text says nothing about
// this one.
bool isAccepted(const Json& verdict, const QString& value)
{
    return stringValue(verdict, "state") == QLatin1String("ACCEPTED") && utf8BytesEqual(stringValue(verdict, "value"), value);
}

// The one heading or emphasis text of the saved page that names the label,
// cleaned of tags; nothing when the page names it never or twice, or when
// the page could not be searched to its end.
std::optional<QString> headingNamingLabel(const QByteArray& html, const QString& label)
{
    const QString text = QString::fromUtf8(html);
    const RegexSearch search = regexSearch(kHeadingsAndEmphasis, text, RegexCaseInsensitive | RegexDotMatchesLineBreaks);
    if (search.outcome == RegexOutcome::TimedOut)
        return std::nullopt;
    QStringList cleaned;
    // A failure while cleaning becomes "no heading", which refuses the proof and keeps the promise
    // that it never throws.
    try {
        cleaned = cleanedMatchTexts(search.matches, text, 2);
    } catch (...) {
        return std::nullopt;
    }
    const QStringList named = labelTexts(cleaned, label);
    if (named.size() != 1)
        return std::nullopt;
    // The whole cleaned heading is returned, not the label, because the caller compares it with
    // the marker text and the block text.
    return named.front();
}

// Works from the saved page inwards: one page with the pinned bytes, one heading in it, bound
// support references, an unambiguous display identity, evidence inside the block, and last the
// date fact.
bool namedDefinitionHolds(const Json& candidate, const Json& occurrence, const QString& label, const Json& nameRef,
                          const Json& context, const Json& block, const Json& capturedBlocks,
                          const std::map<QString, Json>& candidatesByID, const JsonList& sourceReviews,
                          const JsonList& capturedPages)
{
    const QString capturePin = stringValue(context, "raw_capture_sha256");
    // The context selects the page below, so it must name the same address and capture as the
    // occurrence; otherwise that page would speak for a different source.
    if (!textsEqual(stringValue(context, "source_url"), stringValue(occurrence, "source_url"))
        || !textsEqual(capturePin, stringValue(occurrence, "raw_capture_sha256")))
        return false;
    // No page leaves nothing to check, and two leave it open which one holds the definition.
    const JsonList pages = capturedPagesOfBlock(capturedPages, candidate, context);
    if (pages.size() != 1)
        return false;
    // The page exactly as saved: a text conversion would drop a byte order
    // mark and change the pin.
    const QByteArray html = QByteArray::fromStdString(stdStringValue(pages.front(), "html"));
    // The hash is computed from the stored bytes, not read from the page record, so a page whose
    // content no longer fits its recorded pin is refused.
    if (sha256Hex(html) != capturePin)
        return false;
    const std::optional<QString> heading = headingNamingLabel(html, label);
    // Page heading, marker text and block text must be the same. A block that reads "Essay 1 Write
    // two pages" fails against the heading "Essay 1", since the block may hold nothing but the
    // heading.
    if (!heading || !utf8BytesEqual(stringValue(occurrence, "marker_text"), *heading)
        || !utf8BytesEqual(collapseWhitespace(stringValue(block, "text")), *heading))
        return false;
    const JsonList supportRefs = dictionaryArrayValue(occurrence, "support_refs");
    const QString candidateID = stringValue(candidate, "id");
    if (supportRefs.empty()
        || !allSupportRefsBound(supportRefs, nameRef, candidate, block, candidatesByID, sourceReviews, candidateID))
        return false;

    const Json identity = objectValue(candidate, "display_identity");
    if (stringValue(identity, "state") != QLatin1String("LOCATED_SINGLE_ACTION_CANDIDATE")
        || stringValue(identity, "contract") != QLatin1String("located-action-display-1"))
        return false;
    // The list must be readable and empty; a single uncertainty refuses.
    const std::optional<QStringList> uncertainties = stringArrayValue(identity, "uncertainties");
    if (!uncertainties || !uncertainties->isEmpty() || !utf8BytesEqual(stringValue(identity, "object_label"), label))
        return false;
    // Here an empty or UNKNOWN label is what passes, and a real occurrence label refuses. The
    // action label below is the reverse: it must be known and agree on both sides.
    const QString occurrenceLabel = stringValue(identity, "occurrence_label");
    if (!occurrenceLabel.isEmpty() && occurrenceLabel != QLatin1String("UNKNOWN"))
        return false;
    const QString actionLabel = stringValue(occurrence, "action_label");
    if (actionLabel.isEmpty() || actionLabel == QLatin1String("UNKNOWN")
        || !textsEqual(actionLabel, stringValue(identity, "action_label")))
        return false;
    const JsonList objectEvidence = dictionaryArrayValue(identity, "object_evidence");
    const JsonList actionEvidence = dictionaryArrayValue(identity, "action_evidence");
    const Json* actionRefs = member(occurrence, "action_refs");
    const Json* identityActions = member(identity, "action_evidence");
    // The emptiness tests must stay ahead of the dereference: entries in actionEvidence mean that
    // the identity has that key, so identityActions is not null. The raw values are compared so
    // that the occurrence repeats the identity's action evidence in full.
    if (objectEvidence.empty() || actionEvidence.empty() || !actionRefs || !actionRefs->is_array()
        || !jsonValuesEqual(*identityActions, *actionRefs))
        return false;
    if (!allEntriesWithinBlock(objectEvidence, nameRef, label, block)
        || !allEntriesOnceWithinBlock(actionEvidence, nameRef, label, block))
        return false;
    const Json* anchor = objectAt(occurrence, "occurrence_anchor");
    if (!anchor)
        return false;
    // The date fact is derived anew from the blocks and reviews and must equal the stored anchor,
    // so an anchor is not accepted merely because it is recorded.
    const std::optional<Json> fact = namedDefinitionDateFact(candidate, occurrence, capturedBlocks, sourceReviews);
    return fact && jsonValuesEqual(*anchor, *fact);
}

// Unlike the heading branch, this one does not consult the saved page. It rests on the accepted
// category and weight and on the excerpts cited for them.
bool gradingSummaryHolds(const Json& candidate, const Json& occurrence, const QString& label, const Json& nameRef,
                         const std::map<QString, Json>& candidatesByID, const JsonList& sourceReviews)
{
    const Json verification = objectValue(candidate, "field_verification");
    const Json category = objectValue(verification, "grading_category");
    // A source observation, when there is one, takes the place of the category's own verdict. The
    // reference below points into the local category or verification copy, so those must outlive
    // it.
    const Json* observed = objectAt(category, "source_observation");
    const Json& categoryVerdict = observed ? *observed : category;
    const Json weight = objectValue(verification, "category_weight");
    const QString weightValue = stringValue(weight, "value");
    if (!isAccepted(categoryVerdict, label) || stringValue(weight, "state") != QLatin1String("ACCEPTED")
        || !textsEqual(weightValue, stringValue(occurrence, "weight_value")))
        return false;
    // Both ends are allowed: 0 and 100 pass, 100.5 does not. NaN needs its own test because every
    // ordered comparison with it is false.
    const std::optional<double> percent = decimalValue(weightValue);
    if (!percent || std::isnan(*percent) || *percent < 0 || *percent > 100)
        return false;
    const Json* categoryRef = objectAt(occurrence, "category_ref");
    const Json* weightRef = objectAt(occurrence, "weight_ref");
    if (!categoryRef || !weightRef || !allDirectAtActionLocation({*categoryRef, *weightRef}, nameRef))
        return false;
    if (stringValue(*categoryRef, "field") != QLatin1String("grading_category")
        || stringValue(*weightRef, "field") != QLatin1String("category_weight"))
        return false;
    if (literalIndexOf(label, stringValue(*categoryRef, "excerpt")) < 0 || !citesEvidence(candidate, *categoryRef)
        || !citesEvidence(candidate, *weightRef))
        return false;
    const QString candidateID = stringValue(candidate, "id");
    const QString place = actionLocationIdentity(nameRef);
    // Each quote must be confirmed under its own field at the place of the name, so a fresh review
    // of the category cannot stand in for the weight.
    if (!hasFreshDirectEvidence(candidateID, stringValue(*categoryRef, "excerpt"), place,
                                {QStringLiteral("grading_category")}, candidatesByID, sourceReviews)
        || !hasFreshDirectEvidence(candidateID, stringValue(*weightRef, "excerpt"), place,
                                   {QStringLiteral("category_weight")}, candidatesByID, sourceReviews))
        return false;
    if (!matchesPattern(weightRowPattern(label, weightValue), collapseWhitespace(stringValue(*weightRef, "excerpt"))))
        return false;
    return !hasOtherDirectRequirementExcerpt(dictionaryArrayValue(candidate, "evidence"), *weightRef);
}

} // namespace

// For "Participation" and "10" this accepts "Participation (10%)" and "Participation ( 10.0 % )".
// It rejects "Participation (10.5%)", as only zeros may follow the point, and "Participation (10%)
// and labs", as the end is anchored. Escaping keeps the point in "12.5" from matching any
// character.
QString weightRowPattern(const QString& objectLabel, const QString& weightValue)
{
    return QStringLiteral("^") + regexEscapedLiteral(objectLabel) + QStringLiteral(R"(\s*\(\s*)")
        + regexEscapedLiteral(weightValue) + QStringLiteral(R"((?:\.0+)?\s*%\s*\)$)");
}

bool isDefinitionOccurrenceProven(const Json& candidate, const Json& occurrence, const QString& objectLabel,
                                  const Json& capturedCandidates, const Json& contextMap, const Json& capturedBlocks,
                                  const QDateTime& now, const std::map<QString, Json>& candidatesByID,
                                  const JsonList& sourceReviews, const JsonList& capturedPages)
{
    // A missing name reads as empty text and would equal an empty label, so the empty label is
    // refused first.
    if (objectLabel.isEmpty() || !utf8BytesEqual(stringValue(candidate, "name"), objectLabel))
        return false;
    const Json verification = objectValue(candidate, "field_verification");
    const Json* nameVerdict = objectAt(verification, "name");
    if (!nameVerdict || !isAccepted(*nameVerdict, objectLabel))
        return false;
    const Json* nameRef = objectAt(occurrence, "name_ref");
    if (!nameRef || stringValue(*nameRef, "field") != QLatin1String("name")
        || stringValue(*nameRef, "relation_type") != QLatin1String("DIRECT"))
        return false;
    if (!citesEvidence(candidate, *nameRef))
        return false;
    const QString candidateID = stringValue(candidate, "id");
    const QString blockID = stringValue(occurrence, "block");
    // An unknown candidate or an unreadable proof list becomes an empty list, which contains no
    // block and so refuses.
    const Json* captured = objectAt(capturedCandidates, candidateID.toStdString());
    const QStringList proof = captured ? stringArrayValue(*captured, "proof").value_or(QStringList()) : QStringList();
    if (!proof.contains(blockID))
        return false;
    // The place is taken from the name reference and serves both the binding check and the
    // freshness check, so the two speak of one location.
    const QString place = actionLocationIdentity(*nameRef);
    if (!isEvidenceBindingCurrent(blockID, place, contextMap, capturedBlocks, now)
        || !hasFreshDirectEvidence(candidateID, stringValue(*nameRef, "excerpt"), place, {QStringLiteral("name")},
                                   candidatesByID, sourceReviews))
        return false;
    const Json* context = objectAt(contextMap, blockID.toStdString());
    const Json* block = objectAt(capturedBlocks, blockID.toStdString());
    if (!context || !block)
        return false;
    const QString role = stringValue(occurrence, "role");
    if (role == QLatin1String("GRADING_SUMMARY"))
        return gradingSummaryHolds(candidate, occurrence, objectLabel, *nameRef, candidatesByID, sourceReviews);
    if (role == QLatin1String("NAMED_DEFINITION"))
        return namedDefinitionHolds(candidate, occurrence, objectLabel, *nameRef, *context, *block, capturedBlocks,
                                    candidatesByID, sourceReviews, capturedPages);
    // Any other role, a missing one included, proves nothing.
    return false;
}

} // namespace fw
