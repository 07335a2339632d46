#pragma once

// The saved direct source review: whether a model's saved review of a
// course's requirement candidates may change the requirement document.
// Every claim is proved again from the pinned saved texts, the captured
// source blocks and the current document; what cannot be bound is refused
// (the whole review) or held (one pair, context or rule).

#include "core/json_document.h"

namespace fw {

// The validated direct source review: 21 members, and
// `expanded_source_context_rebound` as the 22nd when the source input
// carried an expanded source context. Throws PlatformError: the review
// error (domain "Fernwhistle.DirectSourceReview", code 1, the check's
// message), the corrupt-file read error (259) or the JSON parse error.
Json validateDirectSourceReview(const Json& wrapper, const Json& document);

} // namespace fw
