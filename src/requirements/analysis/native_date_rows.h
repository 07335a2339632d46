#pragma once

// The Canvas date texts of a saved native record row as display rows: the
// instant as the platform wrote it, and its calendar date and clock time in
// the zone the requirement views display in. Display only: never used to
// create or complete a task.

#include "core/json_document.h"

#include <QTimeZone>

namespace fw {

// One row per date field that names its zone and parses, in the order
// `unlock_at`, `due_at`, `lock_at`. Never fails.
JsonList nativeDateRows(const Json& record, const QTimeZone& displayZone);

} // namespace fw
