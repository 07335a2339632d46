#pragma once

// The first-value focus model: for one moment, what the student should do
// first and what else is due this week. An item becomes an action only when
// a current source vouches for it (a fresh Canvas read, a recently
// discovered official course page, or a freshly checked external platform),
// and every action carries its source and when that source was verified.
//
// One pure function; its callers rebuild the snapshot whenever they draw.

#include "core/academic_calendar.h"
#include "core/json_document.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

struct FocusAction {
    // "task", "session" or "exam".
    QString kind;
    // The task, the session's pre-class item or the assessment document.
    Json item = Json::object();
    // Task identity key, "session:<session_id>" or "exam:<id>".
    QString key;
    // Why it matters now, and where the fact comes from, in the interface
    // language current when the snapshot was built.
    QString reason;
    QString source;
    std::optional<QDateTime> verifiedAt;
    QDateTime when;
    // 0: today within three hours; 1: later today, or a task whose moment
    // today has passed; 2: a later day.
    int rank = 2;
};

// A source row of the coverage, read in place, with the course it is
// listed under (whose "course_id" and "course_code" are the row's own).
struct CoverageGap {
    const Json* row = nullptr;
    const Json* course = nullptr;
    const Json& source() const { return *row; }
    QString courseCode() const { return stringValue(*course, "course_code"); }
};

struct FirstValueSnapshot {
    std::optional<FocusAction> primary;
    // At most three non-session actions before the end of the week.
    QList<FocusAction> week;
    // Task and exam actions before the end of the week, all of them.
    int deadlines = 0;
    int exams = 0;
    // The coverage is current, has courses, declares itself complete and
    // leaves no source row unchecked.
    bool complete = false;
    // Source rows that still need a check, read in place: a coverage of
    // many thousand courses can leave as many gaps, and the snapshot is
    // built on every change of the store. `coverage` keeps them.
    std::vector<CoverageGap> gaps;
    std::shared_ptr<const Json> coverage;
};

// Everything the focus model reads. `lastSync` is none when the caller
// regards the sync status as unusable ("ERROR", "OFFLINE", "STALE"); the
// snapshot then holds only actions backed by official or external sources.
struct FocusInputs {
    JsonList tasks;
    JsonList sessions;
    JsonList assessments;
    // The sync status's task source coverage, read in place (it can list
    // many thousand courses) and kept by the snapshot for its gaps; none
    // reads as an empty one. Usually an alias into the shared status
    // document.
    std::shared_ptr<const Json> coverage;
    std::optional<QDateTime> lastSync;
    // The school's Canvas host: official evidence must live there.
    QString canvasHost;
};

FirstValueSnapshot buildFirstValueSnapshot(const FocusInputs& inputs, const QDateTime& now,
                                           const AcademicCalendar& calendar);

// The action is before the bound and is not a class session.
bool isEarlierNonSessionAction(const FocusAction& action, const QDateTime& bound);

// The moment the current Monday-first week ends: the next Monday 00:00.
QDateTime weekEndAfter(const QDateTime& now, const AcademicCalendar& calendar);

// The sync state codes under which the last sync time vouches for nothing.
bool isUnusableSyncState(const QString& syncStateCode);

} // namespace fw
