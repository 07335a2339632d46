/*
 * Builds a catalog of references that tie a candidate's fields to exact quotes in payload blocks,
 * each block being checked against its proof entry. The catalog function walks the candidates and
 * passes every field quote and every matching heading to addMemberOwnedReference, which fills two
 * shared collections: references by identifier, and quotes that could not be placed. A false
 * result from that call abandons the whole catalog, whereas an unplaced quote is only listed.
 */
#include "member_owned_reference_catalog.h"

#include "canonical_json.h"
#include "core/json_equality.h"
#include "requirements/analysis/evidence_primitives.h"

#include <QSet>

namespace fw {
namespace {

// Returns a pointer into the given list, so it is valid only while that list lives unchanged. The
// first of several matches wins; no match gives null.
const Json* firstWhere(const JsonList& records, std::string_view key, const QString& value)
{
    for (const Json& record : records) {
        if (stringValue(record, key) == value)
            return &record;
    }
    return nullptr;
}

std::int64_t scalarCount(const QString& text)
{
    return static_cast<std::int64_t>(text.toUcs4().size());
}

} // namespace

// False means that the block and its proof do not agree, or that an identifier clashes. True means
// the quote was dealt with, which includes being listed as unavailable.
bool addMemberOwnedReference(const Json& candidate, const QString& field, const QString& blockId, const QString& quote,
                             const JsonList& payloadBlocks, const Json& proofBlocks, const JsonList& payloadSources,
                             JsonList& unavailable, std::map<std::string, Json>& references)
{
    const Json* block = firstWhere(payloadBlocks, "b", blockId);
    if (!block)
        return false;
    const Json* proofBlock = proofBlocks.empty() ? nullptr : member(proofBlocks, blockId.toStdString());
    if (!proofBlock || !proofBlock->is_object())
        return false;
    const QString text = stringValue(*block, "text");
    // The text is held against the proof twice, by value and by the digest of its UTF-8 bytes, so
    // a text altered alike in both places still fails against the recorded digest.
    if (stringValue(*proofBlock, "text") != text
        || stringValue(*proofBlock, "literal_text_sha256") != dataSHA256Hex(text.toUtf8()))
        return false;
    // Only a version that the source states as a string can refuse the block; an unlisted source,
    // or one without such a version, is not compared.
    if (const Json* source = firstWhere(payloadSources, "s", stringValue(*block, "s"))) {
        const Json* version = member(*source, "version");
        if (version && version->is_string()
            && stringValue(*source, "version") != stringValue(*proofBlock, "source_version"))
            return false;
    }
    // These five values go into the identifier and the reference, so an empty one would leave the
    // reference without a full binding to its source.
    for (const char* key : {"source_id", "source_version", "evidence_id", "location_id", "literal_text_sha256"}) {
        if (stringValue(*proofBlock, key).isEmpty())
            return false;
    }
    // The offsets below are those of the first occurrence, so they identify the quote only if
    // there is no other. In "due Friday, due Monday" the quote "due" is listed as unavailable, and
    // the remaining fields still proceed.
    if (!occursExactlyOnce(quote, text)) {
        unavailable.push_back(Json{{"candidate", stdStringValue(candidate, "c")},
                                   {"field", field.toStdString()},
                                   {"block", blockId.toStdString()},
                                   {"reason", "UNIQUE_OWNED_QUOTE_REQUIRED"}});
        return true;
    }
    // indexOf counts UTF-16 units, while the stored offsets count code points, so the prefix is
    // measured again. After one emoji and a space, "Quiz" has index 3 but gets start 2 and end 6.
    const std::int64_t start = scalarCount(text.left(text.indexOf(quote)));
    const std::int64_t end = start + scalarCount(quote);

    // The identifier depends on these values and on their order, so reordering them changes every
    // id. The quote is not hashed itself: the text digest and the two offsets already determine
    // it.
    Json tuple = Json::array({stdStringValue(candidate, "original_id"), stdStringValue(candidate, "c"),
                              field.toStdString(), blockId.toStdString()});
    for (const char* key : {"source_id", "source_version", "evidence_id", "location_id", "literal_text_sha256"})
        tuple.push_back(stdStringValue(*proofBlock, key));
    tuple.push_back(start);
    tuple.push_back(end);
    const std::string id = "r:" + canonicalJSONSHA256(tuple).left(16).toStdString();

    Json reference{{"id", id},
                   {"candidate", stdStringValue(candidate, "c")},
                   {"original_id", stdStringValue(candidate, "original_id")},
                   {"field", field.toStdString()},
                   {"block", blockId.toStdString()},
                   {"quote", quote.toStdString()},
                   {"start", start},
                   {"end", end}};
    for (const char* key : {"source_id", "source_version", "evidence_id", "location_id", "literal_text_sha256"})
        reference[key] = stdStringValue(*proofBlock, key);

    // Meeting the same reference again is harmless. The id keeps just 16 characters of the hash,
    // so equal ids are not taken as proof of equal content: a differing record returns false.
    const auto existing = references.find(id);
    if (existing != references.end())
        return jsonValuesEqual(existing->second, reference);
    references.emplace(id, std::move(reference));
    return true;
}

// The output follows the order of the ids, not of the map. Unknown ids are skipped and a repeated
// id repeats its record.
JsonList referenceRecordsInOrder(const QStringList& ids, const std::map<std::string, Json>& references)
{
    JsonList records;
    for (const QString& id : ids) {
        const auto found = references.find(id.toStdString());
        if (found != references.end())
            records.push_back(found->second);
    }
    return records;
}

std::optional<Json> memberOwnedReferenceCatalog(const Json& payload, const Json& proof)
{
    const JsonList blocks = dictionaryArrayValue(payload, "blocks");
    const Json proofBlocks = objectValue(proof, "blocks");
    const JsonList sources = dictionaryArrayValue(payload, "sources");
    JsonList unavailable;
    std::map<std::string, Json> references;

    for (const Json& candidate : dictionaryArrayValue(payload, "candidates")) {
        const QStringList proofIds = stringArrayValue(candidate, "proof").value_or(QStringList());
        QSet<QString> candidateSources;
        for (const Json& block : blocks) {
            // Collects the sources behind the candidate's proof blocks. The heading search below
            // accepts any block of these sources, not just the proof blocks themselves.
            if (proofIds.contains(stringValue(block, "b")))
                candidateSources.insert(stringValue(block, "s"));
        }
        for (const Json& entry : dictionaryArrayValue(candidate, "field_proof")) {
            const QString field = stringValue(entry, "field");
            const QString blockId = stringValue(entry, "block");
            // A field quote must come from a block in the candidate's own proof list, and
            // "context" is refused as a field because that name is kept for the headings found
            // below.
            if (proofIds.isEmpty() || !proofIds.contains(blockId) || field.isEmpty()
                || field == QLatin1String("context")
                || !addMemberOwnedReference(candidate, field, blockId, stringValue(entry, "quote"), blocks,
                                            proofBlocks, sources, unavailable, references))
                return std::nullopt;
        }
        for (const Json& block : blocks) {
            const QString text = stringValue(block, "text");
            if (candidateSources.isEmpty() || !candidateSources.contains(stringValue(block, "s")) || text.isEmpty())
                continue;
            const Json location = objectValue(objectValue(proofBlocks, stdStringValue(block, "b")), "location");
            // The complete block text must equal its recorded heading: a block reading "Exams"
            // under the heading "Exams" qualifies, a paragraph below it does not. The text then
            // serves as its own quote, so the reference spans the whole block from 0.
            if (stringValue(location, "heading") != text)
                continue;
            if (!addMemberOwnedReference(candidate, QStringLiteral("context"), stringValue(block, "b"), text, blocks,
                                         proofBlocks, sources, unavailable, references))
                return std::nullopt;
        }
    }

    // The map is keyed by identifier, so its keys come out ascending.
    QStringList ids;
    for (const auto& [id, reference] : references)
        ids.append(QString::fromStdString(id));
    return Json{{"contract", "member-owned-reference-selection-1"},
                {"references", Json(referenceRecordsInOrder(ids, references))},
                {"unavailable", Json(unavailable)}};
}

} // namespace fw
