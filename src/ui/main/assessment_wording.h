#pragma once

// Texts and links of an assessment (exam, quiz, other assessed event): the
// place, scope, points and weight wordings other views reuse, and the lines
// of the assessment card. A place, scope or weight that the sources do not
// give is said to be missing rather than left out.

#include "core/json_document.h"
#include "platform/clock.h"
#include "wording_tone.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// "location_name", or "地点待公布" / "Location to be announced".
QString examLocationText(const Json& assessment);
// "exam_scope_text", else the syllabus-says-later wording, else the
// Canvas-has-no-scope wording.
QString examScopeText(const Json& assessment);
// "source_url" when it is an https URL.
std::optional<QUrl> sourceURL(const Json& document);
// "10 分" / "10 points" when "points_possible" is a number.
std::optional<QString> pointsText(const Json& assessment);
// "课程占比：15%" or, for an estimate, "预计占比：约 15%"; none without a
// numeric "course_weight".
std::optional<QString> courseWeightText(const Json& assessment);
// The prefix followed by the store's formatting of the date; none without a date.
std::optional<QString> prefixedDateText(const std::optional<QDateTime>& date, const QString& pattern,
                                        const QString& prefix, const Clock& clock = Clock::current());

// Each space-separated word with its first letter upper case and the rest
// lower case ("gradescope" -> "Gradescope", "CANVAS page" -> "Canvas Page").
QString capitalizedWords(const QString& text);

// The days-left badge: days from the start of today to the start of the
// assessment's day ("还有 3 天" / "3 days remaining"; red at 1, orange to 7,
// secondary beyond), "今天" / "Today" in red for today or earlier; none
// without a parsable "start_at".
std::optional<ToneText> daysLeftBadge(const Json& assessment, const Clock& clock = Clock::current());

struct AssessmentLink {
    QString label;
    std::optional<QUrl> url; // plain text when none

    bool operator==(const AssessmentLink&) const = default;
};

// The "last verified arrangement" block, when "historical_page_logistics" is
// an object.
struct HistoricalArrangementTexts {
    QString heading;
    std::optional<QString> time;
    std::optional<QString> location;
    QString note;

    bool operator==(const HistoricalArrangementTexts&) const = default;
};

// Everything the assessment card writes, in the card's order.
struct AssessmentCardTexts {
    QString courseCode;
    std::optional<QString> needsReviewBadge;
    QString title;
    QString time; // the store's assessment time wording
    QString location;
    std::optional<QString> address;
    std::optional<HistoricalArrangementTexts> historical;
    // Grading facts.
    std::optional<QString> pointsBadge;
    std::optional<QString> gradingBadge;
    std::optional<ToneText> daysLeft;
    std::optional<QString> courseWeight;
    std::optional<QString> gradingGroup;
    std::optional<QString> courseWeightMissing;
    std::optional<QString> omittedFromTotal;
    std::optional<QString> confirmationReasons;
    std::optional<QString> conflictWarning;
    std::optional<AssessmentLink> syllabusLink;
    // Scope.
    QString scopeTitle;
    std::optional<QString> scopeConflict;
    QString scope;
    QList<AssessmentLink> scopeEvidence;
    // Source.
    QString source;
    std::optional<AssessmentLink> sourceLink;

    bool operator==(const AssessmentCardTexts&) const = default;
};

AssessmentCardTexts assessmentCardTexts(const Json& assessment, const Clock& clock = Clock::current());

} // namespace fw
