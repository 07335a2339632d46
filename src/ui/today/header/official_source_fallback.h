#pragma once

// The link to the official page that a course source row names as its safe
// fallback: shown beside each source the Today page asks the student to
// check, and in the academic source map. A row that names no usable page
// says plainly that the official entry is unverified.

#include "core/json_document.h"
#include "platform/url_opener.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace fw {

class BetaUsageStore;
class Clock;

struct OfficialSourceFallback {
    // The page, only when the row's "safe_fallback" "url" is an https
    // address; empty otherwise.
    QString url;
    // The fallback's own label, "打开官方页面" / "Open official page" when it
    // has none, or "官方入口尚未确认" / "Official entry unverified".
    QString label;
    // The row's "task_state": opening the page of a covered source is not
    // counted as a fallback open.
    QString taskState;

    bool hasPage() const { return !url.isEmpty(); }
};

// The fallback of a source row, in the current interface language.
OfficialSourceFallback officialSourceFallback(const Json& source);

// How a view hands a page to the browser, offering its address where no
// browser takes it: whether the opening started.
using OpenPage = std::function<bool(const QUrl& page, LinkSchemes schemes)>;

// Opens the page through `open` (https only). When the opening started and
// the source is not already covered, counts one official fallback open in
// the usage record, when there is one. Whether the opening started.
bool openOfficialFallback(const OpenPage& open, const QString& url, const QString& taskState, BetaUsageStore* usage,
                          const Clock& clock);

} // namespace fw
