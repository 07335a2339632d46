/*
 * Reads a record's three date fields and decides whether a reference instant, and the action date
 * if there is one, fall inside a half-open window: the start belongs to it, the end does not.
 * normalizeISOTimestamp turns each text into a value plus a time-of-day flag, parseTimestampValues
 * does so in key order, and validityWindowState picks one of two comparisons by those flags. If at
 * least one reading carries a time, exact instants are compared; otherwise whole UTC days are.
 */
#include "validity_window.h"

#include "core/academic_dates.h"
#include "core/regex_search.h"
#include "strict_dates.h"

#include <QTimeZone>

namespace fw {

namespace {

// Expects text that already matched the timestamp pattern, so the last six characters are sign,
// hours, colon and minutes. The sign is dropped because the limit is the same both ways: +14:00
// gives 14 * 3600 = 50400 and passes, while -14:01 gives 50460 and fails.
bool offsetWithinLimit(const QString& text)
{
    if (text.endsWith(QLatin1Char('Z')))
        return true;
    const QStringList pieces = text.right(6).mid(1).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return false;
    bool hoursRead = false;
    bool minutesRead = false;
    const int hours = pieces[0].toInt(&hoursRead);
    const int minutes = pieces[1].toInt(&minutesRead);
    // The regular expression has already required two ASCII digits each.
    return hoursRead && minutesRead && minutes >= 0 && minutes <= 59 && hours >= 0
           && hours * 3600 + minutes * 60 <= kLargestZoneOffsetSeconds;
}

} // namespace

std::optional<ValidityValue> normalizeISOTimestamp(const QString& text)
{
    if (const auto day = parseLocalDateString(text))
        return ValidityValue{*day, false};
    const RegexSearch shape = regexSearch(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(Z|[+-]\d{2}:\d{2})$)"), text);
    if (!shape.complete() || shape.matches.empty())
        return std::nullopt;
    // The pattern checks digit counts, not the calendar, so 2025-13-40T10:00Z gets this far;
    // parsing the day part by itself refuses it.
    if (!parseLocalDateString(text.left(10)) || !offsetWithinLimit(text))
        return std::nullopt;
    // Fills in the seconds that the pattern lets a text omit: T09:30+08:00 becomes
    // T09:30:00+08:00. Text that has seconds offers nothing to replace.
    const auto withSeconds = regexReplacingEachMatch(
        QStringLiteral(R"(T(\d{2}:\d{2})(Z|[+-]\d{2}:\d{2})$)"), text,
        [](const QString& searched, const RegexMatch& match) {
            return QLatin1Char('T') + matchGroupText(searched, match, 1) + QStringLiteral(":00")
                   + matchGroupText(searched, match, 2);
        });
    if (!withSeconds)
        return std::nullopt;
    const auto instant = parseDate(*withSeconds);
    if (!instant)
        return std::nullopt;
    return ValidityValue{*instant, true};
}

std::vector<std::optional<ValidityValue>> parseTimestampValues(const std::vector<std::string_view>& keys,
                                                               const Json& record)
{
    std::vector<std::optional<ValidityValue>> values;
    values.reserve(keys.size());
    for (const std::string_view key : keys)
        values.push_back(normalizeISOTimestamp(stringValue(record, key)));
    return values;
}

bool validityWindowState(const Json& record, const QDateTime& referenceInstant)
{
    const std::vector<std::string_view> keys{"valid_from", "valid_until", "for_action_date"};
    const auto values = parseTimestampValues(keys, record);
    bool anyInstant = false;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        if (!stringValue(record, keys[index]).isEmpty() && !values[index])
            return false;
        if (values[index] && values[index]->instant)
            anyInstant = true;
    }
    const auto& fromValue = values[0];
    const auto& untilValue = values[1];
    const auto& actionValue = values[2];

    if (anyInstant) {
        // A day without a zone begins at different instants around the world. The start moves 14
        // hours later and the end 14 hours earlier, so a bare valid_from of 2025-03-01 counts from
        // 14:00 UTC that day. The reading must be set, since it is dereferenced unchecked.
        const auto shifted = [](const std::optional<ValidityValue>& reading, qint64 dayOnlyShift) {
            return std::optional<QDateTime>(reading->instant ? reading->value : reading->value.addSecs(dayOnlyShift));
        };
        const std::optional<QDateTime> from =
            fromValue ? shifted(fromValue, kLargestZoneOffsetSeconds) : std::nullopt;
        const std::optional<QDateTime> until =
            untilValue ? shifted(untilValue, -kLargestZoneOffsetSeconds) : std::nullopt;
        if (from && referenceInstant < *from)
            return false;
        if (until && !(referenceInstant < *until))
            return false;
        if (from && until && !(*from < *until))
            return false;
        if (!actionValue)
            return true;
        const QDateTime actionLow = *shifted(actionValue, -kLargestZoneOffsetSeconds);
        // 38 hours is the day's own 24 plus the 14-hour zone limit, so the action day must be over
        // before the window ends in every zone. An action with a time of day has equal low and
        // high values.
        const QDateTime actionHigh = *shifted(actionValue, 38 * 3600);
        if (from && actionLow < *from)
            return false;
        return until ? actionHigh < *until : true;
    }

    // Day rules: every bound is a day at 00:00 UTC, compared with the UTC day
    // of the reference instant.
    const QDateTime referenceDay(referenceInstant.toUTC().date(), QTime(0, 0), QTimeZone::utc());
    const auto day = [](const std::optional<ValidityValue>& reading) {
        return reading ? std::optional<QDateTime>(reading->value) : std::nullopt;
    };
    const auto fromDay = day(fromValue);
    const auto untilDay = day(untilValue);
    const auto actionDay = day(actionValue);
    if (fromDay && referenceDay < *fromDay)
        return false;
    if (untilDay && !(referenceDay < *untilDay))
        return false;
    if (fromDay && untilDay && !(*fromDay < *untilDay))
        return false;
    if (!actionDay)
        return true;
    if (fromDay && *actionDay < *fromDay)
        return false;
    // The end day is excluded: with an end of 2025-03-10, the last accepted action day is
    // 2025-03-09.
    return untilDay ? *actionDay < *untilDay : true;
}

} // namespace fw
