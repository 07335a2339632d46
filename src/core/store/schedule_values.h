#pragma once

#include "core/json_document.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <utility>

namespace fw {

// One imported timetable meeting under review.
struct MeetingDraft {
    Json data = Json::object();
    // Its identity in lists: the record's "id" text ("" when it has none).
    QString id() const { return stringValue(data, "id"); }
    bool operator==(const MeetingDraft&) const = default;
};
using MeetingDraftList = QList<MeetingDraft>;

// The class session chosen for the detail sheet.
struct SessionSelection {
    Json data = Json::object();
    bool operator==(const SessionSelection&) const = default;
};

struct ClassOccurrence {
    Json record = Json::object();
    QDateTime start;
    QDateTime end;
    bool operator==(const ClassOccurrence&) const = default;
};

struct TimetablePlacement {
    ClassOccurrence occurrence;
    int lane = 0;
    int laneCount = 1;
    bool operator==(const TimetablePlacement&) const = default;
};

// The laid-out week of the timetable grid.
struct ScheduleViewModel {
    QList<QDateTime> days;
    std::pair<int, int> bounds{0, 0};
    std::map<QDateTime, QList<TimetablePlacement>> placements;
    std::map<QString, std::pair<int, int>> minutePositions;
    QDateTime builtAt;
    bool operator==(const ScheduleViewModel&) const = default;
};

} // namespace fw
