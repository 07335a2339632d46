#pragma once

// The bundle resource ProjectLocation.plist: where an isolated preview build
// keeps its project folder and whether that folder is read-only.

#include <QMap>
#include <QString>
#include <optional>

namespace fw {

using ProjectLocation = QMap<QString, QString>;

// The location read afresh from Resources/ProjectLocation.plist. Nothing when
// the resource is missing, unreadable, not a dictionary, or holds any value
// that is not a string.
std::optional<ProjectLocation> readProjectLocation();

// A location flag counts as set only when its value is exactly "1".
bool locationFlagSet(const ProjectLocation& location, const QString& key);

// "read_only" of the bundle's project location is "1". Re-read on every call.
bool bundleReadOnly();

} // namespace fw
