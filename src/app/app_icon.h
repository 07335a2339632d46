#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace fw {

// The application icon, the bundle resource "FernwhistleTransparent" (a PNG
// on Linux, where Qt has no icns reader by default). Loaded once per process
// on first use, safely under concurrent first calls, and kept; absent for
// the rest of the process when the resource is missing or unreadable.
std::optional<QImage> appIconImage();

// One uncached load of an icon file; what appIconImage does on its first call.
std::optional<QImage> loadAppIconImage(const QString& path);

} // namespace fw
