#pragma once

// Dates and times as the student reads them, in the interface language.
//
// All formatting goes through ICU with UTS-35 patterns ("M月d日 EEE",
// "h:mm a"); formatters are cached by pattern, zone and locale because
// creating one is costly and views format constantly. Safe to call from any
// thread. The zone and "now" come from the injectable clock.

#include "platform/clock.h"
#include "ui_language_preference.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace fw {

// The text of the date for a UTS-35 pattern, a zone and a locale identifier
// ("zh_CN", "en_US"; the empty identifier is the root locale). Formatters
// are cached under "pattern|zone|locale"; the cache is emptied before a new
// formatter is stored once it holds 65. An unusable pattern gives "".
QString cachedDateText(const QDateTime& date, const QString& pattern, const QTimeZone& zone,
                       const QString& localeIdentifier);

// The date in one of the display styles, in the preference's language:
//   "date"    M月d日               | MMM d
//   "full"    yyyy年M月d日 EEEE    | EEEE, MMMM d, yyyy
//   "weekday" EEE                  | EEE
//   "time"    HH:mm                | h:mm a
//   "stamp"   M月d日 HH:mm         | MMM d, h:mm a
// An unknown style is treated as "date".
QString formatAcademicDate(const QDateTime& date, const QTimeZone& zone, const QString& style,
                           const UILanguagePreference& preference = UILanguagePreference::shared());

// The store's formatter for views and texts, in the clock's zone. Patterns
// meant for display (any containing 年, 月 or 日, and exactly "EEE", "EEEE",
// "HH:mm", "h:mm") use the interface language's locale, and the six Chinese
// display patterns become their English forms in English; any other pattern
// (such as "yyyy-MM-dd") uses the project's configured language, the
// "language" of config.json (empty: the root locale).
QString formatDate(const QDateTime& date, const QString& pattern, const QString& configuredLanguage,
                   const UILanguagePreference& preference = UILanguagePreference::shared(),
                   const Clock& clock = Clock::current());

// "今天 14:05" / "Today 2:05 PM", "昨天 14:05" / "Yesterday 2:05 PM", and for
// any other day "3月5日 14:05" / "Mar 5, 2:05 PM". There is no word for the
// day before yesterday.
QString relativeDayTimeText(const QDateTime& date,
                            const UILanguagePreference& preference = UILanguagePreference::shared(),
                            const Clock& clock = Clock::current());

// The clock time that ends a range on its start's day, on the clock the
// start is written in: "15:30" in Chinese, "3:30 PM" in English. A range
// never mixes a 12-hour start with a 24-hour end.
QString rangeEndClockText(const QDateTime& end, const UILanguagePreference& preference = UILanguagePreference::shared(),
                          const Clock& clock = Clock::current());

// " – 15:30" / " – 3:30 PM" (space, en dash, space, then the end's clock
// time); absent without an end date.
std::optional<QString> endTimeSuffix(const std::optional<QDateTime>& end,
                                     const UILanguagePreference& preference = UILanguagePreference::shared(),
                                     const Clock& clock = Clock::current());

// How many formatters the cache holds, for tests.
int formatterCacheCountForTesting();

} // namespace fw
