/*
 * Prepares the picker choices and descriptive lines for one draft meeting. draftPickerOptions
 * builds texts and tags as parallel lists, where the same position means the same choice, and the
 * index functions look a draft's stored value up in those tags. Options must therefore be built
 * before a course or type index is asked for, and rebuilt when the courses change. Weekdays need
 * no tags because the position is itself the day number.
 */
#include "draft_editor_values.h"

#include "core/bilingual_text.h"
#include "ui/main/courses/session_labels.h"

namespace fw {
namespace {

// The meeting types in code-point order of their keys.
constexpr const char* meetingTypeKeys[] = {"discussion", "lab",        "lecture", "other",
                                           "practical",  "recitation", "seminar", "tutorial"};

} // namespace

DraftPickerOptions draftPickerOptions(const QList<CourseItem>& courses)
{
    DraftPickerOptions options;
    options.courseTexts.append(
        bilingualText(QStringLiteral("未匹配 / 非 Canvas 课程"), QStringLiteral("Unmatched / non-Canvas course")));
    // The tag -1 stands for "no course", and courseOptionIndex falls back to the same number, so a
    // draft without an integer course id selects this first row.
    options.courseTags.append(-1);
    for (const CourseItem& course : courses) {
        options.courseTexts.append(stringValue(course.data, "course_code"));
        // Each pass appends to both lists, even for a course without an id, because skipping one
        // would shift every later tag against its text.
        options.courseTags.append(strictIntValue(member(course.data, "canvas_course_id")).value_or(-1));
    }
    options.typeTexts.append(bilingualText(QStringLiteral("待确认"), QStringLiteral("Needs review")));
    // The empty tag lets a draft with an empty meeting type select "Needs review".
    options.typeTags.append(QString());
    for (const char* key : meetingTypeKeys) {
        options.typeTexts.append(meetingTypeLabel(QString::fromLatin1(key)));
        options.typeTags.append(QString::fromLatin1(key));
    }
    // Starting at 0 puts the unverified wording first and makes Monday row 1, as
    // weekdayOptionIndex expects.
    for (int day = 0; day <= 7; ++day)
        options.weekdayTexts.append(weekdayLabel(day));
    return options;
}

int courseOptionIndex(const Json& draft, const DraftPickerOptions& options)
{
    const std::int64_t id = strictIntValue(member(draft, "course_id")).value_or(-1);
    return static_cast<int>(options.courseTags.indexOf(id));
}

int typeOptionIndex(const Json& draft, const DraftPickerOptions& options)
{
    return static_cast<int>(options.typeTags.indexOf(stringValue(draft, "meeting_type")));
}

int weekdayOptionIndex(const Json& draft)
{
    const auto day = strictIntValue(member(draft, "day_of_week"));
    // The range is checked on the 64-bit value before narrowing, so a huge number cannot wrap
    // round to a valid day.
    return day && *day >= 1 && *day <= 7 ? static_cast<int>(*day) : 0;
}

QString weekdayLabel(int day)
{
    static const char16_t* chinese[] = {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"};
    static const char* english[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Also keeps the index day - 1 inside the seven-entry tables below.
    if (day < 1 || day > 7)
        return bilingualText(QStringLiteral("星期待确认"), QStringLiteral("Weekday unverified"));
    return bilingualText(QString::fromUtf16(chinese[day - 1]), QString::fromLatin1(english[day - 1]));
}

QString originalImageLine(const Json& draft)
{
    const QString code = stringValue(draft, "source_course_code");
    // The course code decides whether there is a line at all; a name without a code shows nothing.
    if (code.isEmpty())
        return {};
    QString line = bilingualText(QStringLiteral("原图："), QStringLiteral("Original image: ")) + code;
    if (stringValue(draft, "source_course_name").isEmpty())
        line += bilingualText(QStringLiteral(" · 原图未提供课程名称"), QStringLiteral(" · no course name in the original image"));
    return line;
}

QString canvasMatchLine(const Json& draft)
{
    const QString name = stringValue(draft, "canvas_course_name");
    return name.isEmpty() ? QString() : bilingualText(QStringLiteral("Canvas 匹配："), QStringLiteral("Canvas match: ")) + name;
}

} // namespace fw
