/*
 * Turns the bundle's ProjectLocation.plist into a map of strings and tests its flags by exact
 * text, so bundleReadOnly goes from resource to map to flag in one pass.
 */
#include "project_location.h"

#include "platform/bundle.h"
#include "platform/property_list.h"

namespace fw {

std::optional<ProjectLocation> readProjectLocation()
{
    const QString path = Bundle::resourcePath(QStringLiteral("ProjectLocation.plist"));
    if (path.isEmpty())
        return std::nullopt;
    const auto root = readPropertyListFile(path);
    if (!root || !root->is_object())
        return std::nullopt;
    ProjectLocation location;
    for (const auto& [key, value] : root->items()) {
        // One value of another type discards the entries already inserted, so a caller gets a
        // complete map or none.
        if (!value.is_string())
            return std::nullopt;
        location.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return location;
}

bool locationFlagSet(const ProjectLocation& location, const QString& key)
{
    return location.value(key) == QLatin1String("1");
}

bool bundleReadOnly()
{
    const auto location = readProjectLocation();
    return location && locationFlagSet(*location, QStringLiteral("read_only"));
}

} // namespace fw
