/*
 * Decides whether one side of an edge is still proven by the current sources. The side's handle
 * leads to a payload candidate and on to a document item, which must agree before the proof is
 * read. The proof is then taken dimension by dimension, and each reference is checked against the
 * block's text, its hash, source health, saved reviews and the item's own evidence. The first
 * failure ends the check with false; nothing is changed or reported in detail.
 */
#include "source_edge_proof.h"

#include "direct_review_records.h"
#include "member_owned_reference_selection.h"
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/text_comparisons.h"

#include <algorithm>

namespace fw {
namespace {

QString textOf(const Json& record, std::string_view key)
{
    return stringValue(record, key);
}

// A missing or unusable list becomes an empty one, so comparing two such lists finds them equal.
QStringList textsUnder(const Json& record, std::string_view key)
{
    return stringArrayValue(record, key).value_or(QStringList());
}

const Json* tableEntry(const std::map<QString, Json>& table, const QString& key)
{
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

bool isEmptyDimension(const QString& label, const JsonList& refs)
{
    return label.isEmpty() && refs.empty();
}

// The quote stands at [start, end) counted in Unicode scalars.
bool quoteAtScalarOffsets(const QString& text, std::int64_t start, std::int64_t end, const QString& quote)
{
    // Offsets count whole characters, whereas QString counts UTF-16 units. In a text of one
    // letter, one emoji and the letter "b", the "b" stands at [2, 3) here but at index 3 in the
    // QString. The caller has already made sure that start is not negative and lies before end.
    const QList<uint> scalars = text.toUcs4();
    if (end > scalars.size())
        return false;
    const QList<uint> slice = scalars.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(slice.constData()), slice.size()) == quote;
}

// A fresh saved review of the item's course covers the whole block.
bool hasWholeBlockReview(const JsonList& reviews, const Json& item, const Json& proofBlock, const Json& block)
{
    return std::any_of(reviews.begin(), reviews.end(), [&](const Json& review) {
        return strictBoolValue(review, "fresh") && textOf(review, "course_id") == textOf(item, "course_id")
               && textOf(review, "source_id") == textOf(proofBlock, "source_id")
               && textOf(review, "source_version") == textOf(proofBlock, "source_version")
               && textOf(review, "evidence_id") == textOf(proofBlock, "evidence_id")
               && textOf(review, "location_id") == textOf(proofBlock, "location_id")
               && textsEqual(textOf(review, "excerpt"), textOf(block, "text"));
    });
}

// Holds references to the candidate, item and tables, so it must not outlive the verification call
// that builds it.
struct SideContext {
    const Json& candidate;
    const Json& item;
    const SourceEdgeTables& tables;
    QString occurrenceKind;
};

// The checks run from the block outwards: the block exists, its text is unchanged, its source is
// current, and the quote sits where it claims. Only then does the dimension decide which of the
// candidate's and item's records must back the quote.
bool referenceProven(const Json& reference, const QString& dimension, const QString& label, const SideContext& side)
{
    const QString handle = textOf(reference, "block");
    const QString quote = textOf(reference, "quote");
    const QString field = textOf(reference, "field");
    const Json* block = tableEntry(side.tables.blocksByHandle, handle);
    const Json* proofBlock = member(side.tables.proofBlocks, handle.toStdString());
    if (!block || !proofBlock || !proofBlock->is_object())
        return false;
    const auto start = strictIntValue(member(reference, "start"));
    const auto end = strictIntValue(member(reference, "end"));
    if (!start || !end || *start < 0 || *start >= *end)
        return false;
    const QString blockText = textOf(*block, "text");
    // The payload's copy of the text must equal the proof's copy and also give the recorded hash,
    // so altering one of them alone is noticed.
    if (textOf(*proofBlock, "text") != blockText
        || sha256Hex(blockText.toUtf8()) != textOf(*proofBlock, "literal_text_sha256"))
        return false;
    if (strictBoolValue(side.item, "source_gap") || strictBoolValue(side.item, "source_stale"))
        return false;
    if (!hasCurrentSourceHealth(side.tables.sourceHealth, *proofBlock)
        || !hasWholeBlockReview(side.tables.savedSourceReviews, side.item, *proofBlock, *block))
        return false;
    // Unique occurrence rules out ambiguity: a quote found twice in the block could mean either
    // place. The offsets must then point at that one occurrence, and the label must be just as
    // unique within the quote.
    if (!occursExactlyOnce(quote, blockText) || !occursExactlyOnce(label, quote)
        || !quoteAtScalarOffsets(blockText, *start, *end, quote))
        return false;
    const QStringList candidateProof = textsUnder(side.candidate, "proof");
    // Context follows its own rule: the label must be the heading of the block's location, and the
    // block need only share a source with the candidate's proof. The handle itself may be absent
    // from that proof, which is why this branch returns before the stricter test below.
    if (dimension == QLatin1String("context")) {
        return field == QLatin1String("context")
               && textOf(objectValue(*proofBlock, "location"), "heading") == label
               && hasContextSource(candidateProof, side.tables.proofBlocks, *proofBlock);
    }
    JsonList ownEvidence = dictionaryArrayValue(side.item, "evidence");
    const JsonList periods = dictionaryArrayValue(side.item, "source_period_candidates");
    // Period candidates are searched together with ordinary evidence, so a time that is recorded
    // only as a period can still back a reference.
    ownEvidence.insert(ownEvidence.end(), periods.begin(), periods.end());
    // Both ends must agree: the candidate's field proof has to own the quote, and the item's
    // current evidence has to contain it at the same place.
    return allowedReferenceFields(dimension, side.occurrenceKind).contains(field) && candidateProof.contains(handle)
           && hasFieldProof(dictionaryArrayValue(side.candidate, "field_proof"), field, handle, dimension, quote)
           && hasItemEvidenceForBlock(ownEvidence, field, *proofBlock, quote);
}

} // namespace

bool verifySourceEdgeProof(const Json& pair, const QString& side, const SourceEdgeTables& tables)
{
    const Json* candidate = tableEntry(tables.candidatesByHandle, textOf(pair, side.toStdString()));
    if (!candidate)
        return false;
    const Json* item = tableEntry(tables.itemsById, textOf(*candidate, "original_id"));
    // The side names both keys: "left" reads the handle from "left" and the proof from
    // "left_proof".
    const Json* proof = member(pair, (side + QStringLiteral("_proof")).toStdString());
    if (!item || !proof || !proof->is_object())
        return false;
    // The payload was made from the item at some point; a difference in name, kind, scope or
    // targets, including the order of targets, means that the proof describes another state of it.
    if (textOf(*candidate, "name") != textOf(*item, "name") || textOf(*candidate, "kind") != textOf(*item, "kind_candidate")
        || textOf(*candidate, "scope") != textOf(*item, "scope")
        || textsUnder(*candidate, "targets") != textsUnder(*item, "targets"))
        return false;

    const QString relation = textOf(pair, "relation");
    const QString kind = textOf(pair, "occurrence_kind");
    const SideContext context{*candidate, *item, tables, kind};
    // These edges make no claim about action or time, so both must be truly empty. A possible
    // duplicate of kind DIRECT_ACTION does make one and has to prove all four dimensions.
    const bool actionAndTimeEmpty = relation == QLatin1String("SOURCE_OBJECT_ASPECT")
                                    || (relation == QLatin1String("POSSIBLE_DUPLICATE") && kind != QLatin1String("DIRECT_ACTION"));
    for (const char* name : {"object", "action", "time", "context"}) {
        const QString dimension = QString::fromLatin1(name);
        const Json* entry = member(*proof, name);
        if (!entry || !entry->is_object())
            return false;
        const QString label = textOf(*entry, "label");
        const JsonList refs = dictionaryArrayValue(*entry, "refs");
        // A complementary action may lack a time, but only if the payload explicitly allows it and
        // the label is empty too. This case must come before the general test, which would refuse
        // the empty references.
        if (kind == QLatin1String("COMPLEMENTARY_DIRECT_ACTION") && dimension == QLatin1String("time") && refs.empty()) {
            if (!strictBoolValue(tables.payload, "complementary_action_evidence") || !label.isEmpty())
                return false;
            continue;
        }
        if (actionAndTimeEmpty && (dimension == QLatin1String("action") || dimension == QLatin1String("time"))) {
            if (!isEmptyDimension(label, refs))
                return false;
            continue;
        }
        if (label.isEmpty() || refs.empty())
            return false;
        // One unproven reference fails the whole side, even if others prove the same label.
        for (const Json& reference : refs) {
            if (!referenceProven(reference, dimension, label, context))
                return false;
        }
    }
    return true;
}

} // namespace fw
