#include "support/week_pictures.h"

#include "support/document_fixtures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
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

// Each word of the texts with the box drawTexts gives it, in the course
// whose block holds its centre.
QList<PrintedWord> printedWords(const QList<PlacedText>& texts, const QList<QRect>& courses)
{
    QList<PrintedWord> words;
    for (const PlacedText& text : texts) {
        const QFontMetricsF metrics(fixtureFont(text.pixelSize));
        qsizetype start = 0;
        for (const QString& token : text.text.split(QLatin1Char(' '))) {
            const double left = text.position.x() + metrics.horizontalAdvance(text.text.left(start));
            const QRect box = QRectF(left, text.position.y() - metrics.ascent(), metrics.horizontalAdvance(token),
                                     metrics.ascent() + metrics.descent())
                                  .toAlignedRect();
            qsizetype course = -1;
            for (qsizetype c = 0; c < courses.size(); ++c) {
                if (QRectF(courses[c]).contains(QRectF(box).center()))
                    course = c;
            }
            words.append({token, box, course});
            start += token.size() + 1;
        }
    }
    return words;
}

struct Look {
    // Drawn under the grid lines and courses: tints, stripes, bars.
    std::function<void(QPainter&)> background;
    bool gridLines = false;
    bool rounded = false;
};

QImage drawWeek(const QList<Course>& courses, const Look& look, QList<PlacedText>& words)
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
        QList<PlacedText> texts;
        WeekPicture week{name, drawWeek(courses, drawing.look, texts), {}, {}};
        for (const Course& course : courses)
            week.courses.append(courseRect(course));
        week.words = printedWords(texts, week.courses);
        if (drawing.over) {
            QPainter painter(&week.image);
            drawing.over(painter);
        }
        return week;
    }
    return {};
}

