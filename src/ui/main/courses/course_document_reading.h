#pragma once

// Reading rules shared by the course panels. Course documents come from the
// engine and are read leniently: a missing or mistyped value never fails a
// panel, it only drops the element it would have fed. Links are offered for
// https sources only.

#include "core/json_document.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <string_view>

namespace fw {

// The integer under key (a whole JSON number), absent otherwise.
std::optional<std::int64_t> optionalCourseInteger(const Json& document, std::string_view key);

// The course match: the record's integer key against the course's
// "canvas_course_id", compared as optionals, so two absent ids match.
bool matchesCourse(const Json& record, std::string_view recordKey, const Json& course);

// A number as the printf form "%g%%" writes it: 25 -> "25%", 12.5 -> "12.5%",
// 0.0000001 -> "1e-07%".
QString percentText(double value);
// percentText of a JSON number; absent for any other value (a string is not
// a weight).
std::optional<QString> percentText(const Json& value);
std::optional<QString> percentTextOf(const Json& document, std::string_view key);

// A link to a record's source, drawn as "来源：<title> · 第 3 页 ↗" /
// "Source: <title> · page 3 ↗".
struct SourceLinkText {
    QString label;
    QUrl url;

    bool operator==(const SourceLinkText&) const = default;
};

// Absent unless "source_url" is a URL whose scheme is exactly "https"; the
// title is then not shown either.
std::optional<SourceLinkText> sourceReferenceLink(const Json& record);

} // namespace fw
