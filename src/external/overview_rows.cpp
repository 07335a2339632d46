/*
 * Carries the availability text, and the status while no score is published, from overview rows
 * into a copy of the reader's rows, leaving a row without one clear match as it was.
 */
#include "overview_rows.h"

namespace fw {
namespace {

void copyOrRemove(Json& row, const Json& from, const char* key)
{
    if (const Json* value = member(from, key))
        row[key] = *value;
    else
        row.erase(key);
}

} // namespace

JsonList matchingOverviewRows(const JsonList& overviewRows, const Json& row)
{
    return rowsMatching(overviewRows, "external_assignment", stringValue(row, "external_assignment"));
}

JsonList mergeOverviewRows(const JsonList& rows, const JsonList& overviewRows)
{
    JsonList merged = rows;
    for (Json& row : merged) {
        const JsonList matches = matchingOverviewRows(overviewRows, row);
        // Two matches help no more than none, since nothing here tells which one is right.
        if (matches.size() != 1 || !row.is_object())
            continue;
        copyOrRemove(row, matches.front(), "availability_text");
        if (!strictBoolValue(member(row, "score_published")))
            copyOrRemove(row, matches.front(), "status");
    }
    return merged;
}

} // namespace fw
