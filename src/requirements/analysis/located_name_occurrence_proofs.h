#pragma once

// The proof family of the saved relation check for two candidates named by
// one and the same located excerpt of one fresh captured block: two course
// events without an action of their own ("EXACT_LOCATED_NAME_OCCURRENCE"),
// or one action sentence both carry, with their occurrence labels confirmed
// in the block ("EXACT_LOCATED_REPEATED_ACTION").

#include "core/json_document.h"
#include "relation_proof_context.h"

namespace fw {

bool isLocatedNameOccurrence(const Json& relation, const Json& proof, const Json& leftCandidate,
                             const Json& rightCandidate, const RelationProofContext& context);

} // namespace fw
