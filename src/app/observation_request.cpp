#include "observation_request.h"

#include "core/character_count.h"

#include <QSet>

namespace fw {

std::optional<ExternalObservationRequest> parseObservationRequest(const QStringList& arguments)
{
    static const QString check = QStringLiteral("--external-observation-check");
    static const QString profile = QStringLiteral("--observation-profile");
    if (arguments.size() != 4)
        return std::nullopt;
    if (QSet<QString>{arguments.at(0), arguments.at(2)} != QSet<QString>{check, profile})
        return std::nullopt;
    const qsizetype checkIndex = arguments.at(0) == check ? 0 : 2;
    const qsizetype profileIndex = 2 - checkIndex;
    ExternalObservationRequest request;
    request.connectionID = arguments.at(checkIndex + 1);
    if (request.connectionID.isEmpty() || characterCount(request.connectionID) > 512)
        return std::nullopt;
    request.profile = arguments.at(profileIndex + 1);
    if (!request.profile.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return request;
}

} // namespace fw
