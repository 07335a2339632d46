#pragma once

// Proves that a saved association review quoted only code-rendered text: the
// selection record is pinned to the payload, the proof, the rebuilt frozen
// catalog and the model's raw selection, every chosen reference belongs to
// its side's candidate and to a field its dimension allows, and rendering
// the choices gives back exactly the response the association carries.

#include "core/json_document.h"

#include <QStringList>

namespace fw {

// The fields a reference of this dimension ("object", "action", "time" or
// "context") may point at, for a side of this occurrence kind.
QStringList allowedReferenceFields(const QString& dimension, const QString& occurrenceKind);

// False at the first check that fails; never throws.
bool validateMemberOwnedReferenceSelection(const Json& envelope, const Json& payload, const Json& proof,
                                           const Json& originalResponse);

} // namespace fw
