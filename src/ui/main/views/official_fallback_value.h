#pragma once

// The official fallback page of a course source as the views bind it: the
// Today page's coverage and risk rows and the source map show it through
// the one OfficialSourceFallback component.

#include "ui/today/header/official_source_fallback.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

struct OfficialFallbackValue {
    Q_GADGET
    QML_VALUE_TYPE(officialFallback)
    // Empty when the row names no https page: the label then says the
    // official entry is unverified.
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString taskState MEMBER taskState)
public:
    QString url;
    QString label;
    QString taskState;
    bool operator==(const OfficialFallbackValue&) const = default;
};

inline OfficialFallbackValue officialFallbackValue(const OfficialSourceFallback& fallback)
{
    return {fallback.url, fallback.label, fallback.taskState};
}

} // namespace fw
