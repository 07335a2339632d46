/*
 * Turns one timetable record and its session state into the finished texts, tone and opacity of a
 * card. Each line is worked out on its own from the record, so one missing value does not blank
 * the others. The state arrives separately from the record and affects only the badge, its tone
 * and the opacity.
 */
#include "meeting_card_lines.h"

#include "core/bilingual_text.h"
#include "ui/main/courses/session_labels.h"

namespace fw {

MeetingCardLines meetingCardLines(const Json& record, const QString& status)
{
    MeetingCardLines lines;
    const QString code = stringValue(record, "course_code");
    lines.header = code.isEmpty() ? bilingualText(QStringLiteral("课程待确认"), QStringLiteral("Course unverified")) : code;

    // The piece after the last colon, untrimmed: "MAT 1: Calc: Part A" shows " Part A".
    const QString name = stringValue(record, "course_name");
    // Without a colon lastIndexOf gives -1, so the cut starts at 0 and the whole name is kept.
    lines.courseName = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);

    const QString type = stringValue(record, "meeting_type");
    const QString section = stringValue(record, "section");
    // The two halves fall back separately: a record with only the section "LEC0101" shows "Type
    // unverified · LEC0101".
    lines.typeAndSection
        = (type.isEmpty() ? bilingualText(QStringLiteral("类型待确认"), QStringLiteral("Type unverified"))
                          : meetingTypeLabel(type))
        + QStringLiteral(" · ")
        + (section.isEmpty() ? bilingualText(QStringLiteral("Section 待确认"), QStringLiteral("Section unverified"))
                             : section);

    const QString start = stringValue(record, "start_time");
    lines.time = start.isEmpty() ? bilingualText(QStringLiteral("时间待确认"), QStringLiteral("Time unverified"))
                                 : start + QStringLiteral("–") + stringValue(record, "end_time");
    if (lenientBoolValue(record, "time_conflict"))
        lines.conflictBadge = bilingualText(QStringLiteral("时间冲突"), QStringLiteral("Time conflict"));

    const QString location = stringValue(record, "location");
    // A stored room outranks the status, so "tba" matters only while the room is empty.
    if (!location.isEmpty())
        lines.location = location;
    else if (stringValue(record, "location_status") == QLatin1String("tba"))
        lines.location = bilingualText(QStringLiteral("地点待公布"), QStringLiteral("Location unannounced"));
    else
        lines.location = bilingualText(QStringLiteral("地点未找到"), QStringLiteral("Location not found"));

    if (!status.isEmpty()) {
        lines.statusBadge = englishSessionLabel(status);
        // The tone is chosen from the Chinese state, not from the badge, whose text changes with
        // the interface language.
        lines.statusTone = status == QStringLiteral("正在上课") ? QStringLiteral("green") : QStringLiteral("secondary");
    }
    lines.opacity = status == QStringLiteral("已结束") ? 0.5 : 1.0;
    return lines;
}

} // namespace fw
