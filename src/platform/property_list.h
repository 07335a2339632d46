#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <optional>

namespace fw {

// XML property lists (Info.plist, ProjectLocation.plist) mapped onto JSON
// values: dict -> object, array -> array, string/date -> string,
// integer -> integer, real -> float, true/false -> boolean, data -> base64 text.
// Returns nothing for anything that is not a well-formed XML plist, and for
// dictionaries and arrays nested more than 512 levels deep.
std::optional<nlohmann::json> parsePropertyList(const QByteArray& xml);
std::optional<nlohmann::json> readPropertyListFile(const QString& path);

// Writes a JSON value as an XML property list (null values are skipped,
// since plists have no null).
QByteArray propertyListXml(const nlohmann::json& value);

} // namespace fw
