#pragma once

// The pure parts of an engine sync's end: the message a failed user-visible
// sync shows, and what a sync status tells the usage record about each
// academic source.

#include "core/json_document.h"
#include "store_services.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

class UILanguagePreference;

// Exit status with which the engine says another sync holds its lock.
inline constexpr int kEngineBusyStatus = 75;

// The one-line message of a failed user-visible sync, by the first matching
// rule: status 75; an incomplete configuration; "401", "403" or any case of
// "token"; any case of "curl" or "timeout"; anything else.
QString syncFailureMessage(int exitStatus, const QString& output, const UILanguagePreference& preference);

// For each key in order, the dictionary's text under it ("" when missing or
// not a text), lower-cased.
QStringList lowercasedValues(const QList<const char*>& keys, const Json& dictionary);

// One observation per academic source of the status's task source coverage,
// in course order; the usage store names each incident.
QList<BetaCoverageObservation> coverageObservations(const Json& syncStatus, const BetaUsageStore& usage);

// The service target that the background agent probe prints:
// "gui/<real user id>/<label>".
QString backgroundAgentTarget(const QString& label);

} // namespace fw
