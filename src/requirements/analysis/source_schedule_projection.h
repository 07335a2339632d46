#pragma once

// The source schedule projection: the deadline statements that the
// isolated requirement profile selected from saved official course text
// ("source schedule specs"), each proven against its pinned saved text
// before a word of it is believed, read into local date, clock time and
// stated zone, with UTC instants only where the zone is a known fixed
// offset. Then the alternative groups and credit windows of the entries,
// and the identity links of official schedule rows to Canvas quizzes.
// Every entry stays "UNCONFIRMED", claims no personal state and permits no
// task. One failed check fails the whole projection (corrupt-file error
// 259, no detail; path, read and JSON errors keep their own); nothing is
// written.

#include "core/json_document.h"
#include "platform/read_error.h"

#include <QDateTime>
#include <QString>

namespace fw {

// {entries, alternatives, credit_windows, identity_links,
// formal_task_permission: false}.
ReadResult<Json> projectSourceSchedule(const QString& requirementRoot, const Json& profile,
                                       const QDateTime& referenceTime);

inline constexpr int mostSourceScheduleSpecs = 160;
inline constexpr int longestContextQuote = 1800;

} // namespace fw
