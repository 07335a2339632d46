#pragma once

// The proof family of the saved relation check for two candidates resting
// on the same quoted action sentence, found once in each of two fresh
// captured blocks and carried by both as direct requirement evidence: at
// one action location, in two sources with identical text, or for one named
// object whose name the action context quotes.

#include "core/json_document.h"
#include "relation_proof_context.h"

namespace fw {

// "EXACT_LOCATED_ACTION", "IDENTICAL_DOCUMENT_ACTION_CONTEXT" and
// "EXACT_LOCATED_NAMED_OBJECT_ACTION".
bool isLocatedAction(const Json& relation, const Json& proof, const Json& leftCandidate, const Json& rightCandidate,
                     const RelationProofContext& context);

} // namespace fw
