/*
 * Cuts the title out of a course's "name" at its first colon, in two variants that differ in
 * trimming and in what an empty remainder gives.
 */
#include "course_title.h"

#include "core/space_trim.h"

namespace fw {

QString courseTitle(const Json& course)
{
    const QString name = stringValue(course, "name");
    const qsizetype colon = name.indexOf(u':');
    if (colon < 0)
        return trimSpacesAndTabs(name);
    const QString before = name.left(colon);
    const QString after = name.mid(colon + 1);
    // "MAT101:" has nothing after the colon and gives "MAT101".
    return trimSpacesAndTabs(after.isEmpty() ? before : after);
}

QString meetingCourseTitle(const Json& course)
{
    const QString name = stringValue(course, "name");
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1).trimmed();
}

} // namespace fw
