/*
 * Turns a name reference into a string that pins down the exact bytes where the name stands, so
 * callers can compare two places by plain equality. locatedNameSpan checks the block and the name
 * evidence, lets provenLabel choose the text to look for, and computes offsets only once that text
 * is known to be unambiguous. For a located single action, provenLabel runs
 * isObjectEvidenceAtReference on the object evidence. A failed step yields nothing rather than a
 * partial span.
 */
#include "located_name_span.h"

#include "captured_block_freshness.h"
#include "evidence_primitives.h"
#include "text_comparisons.h"

namespace fw {
namespace {

// The accepted name, or for a located single action its proven object
// label; nothing when the display identity does not prove itself.
std::optional<QString> provenLabel(const Json& candidate, const Json& nameReference, const QString& blockText)
{
    const Json* verification = member(candidate, "field_verification");
    if (!verification || !verification->is_object() || verification->empty())
        return std::nullopt;
    const Json* name = member(*verification, "name");
    if (!name || !name->is_object() || stringValue(*name, "state") != QLatin1String("ACCEPTED"))
        return std::nullopt;
    const QString accepted = stringValue(*name, "value");
    // The name must equal the accepted value byte for byte; a difference in letter case or spacing
    // already leaves it unproven.
    if (accepted.isEmpty() || !utf8BytesEqual(stringValue(candidate, "name"), accepted))
        return std::nullopt;
    const Json display = objectValue(candidate, "display_identity");
    // In any other display state the full accepted name is the label, and the object fields below
    // are not consulted.
    if (stringValue(display, "state") != QLatin1String("LOCATED_SINGLE_ACTION_CANDIDATE"))
        return accepted;
    if (stringValue(display, "contract") != QLatin1String("located-action-display-1"))
        return std::nullopt;
    const std::optional<QStringList> uncertainties = stringArrayValue(display, "uncertainties");
    // The list has to be present and empty: a missing or unreadable one counts as unproven, just
    // like a stated uncertainty.
    if (!uncertainties || !uncertainties->isEmpty())
        return std::nullopt;
    const QString objectLabel = stringValue(display, "object_label");
    // The label must be part of the accepted name: "Lab 3" fits "Submit Lab 3", but "Lab" does not
    // fit "Submit Labs".
    if (objectLabel.isEmpty() || !containsWholeWord(objectLabel, accepted))
        return std::nullopt;
    const Json* evidenceValue = member(display, "object_evidence");
    const std::optional<JsonList> evidence = evidenceValue ? lenientDocumentList(*evidenceValue) : std::nullopt;
    if (!evidence || evidence->empty())
        return std::nullopt;
    // One item that does not fit rejects the label, even if the others support it.
    for (const Json& item : *evidence) {
        if (!isObjectEvidenceAtReference(item, nameReference, objectLabel, blockText))
            return std::nullopt;
    }
    return objectLabel;
}

} // namespace

bool isObjectEvidenceAtReference(const Json& item, const Json& reference, const QString& label,
                                 const QString& blockText)
{
    if (stringValue(item, "evidence_id") != stringValue(reference, "evidence_id")
        || stringValue(item, "location_id") != stringValue(reference, "location_id"))
        return false;
    // An item may state its version under either of two keys, and both are held against the
    // reference's version. A key left empty is skipped; a stated value that differs rejects the
    // item.
    const std::pair<std::string_view, std::string_view> versions[] = {
        {"source_id", "source_id"}, {"version", "version"}, {"source_version", "version"}};
    for (const auto& [itemKey, referenceKey] : versions) {
        const QString stated = stringValue(item, itemKey);
        if (!stated.isEmpty() && stated != stringValue(reference, referenceKey))
            return false;
    }
    const QString excerpt = stringValue(item, "excerpt");
    return literalIndexOf(label, excerpt) >= 0 && literalIndexOf(excerpt, blockText) >= 0;
}

std::optional<QString> locatedNameSpan(const Json& candidate, const Json& nameReference, const QString& blockID,
                                       const Json& contextMap, const Json& capturedBlocks, const QDateTime& now,
                                       const std::map<QString, Json>& candidatesByID, const JsonList& sourceReviews)
{
    const QString identity = actionLocationIdentity(nameReference);
    const QString excerpt = stringValue(nameReference, "excerpt");
    // A reference without a complete place names no span.
    if (identity.isEmpty() || !isEvidenceBindingCurrent(blockID, identity, contextMap, capturedBlocks, now))
        return std::nullopt;
    const Json* block = member(capturedBlocks, blockID.toStdString());
    if (!block)
        return std::nullopt;
    const QString blockText = stringValue(*block, "text");
    if (!hasFreshDirectEvidence(stringValue(candidate, "id"), excerpt, identity, {QStringLiteral("name")},
                                candidatesByID, sourceReviews))
        return std::nullopt;
    const std::optional<QString> label = provenLabel(candidate, nameReference, blockText);
    // A second occurrence in either text would make the offsets below ambiguous, as they describe
    // the first one found.
    if (!label || !occursExactlyOnce(*label, excerpt) || !occursExactlyOnce(*label, blockText)
        || !containsWholeWord(*label, excerpt) || !containsWholeWord(*label, blockText))
        return std::nullopt;
    const qsizetype at = literalIndexOf(*label, blockText);
    if (at < 0)
        return std::nullopt;
    // QString positions count UTF-16 units, so the text before the label is encoded to get a byte
    // offset. In "Übung Lab 1" the label "Lab 1" is at position 6, but Ü takes two bytes, so the
    // span ends in "|7:12".
    const qsizetype start = blockText.left(at).toUtf8().size();
    const qsizetype end = start + label->toUtf8().size();
    return identity + QStringLiteral("|%1:%2").arg(start).arg(end);
}

} // namespace fw
