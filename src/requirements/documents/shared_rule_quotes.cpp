/*
 * Builds the quote records and finds the member references that a shared rule review rests on. A
 * list of block references is checked as a whole and then resolved one by one, each quote joining
 * the payload block's text to the proof block's fields. An unmet condition throws, so no partial
 * list is returned.
 */
#include "shared_rule_quotes.h"

#include "review_requirements.h"
#include "core/iso8601.h"

#include <QSet>

namespace fw {

JsonList quotedSourceBlocks(const QStringList& blockReferences, const JsonList& payloadBlocks, const Json& proofBlocks)
{
    // A repeat shows as a set smaller than the list: b1, b2, b1 gives 2 against 3.
    requireReviewCondition(!blockReferences.isEmpty()
                           && QSet<QString>(blockReferences.begin(), blockReferences.end()).size()
                                  == blockReferences.size());
    JsonList quotes;
    quotes.reserve(static_cast<std::size_t>(blockReferences.size()));
    for (const QString& reference : blockReferences)
        quotes.push_back(quotedSourceBlock(reference, payloadBlocks, proofBlocks));
    return quotes;
}

Json quotedSourceBlock(const QString& blockReference, const JsonList& payloadBlocks, const Json& proofBlocks)
{
    const Json* payloadBlock = nullptr;
    for (const Json& block : payloadBlocks)
        if (stringValue(block, "b") == blockReference) {
            // Points into the caller's list, and the first block with this reference wins.
            payloadBlock = &block;
            break;
        }
    requireReviewCondition(payloadBlock != nullptr);
    // A copy of the proof block, so the proof itself is not changed. The assignments below replace
    // fields of the same name, which means the excerpt is the payload's text even if the proof
    // block has an "excerpt" of its own.
    Json quote = requireReviewObject(member(proofBlocks, blockReference.toStdString()));
    quote["block"] = blockReference.toStdString();
    quote["excerpt"] = stdStringValue(*payloadBlock, "text");
    quote["version"] = stdStringValue(quote, "source_version");
    return quote;
}

Json memberReference(const QString& referenceID, const JsonList& references, const QStringList& connectionTriple)
{
    static const QStringList fields{"name", "scope", "requirement", "context"};
    for (const Json& reference : references) {
        if (stringValue(reference, "id") != referenceID)
            continue;
        // Only the first reference of an id counts, even when a later one
        // would match the member.
        requireReviewCondition(connectionTriple.size() == 3
                               && stringValue(reference, "candidate") == connectionTriple[2]
                               && fields.contains(stringValue(reference, "field")));
        return reference;
    }
    throwCorruptReviewInput();
}

std::optional<QDateTime> parseReviewTime(const QString& text)
{
    // The parser either requires a fraction or forbids it, so both forms take two attempts. The
    // result is empty when neither fits.
    if (auto withFraction = parseInternetDateTime(text, FractionalSeconds::Required))
        return withFraction;
    return parseInternetDateTime(text, FractionalSeconds::Forbidden);
}

} // namespace fw