namespace {

// The week as a table: a header row of weekday names, a time column, and one
// cell per day and hour, Monday to Friday and 9:00 to 14:00, on 900 x 560
// pixels at a zoom of 1. Day d's cells start at x = tableLeft + d *
// tableColumnWidth; the hour h row at y = tableHourY(h).
constexpr int tableLeft = 100;
constexpr int tableColumnWidth = 160;
constexpr int tableHeaderHeight = 40;
constexpr int tableHourHeight = 100;

int tableHourY(double hour)
{
    return int(tableHeaderHeight + (hour - 9) * tableHourHeight);
}

struct TableCourse {
    int day = 0;
    double start = 0;
    double end = 0;
    QColor colour;
    // Printed in the course's first cell, one line each.
    QStringList lines;
    // A cell per hour, each filled on its own, with the grid lines between
    // them; otherwise one cell spanning the hours.
    bool cellPerHour = false;
    // Drawn this many pixels inside its cells at least.
    int inset = 0;
};

struct TablePalette {
    QColor page;
    QColor text;
    // Of the weekday names and hours around the table.
    QColor labels;
    QColor blue, peach, green, lavender, yellow;
};

const TablePalette lightPage{Qt::white, Qt::black, Qt::black, QColor(207, 227, 255), QColor(255, 224, 192),
                             QColor(216, 245, 208), QColor(225, 215, 250), QColor(255, 236, 179)};
// A dark theme: mid-tone course colours under white print.
const TablePalette darkPage{QColor(0x20, 0x21, 0x24), Qt::white, QColor(0xE8, 0xEA, 0xED), QColor(0x42, 0x85, 0xF4),
                            QColor(0xEA, 0x43, 0x35), QColor(0x34, 0xA8, 0x53), QColor(0xA1, 0x42, 0xF4),
                            QColor(0xF9, 0x8C, 0x00)};

// MAT137 every weekday at 9:00, ECO101 on Monday and Tuesday at 11:00,
// CHM135's lecture and tutorial back to back on Thursday, PHY131's two-hour
// practical filled cell by cell with its words in the first (the hour line
// across it), and CSC108's two hours in one cell on Friday.
QList<TableCourse> tableCourses(const TablePalette& palette)
{
    QList<TableCourse> courses;
    for (int day = 0; day < 5; ++day)
        courses.append({day, 9, 10, palette.blue, {"MAT137", "LEC0101", "BA 1130"}});
    for (int day = 0; day < 2; ++day)
        courses.append({day, 11, 12, palette.peach, {"ECO101", "LEC5101", "SS 2117"}});
    courses.append({3, 10, 11, palette.green, {"CHM135", "LEC0101", "MP 102"}});
    courses.append({3, 11, 12, palette.green, {"CHM135", "TUT0104", "BA 2159"}});
    courses.append({2, 12, 14, palette.lavender, {"PHY131", "PRA0101", "MP 126"}, true});
    courses.append({4, 12, 14, palette.yellow, {"CSC108", "LEC0201", "MY 150"}});
    return courses;
}

struct TableLines {
    QColor colour;
    // 0 for none.
    int width = 0;
};

// The row of weekday names, filled across the table's width (a theme's
// bar), its names in their own colour; an invalid fill for none.
struct TableHeader {
    QColor fill;
    QColor names;
};

struct TableLook {
    TablePalette palette;
    TableLines lines;
    // Blocks drawn this many pixels inside their cells; 0 fills them flush.
    int inset = 0;
    // A tinted "today" column behind Wednesday's cells, from this height
    // down; -1 for none.
    int tintFrom = -1;
    // More courses, drawn with the others.
    QList<TableCourse> extra = {};
    TableHeader header = {};
    // The browser's zoom: every length and type size times this, a line
    // never thinner than one pixel, as browsers draw borders.
    double zoom = 1;
};

const QColor todayColumnTint(0xFF, 0xF8, 0xE1);

// Lengths of the table at a zoom of 1 put on the picture's pixels.
struct Zoom {
    double factor = 1;
    int at(double length) const { return int(std::lround(length * factor)); }
    QRect rect(const QRect& r) const
    {
        return QRect(QPoint(at(r.left()), at(r.top())), QPoint(at(r.left() + r.width()) - 1, at(r.top() + r.height()) - 1));
    }
    int lineWidth(int width) const { return width <= 0 ? 0 : std::max(1, at(width)); }
};

QRect tableCourseRect(const TableCourse& course, int inset)
{
    const int left = tableLeft + course.day * tableColumnWidth;
    return QRect(left, tableHourY(course.start), tableColumnWidth, tableHourY(course.end) - tableHourY(course.start))
        .adjusted(inset, inset, -inset, -inset);
}

// The grid lines, centred on the cells' edges, the table's outline
// included. A course drawn as one cell over several hours has no hour line
// across it, as a table's cell spanning rows has none.
void drawTableLines(QPainter& painter, const TableLines& lines, const QList<TableCourse>& spanning, const Zoom& zoom)
{
    const int width = zoom.lineWidth(lines.width);
    if (width <= 0)
        return;
    const int before = (width - 1) / 2;
    const int pictureRight = zoom.at(pictureWidth);
    QList<int> edges{before};
    for (int day = 0; day < 5; ++day)
        edges.append(zoom.at(tableLeft + day * tableColumnWidth));
    edges.append(pictureRight - width + before);
    const int bottom = zoom.at(tableHourY(14));
    for (const int x : edges)
        painter.fillRect(QRect(x - before, 0, width, bottom + width - before), lines.colour);
    painter.fillRect(QRect(0, 0, pictureRight, width), lines.colour);
    for (int hour = 9; hour <= 14; ++hour) {
        for (qsizetype column = 0; column + 1 < edges.size(); ++column) {
            const bool across = std::any_of(spanning.begin(), spanning.end(), [&](const TableCourse& course) {
                return course.day == column - 1 && course.start < hour && hour < course.end;
            });
            if (!across)
                painter.fillRect(QRect(edges[column] - before, zoom.at(tableHourY(hour)) - before,
                                       edges[column + 1] - edges[column] + width, width),
                                 lines.colour);
        }
    }
}

void drawTableTexts(QPainter& painter, const QList<PlacedText>& texts, QColor colour)
{
    painter.setPen(colour);
    for (const PlacedText& text : texts) {
        painter.setFont(fixtureFont(text.pixelSize));
        painter.drawText(text.position, text.text);
    }
}

WeekPicture drawTable(const QString& name, const TableLook& look)
{
    const Zoom zoom{look.zoom};
    WeekPicture week{name, QImage(zoom.at(pictureWidth), zoom.at(pictureHeight), QImage::Format_RGB32), {}, {}};
    week.image.fill(look.palette.page);
    QPainter painter(&week.image);
    if (look.header.fill.isValid())
        painter.fillRect(zoom.rect(QRect(0, 0, pictureWidth, tableHeaderHeight)), look.header.fill);
    if (look.tintFrom >= 0)
        painter.fillRect(zoom.rect(QRect(tableLeft + 2 * tableColumnWidth, look.tintFrom, tableColumnWidth,
                                         tableHourY(14) - look.tintFrom)),
                         todayColumnTint);
    const QList<TableCourse> courses = tableCourses(look.palette) + look.extra;
    // Floating blocks lie over the grid, as a week view draws its events;
    // a table's cells lie under their lines.
    const bool floating = look.inset > 0;
    if (floating)
        drawTableLines(painter, look.lines, {}, zoom);
    const int typeSize = zoom.at(16);
    QList<PlacedText> printed;
    QList<TableCourse> spanning;
    for (const TableCourse& course : courses) {
        const int inset = std::max(look.inset, course.inset);
        const QRect rect = zoom.rect(tableCourseRect(course, inset));
        if (course.cellPerHour && inset == 0) {
            for (double hour = course.start; hour < course.end; ++hour)
                painter.fillRect(zoom.rect(tableCourseRect({course.day, hour, hour + 1, {}, {}}, 0)), course.colour);
        } else {
            painter.fillRect(rect, course.colour);
            spanning.append(course);
        }
        week.courses.append(rect);
        for (qsizetype i = 0; i < course.lines.size(); ++i)
            printed.append({course.lines[i], QPointF(rect.left() + zoom.at(8), rect.top() + zoom.at(24 + 24 * i)),
                            typeSize});
    }
    if (!floating)
        drawTableLines(painter, look.lines, spanning, zoom);
    drawTableTexts(painter, printed, look.palette.text);
    QList<PlacedText> weekdays;
    const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    for (int day = 0; day < 5; ++day)
        weekdays.append({days[day], QPointF(zoom.at(tableLeft + day * tableColumnWidth + 12), zoom.at(27)), typeSize});
    drawTableTexts(painter, weekdays, look.header.names.isValid() ? look.header.names : look.palette.labels);
    QList<PlacedText> hours;
    for (int hour = 9; hour <= 13; ++hour)
        hours.append({QStringLiteral("%1:00").arg(hour),
                      QPointF(zoom.at(hour < 10 ? 40 : 32), zoom.at(tableHourY(hour) + 24)), typeSize});
    drawTableTexts(painter, hours, look.palette.labels);
    week.words = printedWords(weekdays + hours + printed, week.courses);
    return week;
}

// A pale lecture over the middle of Wednesday's column, floating in its
// cell: with the column tinted, the tint shows all around it.
const TableCourse tintMiddle{2, 11, 12, QColor(255, 221, 238), {"PSY100", "LEC0101", "SS 2102"}, false, 6};

struct TableDrawing {
    const char* name;
    TableLook look;
};

const QList<TableDrawing>& tableDrawings()
{
    const QColor grey(0xCC, 0xCC, 0xCC);
    const QColor blue(0x4A, 0x90, 0xE2);
    const QColor accent(0xC6, 0x28, 0x28);
    const QColor green(0x2E, 0x7D, 0x32);
    const QColor orange(0xF5, 0x7C, 0x00);
    static const QList<TableDrawing> drawings{
        {"grey lines of 1 px", {lightPage, {grey, 1}}},
        {"grey lines of 2 px", {lightPage, {grey, 2}}},
        {"grey lines of 3 px", {lightPage, {grey, 3}}},
        {"white lines of 1 px", {lightPage, {Qt::white, 1}}},
        {"white lines of 2 px", {lightPage, {Qt::white, 2}}},
        {"white lines of 3 px", {lightPage, {Qt::white, 3}}},
        {"coloured lines of 1 px", {lightPage, {blue, 1}}},
        {"coloured lines of 2 px", {lightPage, {blue, 2}}},
        {"coloured lines of 3 px", {lightPage, {blue, 3}}},
        // The dark borders of an older portal.
        {"dark lines of 1 px", {lightPage, {QColor(0x33, 0x33, 0x33), 1}}},
        // The weekday names in white on a bar of the theme's dark colour.
        {"coloured lines under a dark header bar",
         {lightPage, {blue, 1}, 0, -1, {}, {QColor(0x00, 0x2A, 0x5C), Qt::white}}},
        {"coloured lines of 3 px at 0.75 zoom", {lightPage, {blue, 3}, 0, -1, {}, {}, 0.75}},
        {"coloured lines of 1 px at 2 zoom", {lightPage, {blue, 1}, 0, -1, {}, {}, 2}},
        // The header row filled with a pale tint of the lines' colour.
        {"coloured lines of 2 px under a tinted header row",
         {lightPage, {blue, 2}, 0, -1, {}, {QColor(0xBB, 0xDE, 0xFB), Qt::black}}},
        // A theme's accent for the lines, and for a header bar under white
        // names.
        {"accent lines of 3 px", {lightPage, {accent, 3}}},
        {"coloured lines of 2 px under an accent header bar",
         {lightPage, {blue, 2}, 0, -1, {}, {accent, Qt::white}}},
        {"green lines of 2 px at 2 zoom", {lightPage, {green, 2}, 0, -1, {}, {}, 2}},
        {"orange lines of 1 px at 0.75 zoom", {lightPage, {orange, 1}, 0, -1, {}, {}, 0.75}},
        {"floating blocks", {lightPage, {grey, 1}, 2}},
        {"pale courses over a today column", {lightPage, {grey, 1}, 0, 0, {tintMiddle}}},
        {"pale courses floating over a today column", {lightPage, {}, 5, 0, {tintMiddle}}},
        {"pale courses over a column tinted below the header",
         {lightPage, {grey, 1}, 0, tableHeaderHeight, {tintMiddle}}},
        {"dark page with light text", {darkPage, {QColor(0x3C, 0x40, 0x43), 1}}},
    };
    return drawings;
}

} // namespace

QStringList weekTableNames()
{
    QStringList names;
    for (const TableDrawing& drawing : tableDrawings())
        names.append(QString::fromLatin1(drawing.name));
    return names;
}

WeekPicture weekTable(const QString& name)
{
    for (const TableDrawing& drawing : tableDrawings()) {
        if (name == QLatin1String(drawing.name))
            return drawTable(name, drawing.look);
    }
    return {};
}

QImage weekTableWithoutLines(const QString& name)
{
    for (const TableDrawing& drawing : tableDrawings()) {
        if (name != QLatin1String(drawing.name))
            continue;
        TableLook look = drawing.look;
        look.lines.width = 0;
        return drawTable(name, look).image;
    }
    return {};
}

QImage savedAsJpeg(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPEG", quality))
        return {};
    return QImage::fromData(bytes, "JPEG");
}

} // namespace fw::test
