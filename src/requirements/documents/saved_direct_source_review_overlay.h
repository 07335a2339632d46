#pragma once

// The saved direct source review overlay: the engine keeps its own record
// of each direct source review in the document, and the application keeps
// nothing of it unless the saved review file, pinned by the profile,
// validates again here, against the saved view it names, and agrees with
// that record. The current review and each additional one the profile lists
// are read that way; the accepted ones are then applied to the document.

#include "core/json_document.h"

#include <QString>

namespace fw {

// Fails closed and never throws: a failed gate, a current review that does
// not read, validate or agree, or a malformed list of additional reviews
// adds the gap "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS" and ends the
// overlay; one additional review that fails is held on its own
// ("ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS") and the others go on.
void applySavedDirectSourceReview(const QString& root, const Json& profile, Json& document);

} // namespace fw
