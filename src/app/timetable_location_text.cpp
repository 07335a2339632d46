#include "app/timetable_location_text.h"

#include "schedule/positioned_text_item.h"
#include "schedule/schedule_file_reader.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace fw {

namespace {

// How far apart two items' centres may be and still sit on one row: a third
// of a line's height, with floors for tiny or unmeasured items.
double rowTolerance(const Json& item)
{
    if (const auto height = strictNumberValue(item, "height"))
        return std::max(*height * 0.35, 0.002);
    return 0.0035;
}

QStringList pageLines(JsonList items)
{
    std::stable_sort(items.begin(), items.end(), textItemOrderByY);
    std::vector<JsonList> rows;
    for (Json& item : items) {
        const double y = strictNumberValue(item, "y").value_or(0);
        const double tolerance = rowTolerance(item);
        auto row = std::find_if(rows.begin(), rows.end(), [&](const JsonList& candidate) {
            return std::abs(strictNumberValue(candidate.front(), "y").value_or(0) - y) < tolerance;
        });
        if (row == rows.end())
            rows.push_back(JsonList{std::move(item)});
        else
            row->push_back(std::move(item));
    }
    QStringList lines;
    for (JsonList& row : rows) {
        std::stable_sort(row.begin(), row.end(), textItemOrderByX);
        QStringList texts;
        for (const Json& item : row)
            texts.append(stringValue(item, "text"));
        lines.append(texts.join(QLatin1Char(' ')));
    }
    return lines;
}

} // namespace

QString locationTextLines(const JsonList& items)
{
    // Ordered by page number; each page keeps the reader's item order.
    std::map<std::int64_t, JsonList> pages;
    for (const Json& item : items) {
        if (const auto page = strictIntValue(member(item, "page")))
            pages[*page].push_back(item);
    }
    QStringList lines;
    for (auto& [page, pageItems] : pages)
        lines.append(pageLines(std::move(pageItems)));
    return lines.join(QLatin1Char('\n'));
}

ReadResult<QString> readTimetableLocationText(const QString& path)
{
    auto items = parseScheduleFile(path, ScheduleReadMode::TextLayerWhereUsable);
    if (!items)
        return items.error();
    return locationTextLines(items.value());
}

} // namespace fw
