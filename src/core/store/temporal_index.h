#pragma once

#include "core/json_document.h"

#include <QString>
#include <map>

namespace fw {

class AcademicCalendar;

// The store's index of dated task and session documents by day key.
struct TemporalAcademicIndex {
    std::map<QString, JsonList> tasksByDay;
    std::map<QString, JsonList> sessionsByDay;

    bool operator==(const TemporalAcademicIndex&) const = default;
};

} // namespace fw

namespace fw {

// The index of dated tasks and archived sessions. The week loading builds
// the real index; until it exists the index stays empty, which the views
// read as "nothing dated loaded yet".
TemporalAcademicIndex buildTemporalIndex(const JsonList& historyRows, const JsonList& tasks);

} // namespace fw
