#pragma once

// Whether the requirements document may carry a validated relation display:
// the engine's automatic display, or else the saved one the profile pins,
// checked against this profile's user and courses, the current engine
// inputs and exactly the document's candidates, then projected again from
// the captured official pages. A refusal leaves the display out and adds
// one gap record; nothing is thrown.

#include "core/json_document.h"

#include <QDateTime>
#include <QString>

namespace fw {

// Writes "validated_relation_display" (with "contract" and
// "proof_input_sha256") or appends the gap
// "SAVED_RELATION_DISPLAY_UNVERIFIED_KEEP_MEMBERS"; a projection that no
// longer proves some saved group adds
// "SAVED_RELATION_PROOF_NOT_CURRENT_KEEP_MEMBERS". The assembly removes any
// earlier "validated_relation_display" before calling it.
void applySavedRelationDisplay(const QString& root, const Json& profile, Json& document, const QDateTime& referenceTime);

} // namespace fw
