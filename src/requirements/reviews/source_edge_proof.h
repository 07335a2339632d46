#pragma once

// Whether one side of a proposed association pair is proven: every quote of
// its object, action, time and context dimensions stands exactly once, at
// its offsets, in a captured block whose text, pin, source read and saved
// review are all current, and is already owned by the candidate's field
// proof and the item's own evidence. True or false, nothing else.

#include "source_association_records.h"

namespace fw {

// side is "left" or "right". Pure; never throws.
bool verifySourceEdgeProof(const Json& pair, const QString& side, const SourceEdgeTables& tables);

} // namespace fw
