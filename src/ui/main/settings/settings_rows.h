#pragma once

// Pieces both Settings layouts share: the value row, the version label, the
// saved-records notice, the hidden-items list and the reconnect action.

#include "core/json_document.h"
#include "core/task_item.h"
#include "ui/main/wording_tone.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace fw {

// A symbol, a label and a value, the value in the given colour.
struct SettingsValueRow {
    QString symbol;
    QString label;
    QString value;
    Tone valueTone = Tone::Primary;

    bool operator==(const SettingsValueRow&) const = default;
};

// "Fernwhistle 1.2（34）· Beta" / "Fernwhistle 1.2 (34) · Beta", from the
// main bundle's Info.plist (a missing or non-string version leaves its
// place empty).
QString betaVersionLabel(const Json& infoDictionary);
QString betaVersionLabel();

// What the page switch shows above saved records.
QString savedRecordsNotice(bool syntheticPreview);

struct HiddenCourseRow {
    CourseItem course; // restored with saveCourseVisibility(course, false)
    QString title;
    QString restoreButton;

    bool operator==(const HiddenCourseRow&) const = default;
};

struct IgnoredTaskRow {
    TaskItem task; // its completion controls offer the way back
    QString text;  // "course_code · title"

    bool operator==(const IgnoredTaskRow&) const = default;
};

struct HiddenItemsList {
    QList<HiddenCourseRow> courses;
    QList<IgnoredTaskRow> tasks;
    QString notice; // shown alone when nothing is hidden or ignored

    bool operator==(const HiddenItemsList&) const = default;
};

// The courses whose integer "canvas_course_id" the store lists as hidden,
// in store order; a course without an integer id is never listed.
QList<CourseItem> hiddenCourses(const QList<CourseItem>& courses,
                                const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden);

HiddenItemsList hiddenItemsList(const QList<CourseItem>& courses, const QList<TaskItem>& tasks,
                                const std::function<bool(std::optional<std::int64_t>)>& isCourseHidden,
                                const QString& notice);

// Back to the first-run connection screen; the student's records stay.
template <typename Store>
void reconnectCanvas(Store& store)
{
    store.setSetupNeeded(true);
    store.setSetupToken(QString());
}

} // namespace fw
