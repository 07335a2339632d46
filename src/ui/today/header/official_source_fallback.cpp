/*
 * Turns a source row's fallback entry into a link with a label, then opens such a link through the
 * caller's function and counts the opening when the source is not yet covered.
 */
#include "official_source_fallback.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/store/store_services.h"
#include "platform/clock.h"
#include "core/academic_sources.h"

#include <QUrl>

namespace fw {
namespace {

// The usage record's kind for an opened official fallback page.
constexpr int kOfficialFallbackOpen = 3;

} // namespace

OfficialSourceFallback officialSourceFallback(const Json& source)
{
    const Json fallback = objectValue(source, "safe_fallback");
    const QString url = stringValue(fallback, "url");
    // The scheme is compared as written: "HTTPS:" or "http:" is no page.
    const QUrl parsed(url, QUrl::StrictMode);
    OfficialSourceFallback result;
    // QUrl lower-cases the scheme it parses, so the parsed check alone would accept "HTTPS:"; the
    // prefix test on the raw text is what turns it away.
    if (url.startsWith(QStringLiteral("https:")) && parsed.isValid() && parsed.scheme() == QStringLiteral("https")) {
        const QString label = stringValue(fallback, "label");
        result.url = url;
        result.label = label.isEmpty() ? bilingualText(QStringLiteral("打开官方页面"), QStringLiteral("Open official page"))
                                       : label;
        result.taskState = stringValue(source, "task_state");
    } else {
        result.label = bilingualText(QStringLiteral("官方入口尚未确认"), QStringLiteral("Official entry unverified"));
    }
    return result;
}

bool openOfficialFallback(const OpenPage& open, const QString& url, const QString& taskState, BetaUsageStore* usage,
                          const Clock& clock)
{
    if (!open(QUrl(url, QUrl::StrictMode), LinkSchemes::HttpsOnly))
        return false;
    // Counting comes after the opening has started, so a refused page leaves no record. A null
    // usage store skips only the count, and the result is still true.
    if (usage && !coveredTaskStates().contains(taskState))
        usage->recordUsageEvent(kOfficialFallbackOpen, clock.now(), AcademicCalendar::forClock(clock));
    return true;
}

} // namespace fw
