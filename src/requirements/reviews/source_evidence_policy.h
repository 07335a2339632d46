#pragma once

// The evidence policy a reviewer must have been shown with the complete
// captured source of a course. A saved review states it word for word; any
// other text (one byte changed, a line feed missing) means the reviewer
// worked under other rules, so the review is refused.

#include <string_view>

namespace fw {

inline constexpr std::string_view kCapturedSourceEvidencePolicy =
    "Read the complete captured source scope and candidate inventory before judging a pair.\n"
    "Full source-scoped context from the same current course/source/version is not\n"
    "third-party evidence or another candidate's borrowed proof. Explicit definitions,\n"
    "term information, exclusions, repeated descriptions and the complete candidate\n"
    "universe may disambiguate a source object or establish shared rule applicability.\n"
    "Hyperlinks are one possible source witness, not a required form of coreference.\n"
    "Cite the actual disambiguating blocks and examine competing objects/occurrences,\n"
    "conditions and source granularity. A shared name, course or sole listed event is\n"
    "not sufficient on its own. Broad multi-object grading summaries remain course\n"
    "background unless their atomic object scope is supported by the complete text.\n"
    "Series guidance can apply to separate located weekly requirements without known\n"
    "submission IDs or precise deadlines. Preserve possible recurrence and each own\n"
    "source position; missing submission identity is not absence of source requirements.\n"
    "Context does not fill an endpoint's missing action/time proof, establish personal\n"
    "eligibility or completion, select a governing conflicting date, or permit an\n"
    "atomic action merge. Uncaptured linked bodies and unsupported claims stay UNKNOWN.\n";

} // namespace fw
