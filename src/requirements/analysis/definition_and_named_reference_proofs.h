#pragma once

// Two proof families of the saved relation check, both claiming that two
// candidates are aspects of one object from the wording of captured pages:
// both tied to the same definition in one captured document, or each named
// by a link of the same text to the same target in two documents. They run
// after the common gates; a pass goes on to the final gate.

#include "core/json_document.h"
#include "relation_proof_context.h"

namespace fw {

// "CAPTURED_DEFINITION_OBJECT_ASPECT"
bool isCapturedDefinitionObjectAspect(const Json& relation, const Json& proof, const Json& leftCandidate,
                                      const Json& rightCandidate, const RelationProofContext& context);

// "BILATERAL_CAPTURED_NAMED_REFERENCE"
bool isBilateralCapturedNamedReference(const Json& relation, const Json& proof, const Json& leftCandidate,
                                       const Json& rightCandidate, const RelationProofContext& context);

} // namespace fw
