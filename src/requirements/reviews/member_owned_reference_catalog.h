#pragma once

// The frozen catalog of member-owned references a saved association
// review selected its evidence from: rebuilt from the saved payload and
// proof, so that its pin proves the selection quoted only code-rendered,
// uniquely owned text.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace fw {

// {"contract": "member-owned-reference-selection-1", "references" ascending
// by id, "unavailable" in the order found}; nothing when the payload cannot
// be rendered into a catalog.
std::optional<Json> memberOwnedReferenceCatalog(const Json& payload, const Json& proof);

// The reference records of the ids, in the ids' order (repeats kept); an
// id the table lacks gives nothing. The catalog passes its ids ascending.
JsonList referenceRecordsInOrder(const QStringList& ids, const std::map<std::string, Json>& references);

// Adds one reference of the candidate (or lists its quote as unavailable
// when the quote is not owned by exactly one place in the block). False
// when the catalog must fail.
bool addMemberOwnedReference(const Json& candidate, const QString& field, const QString& blockId, const QString& quote,
                             const JsonList& payloadBlocks, const Json& proofBlocks, const JsonList& payloadSources,
                             JsonList& unavailable, std::map<std::string, Json>& references);

} // namespace fw
