#pragma once

// Whether a proof of a saved relation display may lean on a captured block:
// the block must be a current, public, successfully read capture whose text
// is exactly the text that was hashed. Each answers true or false and never
// throws; a missing record answers false.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>

namespace fw {

// The block's context record is public, fresh, read with content, holds the
// captured block's text byte for byte with a matching pin and a 64-character
// capture pin, and was last read no later than now and within its own
// threshold (in (0, seven days]).
bool isPublicSourceReadFresh(const QString& blockID, const Json& contextMap, const Json& capturedBlocks,
                             const QDateTime& now);

// isPublicSourceReadFresh, and the block's action-location identity is the
// expected one.
bool isEvidenceBindingCurrent(const QString& blockID, const QString& expectedIdentity, const Json& contextMap,
                              const Json& capturedBlocks, const QDateTime& now);

// The evidence stands at the reference's evidence and location, its excerpt
// holds the text, and the captured block's text holds its excerpt (literal
// searches).
bool evidenceExcerptMatches(const Json& evidence, const Json& reference, const QString& text,
                            const Json& capturedBlock);

// The target reference's `block` is in the target candidate's `proof`, is
// fresh, was captured from the expected source, and holds the reference's
// `quote`.
bool isBlockProofQuoted(const Json& targetReference, const Json& capturedCandidates, const QString& targetOriginalID,
                        const Json& contextMap, const Json& capturedBlocks, const QDateTime& now,
                        const QString& expectedSourceHandle);

} // namespace fw
