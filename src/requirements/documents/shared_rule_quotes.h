#pragma once

// The builders a shared rule review is read with: the quote records of the
// source blocks a rule, detail or connection cites, the member reference a
// connection names, and the review times of its proof blocks. Every refusal
// is the corrupt-file error of the review checks, with no detail.

#include "core/json_document.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace fw {

// One quote record per reference, in order: the proof block with "block"
// set to the reference, "excerpt" to the payload block's "text" and
// "version" to the proof block's "source_version". Throws for an empty or
// repeated list, before any block is looked up, and for a reference that
// the payload or the proof lacks.
JsonList quotedSourceBlocks(const QStringList& blockReferences, const JsonList& payloadBlocks, const Json& proofBlocks);
Json quotedSourceBlock(const QString& blockReference, const JsonList& payloadBlocks, const Json& proofBlocks);

// The first reference whose "id" is the given id, unchanged; throws when
// there is none, when it belongs to another candidate than the triple's
// member, or when its "field" is not one a shared rule may quote.
// `connectionTriple` is (kind, rule, member).
Json memberReference(const QString& referenceID, const JsonList& references, const QStringList& connectionTriple);

// The instant of an internet date-time, with fractional seconds or without.
std::optional<QDateTime> parseReviewTime(const QString& text);

} // namespace fw
