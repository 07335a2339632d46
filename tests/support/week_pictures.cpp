#include "support/week_pictures.h"

#include "support/document_fixtures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace fw::test {

namespace {

constexpr int pictureWidth = 900;
constexpr int pictureHeight = 560;
// Day d's column starts at x = firstColumn + d * columnWidth; the hour h
// line (9 … 14) lies at y = 60 + (h − 9) * hourHeight.
constexpr int firstColumn = 115;
constexpr int columnWidth = 160;
constexpr int hourHeight = 80;

int hourY(double hour)
{
    return int(60 + (hour - 9) * hourHeight);
}

struct Course {
    int day = 0;
    double start = 0;
    double end = 0;
    QColor colour;
    QStringList lines;
};

// The week of the timetable-week fixture: pale blocks, MATH 221 twice with
// its room running past the block's edge.
QList<Course> weekCourses()
{
    return {
        {0, 10, 10.95, QColor(207, 227, 255), {"MATH 221", "LEC0101 BA 1130"}},
        {1, 9, 10.95, QColor(255, 224, 192), {"ECO 101", "LEC5101", "9:00-11:00"}},
        {2, 10, 10.95, QColor(207, 227, 255), {"MATH 221", "LEC0101 BA 1130"}},
        {4, 9, 12, QColor(216, 245, 208), {"CHM 135", "PRA0112 Lab", "9:00-12:00"}},
    };
}

QRect courseRect(const Course& course)
{
    return QRect(firstColumn + 5 + course.day * columnWidth, hourY(course.start), 141,
                 hourY(course.end) - hourY(course.start));
}

QRect dayColumn(int day)
{
    return QRect(firstColumn + day * columnWidth, 0, columnWidth, pictureHeight);
}

struct Look {
    // Drawn under the grid lines and courses: tints, stripes, bars.
    std::function<void(QPainter&)> background;
    bool gridLines = false;
    bool rounded = false;
};

QImage drawWeek(const QList<Course>& courses, const Look& look)
{
    QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (look.background)
        look.background(painter);
    if (look.gridLines) {
        painter.setPen(QColor(0xD0, 0xD0, 0xD0));
        for (int hour = 9; hour <= 15; ++hour)
            painter.drawLine(0, hourY(hour), pictureWidth, hourY(hour));
        for (int day = 0; day <= 5; ++day)
            painter.drawLine(dayColumn(day).left(), 0, dayColumn(day).left(), pictureHeight);
    }
    const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    QList<PlacedText> words;
    for (int day = 0; day < 5; ++day)
        words.append({days[day], QPointF(dayColumn(day).left() + 15, 30), 17});
    for (int hour = 9; hour <= 14; ++hour)
        words.append({QStringLiteral("%1:00").arg(hour), QPointF(hour < 10 ? 20 : 15, hourY(hour) + 19), 17});
    for (const Course& course : courses) {
        const QRect rect = courseRect(course);
        if (look.rounded) {
            // A rounded card with a darker stripe down its left edge.
            QPainterPath card;
            card.addRoundedRect(rect, 8, 8);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(card, course.colour);
            painter.setClipPath(card);
            painter.fillRect(QRect(rect.left(), rect.top(), 5, rect.height()), course.colour.darker(250));
            painter.setClipping(false);
        } else {
            painter.fillRect(rect, course.colour);
        }
        for (qsizetype i = 0; i < course.lines.size(); ++i)
            words.append({course.lines[i], QPointF(rect.left() + 8, rect.top() + 24 + 25 * i), 17});
    }
    drawTexts(painter, words);
    return picture;
}

const QColor todayTint(0xFF, 0xF8, 0xE1);
const QColor paleBlue(0xE3, 0xF2, 0xFD);

void paintTodayColumn(QPainter& painter)
{
    painter.fillRect(dayColumn(2), todayTint);
}

void paintStripes(QPainter& painter)
{
    for (int hour = 9; hour < 15; hour += 2)
        painter.fillRect(QRect(0, hourY(hour), pictureWidth, hourHeight), paleBlue);
}

void paintHeaderBar(QPainter& painter, QColor colour)
{
    painter.fillRect(QRect(0, 0, pictureWidth, 46), colour);
}

struct WeekDrawing {
    const char* name;
    std::function<QList<Course>()> courses;
    Look look;
    // Drawn over everything else.
    std::function<void(QPainter&)> over;
};

const QList<WeekDrawing>& weekDrawings()
{
    static const QList<WeekDrawing> drawings{
        {"plain", weekCourses, {}, {}},
        {"solid tint", weekCourses, {paintTodayColumn}, {}},
        // Wednesday's course crosses the 11:00 line, its room running past
        // its edge into the tint above the line.
        {"tint crossed by grid lines",
         [] {
             QList<Course> courses = weekCourses();
             courses[2] = {2, 10.67, 12, QColor(207, 227, 255), {"MATH 221 BA 1130", "LEC0101"}};
             return courses;
         },
         {paintTodayColumn, true},
         {}},
        {"alternating row stripes", weekCourses, {paintStripes}, {}},
        {"pale header bar", weekCourses, {[](QPainter& p) { paintHeaderBar(p, paleBlue); }}, {}},
        {"pale header bar over striped rows",
         weekCourses,
         {[](QPainter& p) {
             paintStripes(p);
             paintHeaderBar(p, paleBlue);
         }},
         {}},
        {"saturated header bar", weekCourses, {[](QPainter& p) { paintHeaderBar(p, QColor(0x4F, 0xC3, 0xF7)); }}, {}},
        // Wednesday's course moved to 10:30–12:00, printing no time, over
        // the middle of the tinted column.
        {"pale course covering a tint's middle",
         [] {
             QList<Course> courses = weekCourses();
             courses[2] = {2, 10.5, 12, QColor(225, 215, 250), {"MATH 221", "LEC0101"}};
             return courses;
         },
         {paintTodayColumn},
         {}},
        // A saturated tag in the lower corner of the Friday lab.
        {"chip inside a pale course", weekCourses, {},
         [](QPainter& p) {
             const QRect friday = courseRect(weekCourses()[3]);
             p.fillRect(QRect(friday.right() - 50, friday.bottom() - 40, 44, 28), QColor(0xC6, 0x28, 0x28));
         }},
        {"rounded blocks with accent stripes", weekCourses, {{}, false, true}, {}},
    };
    return drawings;
}

} // namespace

QStringList weekPictureNames()
{
    QStringList names;
    for (const WeekDrawing& drawing : weekDrawings())
        names.append(QString::fromLatin1(drawing.name));
    return names;
}

WeekPicture weekPicture(const QString& name)
{
    for (const WeekDrawing& drawing : weekDrawings()) {
        if (name != QLatin1String(drawing.name))
            continue;
        const QList<Course> courses = drawing.courses();
        WeekPicture week{name, drawWeek(courses, drawing.look), {}};
        for (const Course& course : courses)
            week.courses.append(courseRect(course));
        if (drawing.over) {
            QPainter painter(&week.image);
            drawing.over(painter);
        }
        return week;
    }
    return {};
}

} // namespace fw::test
