#pragma once

// Whether the engine's reading of a candidate's date stands: which action
// and role it has, whether its year is proven, whether a final deadline is
// really final, and the UTC instants, recomputed here from the local day,
// the times and the offset and required to agree with the engine's.

#include "core/json_document.h"

#include <QStringList>
#include <optional>

namespace fw {

// The semantic contracts the application reads.
const QStringList& supportedSemanticContracts();

// The source period merged with its normalized date and the qualifications
// this reading earns, or nothing when the reading is refused.
std::optional<Json> locatedSemanticRelations(const Json& sourcePeriod, const Json& candidate, const JsonList& blocks);

} // namespace fw
