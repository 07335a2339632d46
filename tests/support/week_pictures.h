#pragma once

// One week of a timetable drawn the ways timetable sites draw it: on white,
// with a tinted "today" column, grid lines, striped hour rows, a pale or a
// saturated header bar, a chip inside a course, rounded blocks with accent
// stripes. Each picture comes with where its course blocks are, so a test
// can tell the words of a course from the words around the week. Needs a
// QGuiApplication (fonts).

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace fw::test {

struct WeekPicture {
    QString name;
    // 900 x 560 pixels: Monday to Friday across the top, 9:00 to 14:00 down
    // the side.
    QImage image;
    // The course blocks as drawn, in pixels from the top left; every word
    // whose centre lies in one belongs to that course.
    QList<QRect> courses;
};

// The names of the ways the week is drawn, known before any is drawn.
QStringList weekPictureNames();
// The week drawn the way named; an empty picture for an unknown name.
WeekPicture weekPicture(const QString& name);

} // namespace fw::test
