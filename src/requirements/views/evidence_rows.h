#pragma once

// The evidence tests that the dated source rows and the field rows share.

#include "read_model.h"

namespace fw {

// Some record agrees with the row on the four identity keys (absent on both
// agrees) and was read "SUCCESS_WITH_CONTENT". False for no records.
bool hasReadSourceRecord(const JsonList& records, const Json& row);

// The row's four identity values are known, its known excerpt contains the
// text, and some record with the same four known values was read with
// content.
bool isExcerptInReadSource(const Json& row, const QString& text, const JsonList& records);

// The identity keys followed by "source_title", "source_url", "observed_at".
const QStringList& sourceKeys();

} // namespace fw
