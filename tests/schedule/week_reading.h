#pragma once

// Where the words a reader gave for a drawn week picture landed: which cell
// each course's words got, which weekday headers were read, and which words
// landed where they do not belong. Tests assert on it.

#include "core/json_document.h"
#include "support/week_pictures.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace fw::test {

struct WeekReading {
    QSet<QString> weekdays;
    // The cells given to the words of each course (an index into the
    // picture's courses).
    std::map<qsizetype, std::set<int>> cellsOfCourse;
    // Each course's code: the first word printed in it.
    std::map<qsizetype, QString> codeOfCourse;
    // The courses whose code (the first word printed in them) was read
    // inside them.
    std::set<qsizetype> codeRead;
    // Words outside every course that were given a cell.
    QStringList cellsOutsideCourses;
    // Words inside a course that were given no cell.
    QStringList wordsWithoutCell;

    std::set<int> cellsOf(qsizetype course) const
    {
        const auto found = cellsOfCourse.find(course);
        return found == cellsOfCourse.end() ? std::set<int>() : found->second;
    }
};

WeekReading weekReadingOf(const WeekPicture& week, const JsonList& items);

} // namespace fw::test
