/*
 * Sorts a reader's words by where they land on a drawn week picture. The picture's printed words
 * first give each course its code; each item read is then placed by its centre and recorded under
 * its course or as a stray.
 */
#include "week_reading.h"

#include <QPointF>
#include <QRectF>

namespace fw::test {

WeekReading weekReadingOf(const WeekPicture& week, const JsonList& items)
{
    WeekReading reading;
    for (const PrintedWord& word : week.words) {
        if (word.course >= 0 && !reading.codeOfCourse.count(word.course))
            reading.codeOfCourse[word.course] = word.text;
    }
    // At 900 x 560 pixels, an item at x 0.5, y 0.75 lands on pixel (450, 140).
    const QSizeF size = week.image.size();
    const QStringList weekdayNames{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
    for (const Json& item : items) {
        const QString text = stringValue(item, "text");
        if (weekdayNames.contains(text))
            reading.weekdays.insert(text);
        // Items are in bottom-left page coordinates, the picture's boxes in
        // pixels from the top left.
        const QPointF centre(strictNumberValue(item, "x").value_or(0) * size.width(),
                             (1 - strictNumberValue(item, "y").value_or(0)) * size.height());
        qsizetype course = -1;
        // Where courses overlap, the last one holding the centre wins.
        for (qsizetype c = 0; c < week.courses.size(); ++c) {
            if (QRectF(week.courses[c]).contains(centre))
                course = c;
        }
        if (course < 0) {
            if (item.contains("cell"))
                reading.cellsOutsideCourses.append(QString::fromStdString(item.dump()));
            continue;
        }
        // A word without an integer cell stops here, so a code read correctly but given no cell
        // stays out of codeRead.
        if (!item.contains("cell") || !item["cell"].is_number_integer()) {
            reading.wordsWithoutCell.append(QString::fromStdString(item.dump()));
            continue;
        }
        reading.cellsOfCourse[course].insert(item["cell"].get<int>());
        if (text == reading.codeOfCourse[course])
            reading.codeRead.insert(course);
    }
    return reading;
}

} // namespace fw::test
