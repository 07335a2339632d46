#pragma once

// Which source addresses become links, and the Chinese labels of dated rows
// by what their date means.

#include "core/json_document.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace fw {

// The row's known source_url as a link, only for "https" (as written) with
// a host and no user, password, query or fragment. The one way an address
// from a document becomes a link.
std::optional<QUrl> officialSourceURL(const Json& row);

// The label of a dated row by its time binding, role and qualifications;
// "日程" when nothing names it.
QString dateRoleLabel(const Json& row);

// The label of a role in the fixed table, or nothing.
std::optional<QString> dateRoleTableLabel(const QString& role);

// The label of a verified date field quoted from the source, or nothing.
std::optional<QString> sourceDateFieldLabel(const std::optional<QString>& field,
                                            const std::optional<QString>& dateType);

} // namespace fw
