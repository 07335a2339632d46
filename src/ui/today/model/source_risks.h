#pragma once

// What the Today page cannot vouch for, as short risk lines: items to
// confirm, deadline conflicts, sources by state, a sync in trouble,
// incomplete coverage, unidentified source purposes, an unconfirmed
// timetable and classes whose requirements are unverified.

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace fw {

class FusionTodayProjection;

// "failed", "login", "disconnected", "stale" or "unknown".
QString sourceRiskState(const Json& source);
JsonList sourcesInRiskState(const JsonList& sources, const QString& state);
QString sourceRiskMessage(const Json& source);

// "1 source needs sign-in" / "2 sources need sign-in".
QString countPhrase(qsizetype count, const QString& singular, const QString& plural);

// The notice of an external platform whose "last_error" needs the student's
// attention (sign-in, expiry, course access, unavailable, consent).
std::optional<QString> externalLoginNoticeText(const Json& source);

QStringList riskLines(const FusionTodayProjection& projection);

} // namespace fw
