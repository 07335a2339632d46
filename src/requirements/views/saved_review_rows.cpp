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

void addDateRow(std::vector<TextRecord>& rows, TextRecord row)
{
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        rows.push_back(std::move(row));
}

void addReplacingDateRow(std::vector<TextRecord>& rows, TextRecord row)
{
    const QString quote = row.value(QStringLiteral("quote"));
    addReplacingDateRow(rows, std::move(row), quote);
}

void addReplacingDateRow(std::vector<TextRecord>& rows, TextRecord row, const QString& quote)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const TextRecord& existing) {
                                  return existing.value(QStringLiteral("quote")) == quote
                                      && existing.value(QStringLiteral("label")) == kAssociatedDateLabel;
                              }),
               rows.end());
    addDateRow(rows, std::move(row));
}

bool tupleSetsLetMatchingGoOn(const QSet<QStringList>& left, const QSet<QStringList>& right,
                              const std::optional<QString>& leftFurther, const std::optional<QString>& rightFurther)
{
    if (left.intersects(right))
        return true;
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
