#pragma once

// The Settings sync block's summary lines: the Canvas connection, core
// data, and the last quick and full sync, read from the sync presentation
// and its details document at the moment of the call.

#include "core/json_document.h"

#include <QString>
#include <QStringList>

namespace fw {

class SyncPresentation;
class Clock;

// The time under key of the sync details: "Not completed yet", "Just now"
// (under 60 seconds, the future included), "Today " and the time, or the stamp.
QString syncTimeText(const QString& key, const Json& details, const Clock& clock);

// The four summary lines of the Settings sync block.
QStringList syncSettingsLines(const SyncPresentation& sync, const Clock& clock);

} // namespace fw
