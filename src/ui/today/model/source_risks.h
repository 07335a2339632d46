#pragma once

// What the Today page cannot vouch for, as short risk lines: items to
// confirm, deadline conflicts, sources by state, a sync in trouble,
// incomplete coverage, unidentified source purposes, an unconfirmed
// timetable and classes whose requirements are unverified.

#include "core/json_document.h"
#include "ui/main/sources/coverage_texts.h"
#include "ui/main/sources/external_platform_texts.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

class FusionTodayProjection;

// "failed", "login", "disconnected", "stale" or "unknown".
QString sourceRiskState(const Json& source);

QString sourceRiskMessage(const Json& source);

QStringList riskLines(const FusionTodayProjection& projection);

} // namespace fw
