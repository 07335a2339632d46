#pragma once

// The review every requirement candidate with semantic relations passes
// while the requirements document is assembled. It removes every
// student-specific conclusion the engine wrote and re-derives each one only
// from fresh, bound evidence of a current semantic review of this student
// made in the student context the application holds now; what cannot be
// proven leaves the candidate's applicability "UNKNOWN".

#include "core/json_document.h"

#include <QDateTime>

namespace fw {

// The ten keys of the comparable student context, in order.
const std::vector<std::string>& studentContextKeys();

// The reviewed copy of the candidate. `requirementsDocument` is the engine's
// output holding the candidate (its `user` and `context`).
Json reviewCandidateApplicability(const Json& candidate, const Json& requirementsDocument, const JsonList& blocks,
                                  const QDateTime& referenceTime);

} // namespace fw
