#pragma once

// The proof family of the saved relation check that rests on one quoted
// sentence of a fresh captured block, bound to both candidates' direct
// evidence at one action location: a session two course events share, one
// named object two fields belong to, or a preparation and the item it
// prepares quoted in one context sentence.

#include "core/json_document.h"
#include "relation_proof_context.h"

namespace fw {

// "BILATERAL_SHARED_EVENT_SESSION" and "BILATERAL_NAMED_OBJECT_ASPECT".
bool isBilateralFieldRelation(const Json& relation, const Json& proof, const Json& leftCandidate,
                              const Json& rightCandidate, const RelationProofContext& context);

// "LOCATED_DEPENDENT_PREPARATION".
bool isLocatedDependentPreparation(const Json& relation, const Json& proof, const Json& leftCandidate,
                                   const Json& rightCandidate, const RelationProofContext& context);

} // namespace fw
