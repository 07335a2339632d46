#include "refresh_frame_registry.h"

#include <QCoreApplication>
#include <optional>

namespace fw {
namespace {

// Reports arrive on the main thread only, during view updates.
QHash<QString, QRectF>& registry()
{
    static QHash<QString, QRectF> frames;
    return frames;
}

std::optional<bool>& enabledOverride()
{
    static std::optional<bool> value;
    return value;
}

} // namespace

bool asksForRefreshFrameCheck(const QStringList& arguments)
{
    return arguments.contains(QLatin1String(kOrdinaryRefreshUICheckOption), Qt::CaseSensitive);
}

bool RequirementRefreshFrames::enabled()
{
    if (enabledOverride())
        return *enabledOverride();
    return asksForRefreshFrameCheck(QCoreApplication::arguments());
}

void RequirementRefreshFrames::setEnabledForTesting(bool enabled)
{
    enabledOverride() = enabled;
}

void RequirementRefreshFrames::clearEnabledOverrideForTesting()
{
    enabledOverride().reset();
}

void RequirementRefreshFrames::record(const QString& id, const QRectF& frame)
{
    registry().insert(id, frame);
}

QHash<QString, QRectF> RequirementRefreshFrames::frames()
{
    return registry();
}

void RequirementRefreshFrames::clearForTesting()
{
    registry().clear();
}

} // namespace fw
