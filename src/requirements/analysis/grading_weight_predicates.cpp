/*
 * Compares evidence entries by identity, location and quoted text, as filters and yes-or-no tests
 * for the grading weight analysis. The tests stop at the first entry that decides the answer, and
 * the filters copy what fits into a new list. allSupportRefsBound combines the most conditions,
 * joining type, location, citation and freshness. No state is kept, so the functions can be called
 * in any order.
 */
#include "grading_weight_predicates.h"

#include "evidence_primitives.h"

namespace fw {
namespace {

// An absent text reads as empty, so two absent values compare as equal.
bool sameText(const Json& left, std::string_view leftKey, const Json& right, std::string_view rightKey)
{
    return stringValue(left, leftKey) == stringValue(right, rightKey);
}

bool isDirectRequirement(const Json& entry)
{
    return stringValue(entry, "field") == QStringLiteral("requirement")
        && stringValue(entry, "relation_type") == QStringLiteral("DIRECT");
}

// The holder cites the reference: an equal entry, or one that is equal once
// its `located_block_text` is removed, when that text is byte-equal to the
// captured block's text.
bool holderCites(const Json& holder, const Json& reference, const Json& capturedBlock)
{
    for (const Json& entry : dictionaryArrayValue(holder, "evidence")) {
        if (entry == reference)
            return true;
        // The text is compared with the captured block before it is dropped, so an entry carrying
        // another block's text cannot pass as the plain reference.
        const Json* blockText = member(entry, "located_block_text");
        if (!blockText || !blockText->is_string() || blockText->get_ref<const std::string&>() != stdStringValue(capturedBlock, "text"))
            continue;
        // Only this one field is removed, on a copy; every other field must still equal the
        // reference.
        Json withoutText = entry;
        withoutText.erase("located_block_text");
        if (withoutText == reference)
            return true;
    }
    return false;
}

// The excerpt may be longer than the text, but evidence and location must be the same.
bool citesReferenceAndText(const Json& entry, const Json& referenceEntry, const QString& text)
{
    return sameText(entry, "evidence_id", referenceEntry, "evidence_id")
        && sameText(entry, "location_id", referenceEntry, "location_id")
        && stringValue(entry, "excerpt").contains(text);
}

} // namespace

// The course comes from the course record, the URL and capture hash from the reference. Another
// capture of the same page with a different hash is dropped.
JsonList capturesOfReference(const JsonList& captures, const Json& courseRecord, const Json& reference)
{
    JsonList kept;
    for (const Json& capture : captures) {
        if (sameText(capture, "course_id", courseRecord, "course_id") && sameText(capture, "source_url", reference, "source_url")
            && sameText(capture, "raw_capture_sha256", reference, "raw_capture_sha256"))
            kept.push_back(capture);
    }
    return kept;
}

// The same filter with the last two arguments in the other order. Both are Json, so the compiler
// does not catch a swap.
JsonList capturesOfReferenceByUrl(const JsonList& captures, const Json& reference, const Json& courseRecord)
{
    return capturesOfReference(captures, courseRecord, reference);
}

QStringList labelTexts(const QStringList& texts, const QString& label)
{
    // QString equality compares UTF-16 units, which is byte equality of the
    // UTF-8 forms: no normalisation, no folding, no trimming.
    QStringList kept;
    // For the label Quiz, the texts Quiz and Quiz. are kept, while quiz and Quiz: are dropped.
    // Repeated texts stay repeated.
    for (const QString& text : texts) {
        if (text == label || text == label + QLatin1Char('.'))
            kept.append(text);
    }
    return kept;
}

// Entries that are not direct requirements are ignored even when their excerpt differs, and an
// empty list gives false.
bool hasOtherDirectRequirementExcerpt(const JsonList& entries, const Json& referenceEntry)
{
    for (const Json& entry : entries) {
        if (isDirectRequirement(entry) && !sameText(entry, "excerpt", referenceEntry, "excerpt"))
            return true;
    }
    return false;
}

// The field is not looked at here, unlike in allSupportRefsBound, so a direct name at the same
// location passes.
bool allDirectAtActionLocation(const JsonList& entries, const Json& referenceEntry)
{
    const QString location = actionLocationIdentity(referenceEntry);
    for (const Json& entry : entries) {
        if (stringValue(entry, "relation_type") != QStringLiteral("DIRECT") || actionLocationIdentity(entry) != location)
            return false;
    }
    return true;
}

bool allSupportRefsBound(const JsonList& supportRefs, const Json& actionEntry, const Json& evidenceHolder,
                         const Json& capturedBlock, const std::map<QString, Json>& bindings,
                         const JsonList& locatedBlocks, const QString& bindingKey)
{
    const QString actionLocation = actionLocationIdentity(actionEntry);
    for (const Json& reference : supportRefs) {
        if (!isDirectRequirement(reference) || actionLocationIdentity(reference) != actionLocation)
            return false;
        if (!holderCites(evidenceHolder, reference, capturedBlock))
            return false;
        // A citation alone is not enough: the excerpt must also have fresh direct requirement
        // evidence at the action's location, or the whole list is rejected.
        if (!hasFreshDirectEvidence(bindingKey, stringValue(reference, "excerpt"), actionLocation,
                                    {QStringLiteral("requirement")}, bindings, locatedBlocks))
            return false;
    }
    return true;
}

// The text must lie inside each excerpt and the excerpt inside the block, which places the text in
// the block as well.
bool allEntriesWithinBlock(const JsonList& entries, const Json& referenceEntry, const QString& text,
                           const Json& capturedBlock)
{
    const QString blockText = stringValue(capturedBlock, "text");
    for (const Json& entry : entries) {
        if (!citesReferenceAndText(entry, referenceEntry, text) || !blockText.contains(stringValue(entry, "excerpt")))
            return false;
    }
    return true;
}

// Stricter than allEntriesWithinBlock: the excerpt A in a block reading A, then A is accepted
// there but refused here, because it does not fix one place.
bool allEntriesOnceWithinBlock(const JsonList& entries, const Json& referenceEntry, const QString& text,
                               const Json& capturedBlock)
{
    const QString blockText = stringValue(capturedBlock, "text");
    for (const Json& entry : entries) {
        if (!citesReferenceAndText(entry, referenceEntry, text) || !occursExactlyOnce(stringValue(entry, "excerpt"), blockText))
            return false;
    }
    return true;
}

} // namespace fw
