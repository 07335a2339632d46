#pragma once

#include "core/json_document.h"
#include "schedule_values.h"

#include <QDateTime>

namespace fw {

class AcademicCalendar;

// The week grid of the date's week, ready to draw: the days shown (Monday to
// Friday, or the whole week when a weekend class exists or is planned), the
// grid's minute range, each day's classes in their overlap lanes, and each
// class's start and end minute. Every occurrence record gains its short
// course code, the build's view version and, in its class session, the
// session's indicator labels, so redraws compute nothing. Pure; any thread.
ScheduleViewModel buildScheduleModels(const JsonList& meetings, const Json& sessionDocument, const QDateTime& date,
                                      const AcademicCalendar& calendar);

} // namespace fw
