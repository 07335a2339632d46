#pragma once

// Stand-in for the saved-review overlay whose validators are not part of
// this build yet: the provisional source associations. It fails closed: it
// removes every key its overlay owns, so no engine-written "validated"
// result ever reaches the student, and when the profile turns that overlay
// on, records the overlay's keep-members gap so the views say the saved
// review was not verified.

#include "core/json_document.h"

namespace fw {

// The provisional source associations and their additional batches.
void unverifiedSourceAssociationSeam(const Json& profile, Json& document);

} // namespace fw
