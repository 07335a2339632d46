#pragma once

// Whether a saved provisional source association may change the document:
// the pinned saved review must agree with the document's own copy of the
// proposal, carry no authority, reproduce its model response and reference
// selection, and every edge is bound again to the current items and
// sources. Accepted edges, their owned source command occurrences and the
// typed action adjudications are written under the document's validated
// keys; any doubt about the saved review as a whole appends the gap that
// keeps the members separate.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QString>
#include <map>

namespace fw {

// Proposal digest (sorted platform JSON of one model relationship) to that
// relationship's date role.
using RelationshipDateRoles = std::map<QString, QString>;

// The document is changed in place; dateRoles is replaced only when the
// saved adjudications were read and validated. Never throws.
void validateProvisionalSourceAssociation(const QString& requirementRoot, const Json& profile, Json& document,
                                          RelationshipDateRoles& dateRoles);

// The saved input the profile names under name + "_read" (a path under
// "inputs/" inside the root) pinned by name + "_sha256" (raw bytes): an
// object or a list, or the error of the first step that failed.
ReadResult<Json> readPinnedSavedInput(const QString& name, const Json& profile, const QString& requirementRoot);

RelationshipDateRoles relationshipDateRoles(const JsonList& relationships);

} // namespace fw
