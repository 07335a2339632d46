#pragma once

// The wording of one saved official-source review (its title, status,
// excerpt, dates as written, read line and link), the grouping of automatic
// source reviews into sources and chapters, and the course-wide rule
// contexts that may be shown.

#include "read_model.h"

#include <QTimeZone>
#include <QUrl>
#include <optional>
#include <set>

namespace fw {

class UILanguagePreference;

// In the student build, a readable time after the first "：" becomes
// "上次读取 " / "Last read " and the stamp in the machine's zone, and a line
// holding "未知" becomes "读取时间尚待确认" / "Read time unverified";
// otherwise the line unchanged.
QString readTimeText(const QString& line);
QString readTimeText(const QString& line, bool studentFacing, const UILanguagePreference& preference);

// The read line of a saved review before readTimeText.
QString savedReviewReadLine(const Json& row);
QString sourceDateRowText(const Json& element);
QString nativeDateRowText(const Json& element, const QTimeZone& timezone);

enum class SavedReviewStatusTone { Submitted, Secondary };

// One saved review card, in display order; absent parts are nullopt.
struct SavedReviewCard {
    std::optional<QString> title;
    std::optional<QString> chapterHeading;
    QString statusLine;
    SavedReviewStatusTone statusTone = SavedReviewStatusTone::Secondary;
    QString excerpt;
    QStringList sourceDateRows;
    QStringList nativeDateRows;
    QString readLine; // after readTimeText
    std::optional<QString> versionLine;
    std::optional<QString> readStatusLine;
    std::optional<QUrl> link; // titled "查看官方来源"
};

SavedReviewCard savedReviewCard(const Json& row, const QTimeZone& timezone, bool courseContext);
SavedReviewCard savedReviewCard(const Json& row, const QTimeZone& timezone, bool courseContext, bool studentFacing,
                                const UILanguagePreference& preference);

std::vector<Json> automaticSourceReviewGroups(const JsonList& rows);
JsonList sharedRuleCourseContexts(const Json& document);
JsonList eligibleCourseRuleContexts(const JsonList& contexts, const QSet<QString>& courseIds);

} // namespace fw
