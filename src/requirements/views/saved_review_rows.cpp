#include "saved_review_rows.h"

#include "requirements/documents/evidence_row_matching.h"

#include <algorithm>

namespace fw {
OrderedDisplayGroup orderedDisplayGroup(std::vector<int> positions, const JsonList& candidates)
{
    std::stable_sort(positions.begin(), positions.end());
    OrderedDisplayGroup group;
    group.positions = positions;
    if (positions.empty())
        return group;
    const int first = positions.front();
    std::optional<QString> id;
    if (first >= 0 && std::size_t(first) < candidates.size())
        id = knownText(candidates[std::size_t(first)], "id");
    group.id = id ? *id : QStringLiteral("unkeyed-%1").arg(first);
    return group;
}

void addReplacingDateRow(JsonList& rows, const Json& row)
{
    const QString quote = stringValue(row, "quote");
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Json& existing) {
                                  return stringValue(existing, "quote") == quote
                                      && stringValue(existing, "label") == kAssociatedDateLabel;
                              }),
               rows.end());
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        rows.push_back(row);
}

bool tupleSetsLetMatchingGoOn(const std::set<StringTuple>& left, const std::set<StringTuple>& right,
                              const std::optional<QString>& leftFurther, const std::optional<QString>& rightFurther)
{
    for (const StringTuple& tuple : left) {
        if (right.count(tuple))
            return true;
    }
    return leftFurther && rightFurther && *leftFurther == *rightFurther;
}

JsonList savedScheduleSectionRows(const Json& section)
{
    return dictionaryArrayValue(section, "entries");
}

JsonList backgroundCourseAttributes(const Json& courseRecord)
{
    return dictionaryArrayValue(courseRecord, "attributes");
}

} // namespace fw
