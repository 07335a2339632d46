/*
 * Builds the sync summary from the presentation's state and two timestamps in its details. Each
 * timestamp goes through syncTimeText, which tries its wordings from the most recent to the oldest
 * and takes the first that fits.
 */
#include "sync_settings_texts.h"

#include "core/academic_calendar.h"
#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/date_texts.h"
#include "core/store/sync_presentation.h"
#include "platform/clock.h"

namespace fw {

QString syncTimeText(const QString& key, const Json& details, const Clock& clock)
{
    const std::optional<QDateTime> date = parseDate(stringValue(details, key.toStdString()));
    if (!date)
        return bilingualText(QStringLiteral("尚未完成"), QStringLiteral("Not completed yet"));
    const QDateTime now = clock.now();
    // A difference of 59,999 ms is still "Just now", 60,000 ms is not; a time ahead of the clock
    // gives a negative difference and passes too. Testing this before the day keeps a sync from
    // just before midnight at "Just now" shortly after it.
    if (date->msecsTo(now) < 60 * 1000)
        return bilingualText(QStringLiteral("刚刚"), QStringLiteral("Just now"));
    const AcademicCalendar calendar = AcademicCalendar::forClock(clock);
    if (calendar.isToday(*date, now))
        return bilingualText(QStringLiteral("今天 "), QStringLiteral("Today "))
            + formatAcademicDate(*date, clock.timeZone(), QStringLiteral("time"));
    return formatAcademicDate(*date, clock.timeZone(), QStringLiteral("stamp"));
}

QStringList syncSettingsLines(const SyncPresentation& sync, const Clock& clock)
{
    const QString headline = sync.currentSyncHeadline();
    // "PARTIAL" counts as connected, so trouble with part of the data does not make the Canvas
    // line report a lost connection. The core data line uses the attention level instead: 2 still
    // reads "Current", 3 shows the headline.
    const bool connected = sync.isSyncReady() || sync.syncStateCode() == u"PARTIAL";
    return {
        QStringLiteral("Canvas：") + (connected ? bilingualText(QStringLiteral("已连接"), QStringLiteral("Connected")) : headline),
        bilingualText(QStringLiteral("核心数据："), QStringLiteral("Core data: "))
            + (sync.syncAttentionLevel() > 2 ? headline : bilingualText(QStringLiteral("正常"), QStringLiteral("Current"))),
        bilingualText(QStringLiteral("最近快速同步："), QStringLiteral("Last quick sync: "))
            + syncTimeText(QStringLiteral("last_fast_success_at"), sync.details(), clock),
        bilingualText(QStringLiteral("最近完整同步："), QStringLiteral("Last full sync: "))
            + syncTimeText(QStringLiteral("last_full_success_at"), sync.details(), clock),
    };
}

} // namespace fw
