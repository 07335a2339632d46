#pragma once

// WeBWorK's assignment overview says when each set opens and closes; the
// grade reader's rows take that wording from the one overview row of the
// same set.

#include "core/json_document.h"

namespace fw {

// The overview rows whose "external_assignment" equals the row's; a missing
// or non-text value counts as the empty text on both sides.
JsonList matchingOverviewRows(const JsonList& overviewRows, const Json& row);

// The reader's rows, in order, each row with exactly one matching overview
// row taking its "availability_text" and, unless its score is published,
// its "status" (a key the overview row lacks is removed).
JsonList mergeOverviewRows(const JsonList& rows, const JsonList& overviewRows);

} // namespace fw
