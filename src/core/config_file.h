#pragma once

// Writing the project configuration. Every write of config.json by the
// application goes through here so the file always has the same form:
// pretty-printed, keys sorted, replaced atomically, mode 0600.

#include "core/json_document.h"

#include <QByteArray>
#include <QString>

namespace fw {

// The bytes written for a configuration: two-space indentation, object keys
// in byte order (nlohmann's default object map is sorted). Empty when the
// value cannot be serialised.
QByteArray configFileBytes(const Json& config);

// Writes project/config.json; false when serialising or writing failed, in
// which case the old file is left as it was.
bool writeConfigFile(const QString& project, const Json& config);

} // namespace fw
