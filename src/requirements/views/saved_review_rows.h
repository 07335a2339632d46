#pragma once

// Which rows the saved-review views of the requirement section show, and
// in which order: the member order of a display group, the replacement of a
// generic associated date row by a specific one, the tuple-set comparison
// of record matching and the rows of the schedule and background lists.
// (The rejection of a dated row by a saved association review is
// savedAssociationRejectsRow, beside the dated rows it filters.)

#include "core/json_document.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>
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

// Adds a replacing dated row: first removes every generic associated-date
// row with the same quote, then adds the row unless an equal one is there.
void addReplacingDateRow(JsonList& rows, const Json& row);

// The matching of two requirement records by their sets of string tuples:
// true when the sets share a tuple, or else when both carry the further
// text and it is the same.
using StringTuple = std::vector<QString>;
bool tupleSetsLetMatchingGoOn(const std::set<StringTuple>& left, const std::set<StringTuple>& right,
                              const std::optional<QString>& leftFurther, const std::optional<QString>& rightFurther);

// The rows of the saved source schedule: its "entries" records, none when
// "entries" is missing or not a list of records.
JsonList savedScheduleSectionRows(const Json& section);
// The attributes of one course of the course and grading-category
// background; none unless "attributes" is a list of records.
JsonList backgroundCourseAttributes(const Json& courseRecord);

} // namespace fw
