#include "local_date_components.h"

#include "gregorian_day.h"

namespace fw {

namespace {

std::optional<std::int64_t> integerMember(const Json& record, std::string_view key)
{
    return strictIntValue(member(record, key));
}

} // namespace

std::optional<QStringList> localDateComponents(const Json& record)
{
    const auto year = integerMember(record, "year");
    const auto month = integerMember(record, "month");
    const auto day = integerMember(record, "day");
    if (!year || !month || !day || stringValue(record, "date_state") != QLatin1String("LOCAL_DATE_COMPONENTS"))
        return std::nullopt;
    const auto offset = integerMember(record, "utc_offset_seconds");
    return QStringList{stringValue(record, "role"),
                       QString::number(*year),
                       QString::number(*month),
                       QString::number(*day),
                       stringValue(record, "start_time"),
                       stringValue(record, "end_time"),
                       offset ? QString::number(*offset) : QStringLiteral("UNKNOWN")};
}

std::optional<QDateTime> componentsDate(const Json& record, const QTimeZone& calendarZone)
{
    const auto year = integerMember(record, "year");
    const auto month = integerMember(record, "month");
    const auto day = integerMember(record, "day");
    if (!year || !month || !day)
        return std::nullopt;
    return gregorianDayStart(*year, *month, *day, calendarZone);
}

} // namespace fw
