#pragma once

// Two proof families of the saved relation check that rest on links between
// captured official documents: a loaded link whose text names one candidate
// and whose target holds the other (two names of one object), and a course
// event's link to a loaded object backed by an accepted, itself re-proven,
// loaded alias of the saved display.

#include "core/json_document.h"
#include "relation_proof_context.h"

#include <QString>

namespace fw {

// "LOADED_DOCUMENT_OBJECT_ALIAS"
bool isLoadedDocumentObjectAlias(const Json& relation, const Json& proof, const Json& leftCandidate,
                                 const Json& rightCandidate, const RelationProofContext& context);

// "CAPTURED_LINK_TO_REVIEWED_LOADED_OBJECT"
bool isCapturedLinkToReviewedLoadedObject(const Json& relation, const Json& proof, const Json& leftCandidate,
                                          const Json& rightCandidate, const RelationProofContext& context);

// An accepted relation of the saved display that is a loaded alias of the
// target, through the target source, from a candidate of the same
// unsupported kind as the referring one, and that is itself proven.
bool isAcceptedLoadedAlias(const Json& accepted, const QString& targetID, const QString& targetSource,
                           const Json& referring, const RelationProofContext& context);

} // namespace fw
