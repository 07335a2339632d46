#include "academic_dates.h"

#include "academic_calendar.h"
#include "date_lock.h"
#include "icu_text.h"
#include "iso8601.h"

#include <QCache>
#include <QTimeZone>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace fw {

namespace detail {
std::mutex& dateLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace detail

namespace {

constexpr int kParsedDateLimit = 4096;

QCache<QString, QDateTime>& parsedDates()
{
    static QCache<QString, QDateTime> cache(kParsedDateLimit);
    return cache;
}

} // namespace

QDateTime distantFutureDate()
{
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

std::optional<QDateTime> parseDate(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return parseISODate(text);
}

std::optional<QDateTime> parseISODate(const QString& text)
{
    const std::lock_guard guard(detail::dateLock());
    auto& cache = parsedDates();
    if (const QDateTime* hit = cache.object(text))
        return *hit;
    // With fractional seconds first, then without, as the engine writes both.
    auto parsed = parseInternetDateTime(text, FractionalSeconds::Required);
    if (!parsed)
        parsed = parseInternetDateTime(text, FractionalSeconds::Forbidden);
    if (!parsed)
        return std::nullopt;
    cache.setMaxCost(kParsedDateLimit);
    cache.insert(text, new QDateTime(*parsed));
    return parsed;
}

std::optional<QDateTime> localDueDate(const Json& task, const Clock& clock)
{
    const QString text = stringValue(task, "due_date_local");
    if (text.isEmpty())
        return std::nullopt;
    // A formatter of its own per call, so no lock is needed. The day is read
    // in the Gregorian calendar with POSIX digits: under a user whose default
    // calendar is, say, Buddhist or Japanese, the user's defaults would read
    // 2026 as an era year and name a different day.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    icu::SimpleDateFormat format(icu::UnicodeString(u"yyyy-MM-dd"), posix, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The academic calendar: Gregorian (proleptic, as day keys are) in the
    // clock's zone.
    std::unique_ptr<icu::Calendar> calendar = AcademicCalendar::forClock(clock).makeIcuCalendar();
    if (!calendar)
        return std::nullopt;
    format.adoptCalendar(calendar.release());
    format.setLenient(false);
    const icu::UnicodeString source = toIcuString(text);
    icu::ParsePosition position(0);
    const UDate date = format.parse(source, position);
    // The whole text must be the day: trailing characters mean it is not one.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    return fromUDate(date);
}

int parsedDateCacheCountForTesting()
{
    const std::lock_guard guard(detail::dateLock());
    return static_cast<int>(parsedDates().count());
}

} // namespace fw
