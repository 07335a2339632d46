#include "core/schedule_file_reading.h"

#include <QSet>

namespace fw {

namespace {

int pageOf(const Json& item)
{
    return int(intValue(item, "page").value_or(0));
}

} // namespace

JsonList withPagesReadAgain(const ScheduleFileReading& first, const ScheduleFileReading& again)
{
    const QSet<int> replaced(first.textLayerPages.begin(), first.textLayerPages.end());
    JsonList kept;
    for (const Json& item : first.items) {
        if (!replaced.contains(pageOf(item)))
            kept.push_back(item);
    }
    // Both lists are in page order; a merge keeps each page's items in the
    // order its reading gave them.
    JsonList merged;
    merged.reserve(kept.size() + again.items.size());
    auto a = kept.begin();
    auto b = again.items.begin();
    while (a != kept.end() || b != again.items.end()) {
        if (b == again.items.end() || (a != kept.end() && pageOf(*a) <= pageOf(*b)))
            merged.push_back(*a++);
        else
            merged.push_back(*b++);
    }
    return merged;
}

} // namespace fw
