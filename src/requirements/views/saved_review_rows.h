#pragma once

// Which rows the saved-review views of the requirement section show, and
// in which order: the member order of a display group, the replacement of a
// generic associated date row by a specific one, the tuple-set comparison
// of record matching and the rows of the schedule and background lists.
// (The rejection of a dated row by a saved association review is
// savedAssociationRejectsRow, beside the dated rows it filters.)

#include "read_model.h"

#include <QString>
#include <QStringList>
#include <QSet>
#include <optional>
#include <vector>

namespace fw {

// A display group's members by their positions in the candidate list,
// lowest first; the group's id is the first member's known id, else
// "unkeyed-" and its position.
struct OrderedDisplayGroup {
    std::vector<int> positions;
    QString id;
    bool operator==(const OrderedDisplayGroup&) const = default;
};
OrderedDisplayGroup orderedDisplayGroup(std::vector<int> positions, const JsonList& candidates);

// The label of the generic row a specific one replaces.
inline const QString kAssociatedDateLabel = QStringLiteral("关联日期说明原文 · 关系待核对");

// Adds a dated row unless an equal row is already there.
void addDateRow(std::vector<TextRecord>& rows, TextRecord row);
// Adds a replacing dated row: first removes every generic associated-date
// row that quotes the replaced text (the row's own quote unless given),
// then adds the row unless an equal one is there. A row that words its
// quote further (a cancelled event's row with its date candidates) still
// replaces the rows of the bare quote.
void addReplacingDateRow(std::vector<TextRecord>& rows, TextRecord row);
void addReplacingDateRow(std::vector<TextRecord>& rows, TextRecord row, const QString& replacedQuote);

// The matching of two requirement records by their sets of string tuples
// (a tuple: texts compared position by position, exactly): true when the
// sets share a tuple, or else when both carry the further text and it is
// the same.
bool tupleSetsLetMatchingGoOn(const QSet<QStringList>& left, const QSet<QStringList>& right,
                              const std::optional<QString>& leftFurther, const std::optional<QString>& rightFurther);

// The rows of the saved source schedule: its "entries" records, none when
// "entries" is missing or not a list of records.
JsonList savedScheduleSectionRows(const Json& section);
// The attributes of one course of the course and grading-category
// background; none unless "attributes" is a list of records.
JsonList backgroundCourseAttributes(const Json& courseRecord);

} // namespace fw
