#pragma once

// The texts every grade view is made of. The engine writes a course's grade
// state in Chinese with plain JSON numbers; these functions read one number
// or label of a grade document and word it in the interface language of the
// moment, never presenting a missing number as zero. Numbers are written
// without the C library's locale: the decimal separator is always a full
// stop.

#include "core/json_document.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// The JSON number under the key (a JSON boolean reads as 1 or 0); absent
// for a missing key, null, a text or anything else.
std::optional<double> doubleValue(const Json& document, std::string_view key);

// An engine-written grade label in the interface language: unchanged in the
// Chinese interface; in the English one, the label table's text, else the
// first rewrite rule that matches, else, for Chinese text, the label behind
// "Recorded explanation (original text): ".
QString englishGradeLabel(const QString& label);

// printf "%.1f%%" and "%g" without a locale.
QString oneDecimalPercentText(double value);
QString gradeNumberText(double value);

// The number under the key as "87.5%", or "待确认" / "Needs review".
QString percentText(const Json& document, std::string_view key);
// "17 / 20" for a graded item with both numbers, otherwise "—".
QString itemScoreText(const Json& item);
// "85.0%" for a graded item with a score and a maximum above 0.
std::optional<QString> itemPercentText(const Json& item);
// "34 / 40" from earned_points and possible_points, or "尚无已公布分数" /
// "No published scores yet".
QString categoryPointsText(const Json& record);
// partial_visibility.graded_item_count when it is an integer, else the
// number of graded items of "items".
qint64 publishedItemCount(const Json& course);
// The one-line grade summary of a course (the course card's grade line).
QString gradeSummaryText(const Json& course);
// The course's "partial_visibility" object, or an empty object.
Json partialVisibility(const Json& course);

// Whether the item's status is "graded" or "graded_zero".
bool isGradedStatus(const Json& item);

// The address a grade link may open: the text as written must begin with
// "https:" and parse as an absolute address with a host and no user or
// password part. Anything else shows no link at all.
std::optional<QUrl> gradeLinkURL(const QString& text);

} // namespace fw
