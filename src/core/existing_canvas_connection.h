#pragma once

// A project folder may reuse the Canvas connection of another engine home,
// named under "existing_canvas_connection" of its config.json. These checks
// and the repair are silent: a reference that fails any check counts as
// absent, and a repair that cannot complete writes nothing.

#include "core/json_document.h"

#include <QString>
#include <QStringList>

namespace fw {

// True only when "existing_canvas_connection" is enabled (the Boolean true)
// and names, as "home", an absolute plain path free of symbolic links that is
// neither the project folder nor nested with it, and whose own
// outputs/config.json names the same Canvas origin as config.
bool hasValidExistingCanvasConnection(const Json& config, const QString& project);

// For a completed setup that reuses a valid connection: copies whichever of
// "user_name", "product_name", "scan_days" and "expected_current_courses" the
// project configuration lacks from the other home's configuration, then
// rewrites config.json (sorted, pretty-printed, atomically, mode 0600).
void repairSetupConfig(const QString& project);

// The keys, in list order, that the document does not hold.
QStringList missingSetupKeys(const QStringList& keys, const Json& document);

} // namespace fw
