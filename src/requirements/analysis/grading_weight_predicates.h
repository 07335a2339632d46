#pragma once

// The proofs of the grading weight analysis: the captures of a reference,
// the emphasised texts naming a defined term, and the tests that cited
// evidence is DIRECT, at one action location, inside the captured block and
// bound to a fresh located block. Filters keep input order; all-tests are
// true on an empty list. Byte-equal means equal UTF-8, no normalisation.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>

namespace fw {

JsonList capturesOfReference(const JsonList& captures, const Json& courseRecord, const Json& reference);
JsonList capturesOfReferenceByUrl(const JsonList& captures, const Json& reference, const Json& courseRecord);
QStringList labelTexts(const QStringList& texts, const QString& label);
bool hasOtherDirectRequirementExcerpt(const JsonList& entries, const Json& referenceEntry);
bool allDirectAtActionLocation(const JsonList& entries, const Json& referenceEntry);
// `bindings` are the candidates by id and `locatedBlocks` the source
// reviews of the fresh-evidence proof, keyed by `bindingKey`.
bool allSupportRefsBound(const JsonList& supportRefs, const Json& actionEntry, const Json& evidenceHolder,
                         const Json& capturedBlock, const std::map<QString, Json>& bindings,
                         const JsonList& locatedBlocks, const QString& bindingKey);
bool allEntriesWithinBlock(const JsonList& entries, const Json& referenceEntry, const QString& text,
                           const Json& capturedBlock);
bool allEntriesOnceWithinBlock(const JsonList& entries, const Json& referenceEntry, const QString& text,
                               const Json& capturedBlock);

} // namespace fw
