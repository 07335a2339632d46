#pragma once

// One week of a timetable drawn the ways timetable sites draw it: on white,
// with a tinted "today" column, grid lines, striped hour rows, a pale or a
// saturated header bar, a chip inside a course, rounded blocks with accent
// stripes; and as a portal's table, its course cells filled flush to the
// grey, white, coloured or dark lines drawn over them, under a tinted
// header row or a dark or accent header bar, at a browser's zoom, floating
// in their cells, over a tinted column, or on a dark page. Each picture
// comes with where its course blocks are and where it printed each word, so
// a test can tell the words of a course from the words around the week.
// Needs a QGuiApplication (fonts).

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace fw::test {

// One word as the picture prints it.
struct PrintedWord {
    QString text;
    // The box of its line of text around it, in pixels from the top left.
    QRect box;
    // The course block it is printed in (an index into the courses), or -1.
    qsizetype course = -1;
};

struct WeekPicture {
    QString name;
    // 900 x 560 pixels (a table at a browser's zoom: that times the zoom):
    // Monday to Friday across the top, 9:00 to 14:00 down the side.
    QImage image;
    // The course blocks as drawn, in pixels from the top left; every word
    // whose centre lies in one belongs to that course.
    QList<QRect> courses;
    QList<PrintedWord> words;
};

// The names of the ways the week is drawn, known before any is drawn.
QStringList weekPictureNames();
// The week drawn the way named; an empty picture for an unknown name.
WeekPicture weekPicture(const QString& name);

// The same for the week drawn as a table.
QStringList weekTableNames();
WeekPicture weekTable(const QString& name);
// The table named drawn the same way without its grid lines.
QImage weekTableWithoutLines(const QString& name);

// The picture as it reads back after being saved as a JPEG of the quality,
// as phones and screenshot tools save them.
QImage savedAsJpeg(const QImage& picture, int quality);

} // namespace fw::test
