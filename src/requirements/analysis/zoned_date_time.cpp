#include "zoned_date_time.h"

#include "core/academic_dates.h"
#include "core/regex_search.h"

namespace fw {

std::optional<QDateTime> explicitlyZonedDateTime(const QString& text)
{
    if (!matchesPattern(QStringLiteral("(?:Z|[+-]\\d{2}:\\d{2})$"), text))
        return std::nullopt;
    return parseDate(text);
}

} // namespace fw
