/*
 * Turns a usage record and a moment in time into display rows and a standalone HTML page, without
 * changing the record. Dates are worked out in the time zone the window was started in, so day
 * numbers stay steady when the computer's zone changes. The page builder reuses the summary's
 * texts: table cells are escaped as they are added, while record values placed outside the table
 * must first match a strict pattern or label rule.
 */
#include "beta_usage_summary.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/regex_search.h"
#include "core/ui_language_preference.h"

#include <algorithm>
#include <limits>

namespace fw {
namespace {

// The calendar the window was started in, or the current one.
AcademicCalendar summaryCalendar(const BetaUsageState& state)
{
    // A stored zone name that this system does not know gives an invalid zone, and the current
    // calendar is used instead.
    if (state.startTimezone) {
        const QTimeZone zone(state.startTimezone->toUtf8());
        if (zone.isValid())
            return AcademicCalendar(zone);
    }
    return AcademicCalendar::current();
}

// Gives a plain date, so that daysTo counts calendar days rather than spans of 24 hours.
QDate calendarDate(const QDateTime& date, const AcademicCalendar& calendar)
{
    const CalendarDay day = calendar.day(date);
    return QDate(day.year, day.month, day.day);
}

QString times(std::int64_t count)
{
    const QString number = QString::number(count);
    return bilingualText(number + QStringLiteral(" 次"), number + QStringLiteral(" times"));
}

QString pending()
{
    return bilingualText(u"待定", u"Pending");
}

} // namespace

// The moment is fixed at construction, so every answer of one summary refers to the same time.
BetaUsageSummary::BetaUsageSummary(BetaUsageState state, QDateTime now) : m_state(std::move(state)), m_now(std::move(now)) {}

// The end is exclusive: with a window end of 1000, the time 999 is still running and 1000 is
// complete. Without a window the answer is false.
bool BetaUsageSummary::complete() const
{
    return m_state.windowEnd && *m_state.windowEnd <= secondsSince1970(m_now);
}

int BetaUsageSummary::dayNumber() const
{
    // Zero stands for no start; a started record gives 1 to 7.
    if (!m_state.startedAt)
        return 0;
    const AcademicCalendar calendar = summaryCalendar(m_state);
    // A start at 23:50 on the 3rd and a moment at 00:10 on the 4th are one calendar day apart,
    // which gives day 2 after only twenty minutes.
    const qint64 days = calendarDate(dateFromSeconds(*m_state.startedAt), calendar).daysTo(calendarDate(m_now, calendar));
    // Ten days after the start gives 11, held at 7; a clock set two days before it gives -1,
    // raised to 1. Clamping comes before the cast, so the value always fits an int.
    return static_cast<int>(std::clamp<qint64>(days + 1, 1, 7));
}

QString BetaUsageSummary::participantText() const
{
    // The whole text must match. The page inserts this value without escaping, and the pattern
    // leaves no room for markup characters, so loosening it would require escaping there.
    if (m_state.participantID && matchesWholeText(QStringLiteral("FW-BETA-[A-F0-9]{12}"), *m_state.participantID))
        return *m_state.participantID;
    return bilingualText(u"尚未开始", u"Not started");
}

QString BetaUsageSummary::endDayText() const
{
    if (!m_state.windowEnd)
        return pending();
    // The stored end is the first instant after the window. A window started on the 3rd ends at
    // midnight as the 10th begins; one second earlier falls on the 9th, the last day that counts.
    return calendarDayKey(dateFromSeconds(*m_state.windowEnd - 1.0), summaryCalendar(m_state));
}

QString BetaUsageSummary::firstValueText() const
{
    // Tested first, so an existing profile shows this text even if the record also holds both
    // times.
    if (m_state.existingProfile)
        return bilingualText(u"不适用 · 已有配置", u"N/A · existing profile");
    // Both times must be present and in order; a reversed pair falls through to the pending text.
    if (m_state.firstValueStartAt && m_state.firstValueReachedAt && *m_state.firstValueStartAt <= *m_state.firstValueReachedAt) {
        const double difference = *m_state.firstValueReachedAt - *m_state.firstValueStartAt;
        // Only an edited record can hold a span beyond what a count of
        // seconds holds; it shows as pending.
        if (difference < double(std::numeric_limits<std::int64_t>::max())) {
            // The limit as a double rounds up to 2^63, so the strict comparison is what keeps this
            // cast in range. Fractions are dropped: 135.9 becomes 135, shown as 2 min 15 sec.
            // Minutes are not split into hours, so 3725 seconds read 62 min 5 sec.
            const auto seconds = static_cast<std::int64_t>(difference);
            const QString minutes = QString::number(seconds / 60);
            const QString rest = QString::number(seconds % 60);
            return bilingualText(minutes + QStringLiteral(" 分 ") + rest + QStringLiteral(" 秒"),
                                 minutes + QStringLiteral(" min ") + rest + QStringLiteral(" sec"));
        }
    }
    return bilingualText(u"Pending · 尚未获得可靠信息", u"Pending · reliable information not available yet");
}

QList<BetaUsageSummaryRow> BetaUsageSummary::rows() const
{
    const QString day = QString::number(dayNumber());
    // Shown against the current day number, not against 7: three active dates on day 5 read "3 / 5
    // days".
    const QString active = QString::number(m_state.activeDates.size());
    // The order here is the order of the table in the page. Labels and values are plain text,
    // which betaSummaryHTML escapes.
    return {
        {bilingualText(u"测试进度", u"Test progress"),
         notStarted() ? bilingualText(u"等待有效 Today", u"Waiting for reliable Today")
                      : bilingualText(QStringLiteral("第 ") + day + QStringLiteral(" / 7 天"),
                                      QStringLiteral("Day ") + day + QStringLiteral(" / 7"))},
        {bilingualText(u"已使用", u"Active days"),
         bilingualText(active + QStringLiteral(" / ") + day + QStringLiteral(" 天"),
                       active + QStringLiteral(" / ") + day + QStringLiteral(" days"))},
        {bilingualText(u"Today 打开", u"Today opens"), times(m_state.todayOpenCount)},
        {bilingualText(u"打开当前重点", u"Primary action opens"), times(m_state.primaryOpenCount)},
        {bilingualText(u"打开官方来源", u"Official source opens"), times(m_state.fallbackOpenCount)},
        {bilingualText(u"同步成功", u"Successful syncs"), times(m_state.syncSuccessCount)},
        {bilingualText(u"同步失败", u"Failed syncs"), times(m_state.syncFailureCount)},
        {bilingualText(u"需要本人处理来源", u"Source attention incidents"), times(m_state.coverageIncidentCount)},
        {bilingualText(u"首次获得可靠信息", u"Time to first reliable information"), firstValueText()},
    };
}

QString escapedHTMLText(const QString& text)
{
    QString escaped = text;
    // The ampersand must go first. Replaced later, it would also change the entities made by the
    // other steps, turning "<" into "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return escaped;
}

QString betaSummaryHTML(const BetaUsageSummary& summary)
{
    const BetaUsageState& state = summary.state();
    // Used only for the page's lang attribute; bilingualText supplies the visible wording.
    const bool chinese = UILanguagePreference::shared().isChinese();
    QString rows;
    for (const BetaUsageSummaryRow& row : summary.rows())
        rows += QStringLiteral("<tr><th>") + escapedHTMLText(row.label) + QStringLiteral("</th><td>")
            + escapedHTMLText(row.value) + QStringLiteral("</td></tr>");
    // ASCII digits only: ICU's \d would take any script's digits.
    const QString startDay = state.startDay
            && matchesWholeText(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}"), *state.startDay)
        ? *state.startDay
        : pending();
    QString page;
    page += QStringLiteral("<!doctype html><html lang=\"");
    page += chinese ? QStringLiteral("zh-CN") : QStringLiteral("en");
    // The policy blocks scripts, images and every other load, and allows only inline styles, which
    // the style block below needs. A linked style sheet or picture added to this page would not
    // load.
    page += QStringLiteral("\"><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\"><title>");
    page += bilingualText(u"Fernwhistle 7 天使用摘要", u"Fernwhistle 7-day usage summary");
    page += QStringLiteral("</title>\n<style>body{font:16px/1.7 -apple-system,sans-serif;max-width:700px;margin:40px auto;"
                           "padding:24px;color:#242824}th{text-align:left;font-weight:500}td{text-align:right}"
                           "table{width:100%;border-collapse:collapse}th,td{padding:10px;border-bottom:1px solid #ddd}"
                           "small{color:#666}</style>\n<h1>");
    page += bilingualText(u"Fernwhistle 内部测试", u"Fernwhistle internal test");
    page += QStringLiteral("</h1><p>Participant: ");
    page += summary.participantText();
    page += QStringLiteral("<br>Version ");
    // Sanitized again here because a summary can be built from any record, and the labels go into
    // the page without escaping.
    page += sanitizedVersionLabel(state.version);
    page += QStringLiteral(" (");
    page += sanitizedVersionLabel(state.build);
    page += QStringLiteral(")<br>");
    page += bilingualText(u"测试日期：", u"Test dates: ");
    // Either digits and hyphens in the checked shape or the pending text, so it needs no escaping.
    page += startDay;
    page += bilingualText(u" 至 ", u" to ");
    page += summary.endDayText();
    page += QStringLiteral("</p>\n<p>");
    // A record whose window has not started also gets the incomplete text.
    page += summary.complete()
        ? bilingualText(u"7 天测试已完成，可以将这份摘要发送给开发者。",
               u"The 7-day test is complete. You can share this summary with the developer.")
        : bilingualText(u"当前统计截至今天；这是未完成的阶段摘要。",
               u"Statistics cover up to today; this is an incomplete progress summary.");
    page += QStringLiteral("</p><table>");
    // Already markup with escaped cells; escaping it here would show the tags as text.
    page += rows;
    page += QStringLiteral("</table>\n<p>");
    page += bilingualText(u"所有数据仅保存在这台电脑，不会自动上传。该摘要不包含课程内容、成绩、Token、密码或网站登录信息。",
                 u"All data stays on this computer with no automatic upload. This summary excludes course content, "
                 u"grades, tokens, passwords, and website sign-in information.");
    page += QStringLiteral("</p>\n<h2>");
    page += bilingualText(u"测试结束后，可告诉开发者三个问题", u"After the test, you can tell the developer about three things");
    page += QStringLiteral("</h2><ol><li>");
    page += bilingualText(u"你还需要自己检查哪些学校网站？", u"Which school websites do you still need to check yourself?");
    page += QStringLiteral("</li><li>");
    page += bilingualText(u"Fernwhistle 有没有漏掉或显示错误的重要任务？", u"Did Fernwhistle miss or misrepresent any important task?");
    page += QStringLiteral("</li><li>");
    page += bilingualText(u"下周如果还能继续用，你愿不愿意继续？", u"If available next week, would you keep using it?");
    page += QStringLiteral("</li></ol>\n<small>");
    // This wording repeats rules set in code: day 1 and the limit of 7 come from dayNumber, and
    // the interaction rule from the store's recordVisiblePage. A change to either must be made
    // here too, in both languages.
    page += bilingualText(u"无需填写。开始当天计为第 1 天；7 个本地自然日后停止统计。首次展示但尚无交互不算活跃日；后台同步也不算活跃日。",
                 u"No response is required. The start date is day 1; recording stops after 7 local calendar days. An "
                 u"initial display without interaction and background syncs do not count as active days.");
    page += QStringLiteral("</small></html>");
    return page;
}

} // namespace fw
