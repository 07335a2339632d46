/*
 * Turns instants into text through one shared cache of ICU formatters. The public functions choose
 * a pattern and a locale, mostly from the interface language, and their formatting ends in
 * cachedDateText, which finds or creates the formatter and uses it under dateLock. The lock is not
 * recursive, so code that already holds it must not call into these functions.
 */
#include "date_texts.h"

#include "academic_calendar.h"
#include "bilingual_text.h"
#include "date_lock.h"
#include "icu_text.h"

#include <QHash>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <memory>

namespace fw {
namespace {

constexpr int kFormatterLimit = 65;

using FormatterCache = QHash<QString, std::shared_ptr<icu::SimpleDateFormat>>;

// Returns the cache without locking; the caller must hold dateLock for as long as it uses the
// reference.
FormatterCache& formatters()
{
    static FormatterCache cache;
    return cache;
}

std::shared_ptr<icu::SimpleDateFormat> makeFormatter(const QString& pattern, const QTimeZone& zone,
                                                     const QString& localeIdentifier)
{
    const icu::Locale locale = localeIdentifier.isEmpty() ? icu::Locale::getRoot()
                                                          : icu::Locale(localeIdentifier.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_shared<icu::SimpleDateFormat>(toIcuString(pattern), locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // adoptTimeZone takes ownership of the zone, so release() must give it up here; otherwise it
    // would be deleted twice.
    formatter->adoptTimeZone(icuTimeZone(zone).release());
    return formatter;
}

struct StylePatterns {
    const char16_t* style;
    const char16_t* chinese;
    const char16_t* english;
};

// The "date" entry must stay first, because formatAcademicDate starts from it when no style
// matches.
constexpr StylePatterns kStyles[] = {
    {u"date", u"M月d日", u"MMM d"},
    {u"full", u"yyyy年M月d日 EEEE", u"EEEE, MMMM d, yyyy"},
    {u"weekday", u"EEE", u"EEE"},
    {u"time", u"HH:mm", u"h:mm a"},
    {u"stamp", u"M月d日 HH:mm", u"MMM d, h:mm a"},
};

bool isDisplayPattern(const QString& pattern)
{
    if (pattern.contains(u'年') || pattern.contains(u'月') || pattern.contains(u'日'))
        return true;
    // These are whole-pattern matches: "yyyy-MM-dd HH:mm" is not a display pattern and keeps the
    // configured language.
    return pattern == u"EEE" || pattern == u"EEEE" || pattern == u"HH:mm" || pattern == u"h:mm";
}

} // namespace

QString cachedDateText(const QDateTime& date, const QString& pattern, const QTimeZone& zone,
                       const QString& localeIdentifier)
{
    // Held through the format call too, since a SimpleDateFormat changes its internal calendar
    // while formatting.
    const std::lock_guard guard(detail::dateLock());
    const QString key = pattern + u'|' + QString::fromUtf8(zone.id()) + u'|' + localeIdentifier;
    auto& cache = formatters();
    std::shared_ptr<icu::SimpleDateFormat> formatter = cache.value(key);
    if (!formatter) {
        formatter = makeFormatter(pattern, zone, localeIdentifier);
        // A failed formatter is not stored, so a bad pattern is tried again on each call.
        if (!formatter)
            return {};
        // The whole cache goes at once: with 65 entries held, a new key empties it and is then
        // stored alone. The local shared_ptr is unaffected.
        if (cache.size() >= kFormatterLimit)
            cache.clear();
        cache.insert(key, formatter);
    }
    icu::UnicodeString text;
    formatter->format(toUDate(date), text);
    return fromIcuString(text);
}

QString formatAcademicDate(const QDateTime& date, const QTimeZone& zone, const QString& style,
                           const UILanguagePreference& preference)
{
    const StylePatterns* chosen = &kStyles[0];
    for (const StylePatterns& entry : kStyles) {
        if (style == QStringView(entry.style))
            chosen = &entry;
    }
    const UILanguage language = preference.current();
    const QString pattern = QString::fromUtf16(language == UILanguage::Chinese ? chosen->chinese : chosen->english);
    return cachedDateText(date, pattern, zone, localeIdentifier(language));
}

QString formatDate(const QDateTime& date, const QString& pattern, const QString& configuredLanguage,
                   const UILanguagePreference& preference, const Clock& clock)
{
    const UILanguage language = preference.current();
    // Judged on the pattern as passed in, because the English form no longer contains 年, 月 or 日 to
    // recognise it by.
    const QString locale = isDisplayPattern(pattern) ? localeIdentifier(language) : configuredLanguage;
    return cachedDateText(date, englishDatePattern(pattern, language), clock.timeZone(), locale);
}

QString relativeDayTimeText(const QDateTime& date, const UILanguagePreference& preference, const Clock& clock)
{
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    // Read once, so that both day tests compare against the same instant even around midnight.
    const QDateTime now = clock.now();
    QString prefix;
    if (calendar.isToday(date, now))
        prefix = bilingualText(QStringLiteral("今天 "), QStringLiteral("Today "), preference);
    else if (calendar.isYesterday(date, now))
        prefix = bilingualText(QStringLiteral("昨天 "), QStringLiteral("Yesterday "), preference);
    if (!prefix.isEmpty())
        return prefix + formatAcademicDate(date, clock.timeZone(), QStringLiteral("time"), preference);
    // The empty configured language has no effect here, as this pattern contains 月 and so takes
    // the interface language's locale.
    return formatDate(date, QStringLiteral("M月d日 HH:mm"), QString(), preference, clock);
}

std::optional<QString> endTimeSuffix(const std::optional<QDateTime>& end, const UILanguagePreference& preference,
                                     const Clock& clock)
{
    if (!end)
        return std::nullopt;
    return QStringLiteral(" – ") + rangeEndClockText(*end, preference, clock);
}

QString rangeEndClockText(const QDateTime& end, const UILanguagePreference& preference, const Clock& clock)
{
    // The same "time" style that relativeDayTimeText uses for today and yesterday, which keeps
    // both ends of a range on one kind of clock.
    return formatAcademicDate(end, clock.timeZone(), QStringLiteral("time"), preference);
}

int formatterCacheCountForTesting()
{
    const std::lock_guard guard(detail::dateLock());
    return static_cast<int>(formatters().size());
}

} // namespace fw
