/*
 * Reads dates and clock times by splitting the text at its separator, checking the width of each
 * piece and accepting nothing but ASCII digits, and writes instants back as UTC text. The date
 * reader then sends its numbers through the calendar and compares the result with the input, while
 * the clock reader checks the ranges itself. Text that fails gives an empty optional, not an
 * adjusted value.
 */
#include "strict_dates.h"

#include "core/character_count.h"
#include "gregorian_day.h"

#include <QTimeZone>

namespace fw {

namespace {

// A piece of a date or a clock time: ASCII digits only, never a sign.
std::optional<int> asciiNumber(const QString& piece)
{
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (piece.isEmpty() || piece.size() > 9)
        return std::nullopt;
    int number = 0;
    for (const QChar character : piece) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
        number = number * 10 + (character.unicode() - u'0');
    }
    return number;
}

} // namespace

QList<qsizetype> characterCounts(const QStringList& texts)
{
    QList<qsizetype> counts;
    counts.reserve(texts.size());
    for (const QString& text : texts)
        counts.append(characterCount(text));
    return counts;
}

std::optional<QDateTime> parseLocalDateString(const QString& text)
{
    // Empty parts are kept so that a doubled separator shows: "2025--01" splits into widths 4, 0
    // and 2 and is refused.
    const QStringList pieces = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (pieces.size() != 3 || characterCounts(pieces) != QList<qsizetype>{4, 2, 2})
        return std::nullopt;
    const auto year = asciiNumber(pieces[0]);
    const auto month = asciiNumber(pieces[1]);
    const auto day = asciiNumber(pieces[2]);
    if (!year || !month || !day)
        return std::nullopt;
    const auto start = gregorianDayStart(*year, *month, *day, QTimeZone::utc());
    // Reading the day back refuses what the calendar rolled over.
    if (!start || dayTextInZone(*start, QTimeZone::utc()) != text)
        return std::nullopt;
    return start->toUTC();
}

std::optional<int> clockSecondsOfDay(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (pieces.size() != 2 && pieces.size() != 3)
        return std::nullopt;
    // The seconds stay 0 when only two pieces are given, so "09:30" becomes 9 * 3600 + 30 * 60 =
    // 34200.
    int values[3] = {0, 0, 0};
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        if (pieces[index].size() != 2)
            return std::nullopt;
        const auto value = asciiNumber(pieces[index]);
        if (!value)
            return std::nullopt;
        values[index] = *value;
    }
    // Upper limits are enough, because pieces made of digits alone cannot be negative. "24:00" and
    // a leap second such as "23:59:60" are refused.
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    return values[0] * 3600 + values[1] * 60 + values[2];
}

QString isoInstantText(const QDateTime& instant)
{
    // The conversion has to precede reading the fields, because the text ends in a fixed Z: 01:30
    // on 2025-03-01 at +02:00 is written "2025-02-28T23:30:00Z". Milliseconds are dropped, not
    // rounded.
    const QDateTime utc = instant.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(), time.hour(),
                             time.minute(), time.second());
}

} // namespace fw
