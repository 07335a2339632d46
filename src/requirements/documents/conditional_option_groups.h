#pragma once

// The tests of the display group builder for conditional source options: a
// course action whose rule the saved review found to apply only under a
// condition stated in the source becomes an option group, and dated course
// events citing the same source context are offered beside it.

#include "core/json_document.h"
#include "requirement_services.h"

#include <QList>

namespace fw {

// A direct requirement entry of the member (or action) quotes the source:
// same citation, a non-empty excerpt found in the source's own excerpt.
bool directRequirementQuotesSource(const Json& member, const Json& source);

QList<qsizetype> conditionalOptionGroupIndices(qsizetype start, qsizetype end, const JsonList& groups,
                                               const JsonList& attributes, const Json& review,
                                               const RequirementServices& services);
JsonList savedRuleMembershipReviews(const JsonList& attributes, const Json& member, const Json& review);
bool hasAppliesInSourceAttribute(const JsonList& attributes, const Json& member);
bool arePeriodCandidatesCited(const JsonList& candidates, const Json& member);
bool sourceContextCites(const JsonList& contexts, const Json& record);

} // namespace fw
