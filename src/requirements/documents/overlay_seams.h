#pragma once

// Stand-ins for the saved-review overlays whose validators are not part of
// this build yet: the saved direct source review. They fail closed: each
// removes every key its overlay owns, so no engine-written "validated"
// result ever reaches the student, and when the profile turns that overlay
// on, records the overlay's keep-members gap so the views say the saved
// review was not verified.

#include "core/json_document.h"

namespace fw {

// The saved direct source review and its additional reviews.
void unverifiedDirectSourceReviewSeam(const Json& profile, Json& document);

} // namespace fw
