#pragma once

// The wording of the saved source schedule: each dated row as written in
// the source with its own qualification, reduced-credit windows from their
// bounding rows, conflicts named rather than resolved, and gaps.

#include "read_model.h"

#include <QUrl>
#include <optional>

namespace fw {

QString savedScheduleDateText(const Json& entry);
QString savedScheduleCreditWindowText(const Json& window, const JsonList& entries);
QString savedScheduleAlternativeText(const Json& alternative);
QString savedScheduleIdentityLinkText(const Json& link);
QString savedScheduleQualificationText(const Json& entry);

// The rows of one entry card, in display order; absent rows are nullopt.
struct SavedScheduleEntryRows {
    QString title;
    QString date;
    std::optional<QString> contextNote;
    std::optional<QString> contextQuote;
    std::optional<QString> timeBasis;
    QString qualification;
    std::optional<QString> yearBasis;
    QString rawQuote;
    QString readLine;
    std::optional<QUrl> link; // titled "查看官方来源"
};

SavedScheduleEntryRows savedScheduleEntryRows(const Json& entry);

// The whole section, in display order.
struct SavedScheduleSection {
    std::optional<QString> title;
    std::optional<QString> note;
    std::vector<SavedScheduleEntryRows> entries;
    QStringList creditWindows;
    QStringList alternatives;
    QStringList identityLinks;
    std::optional<QString> gapsNote;
};

SavedScheduleSection savedScheduleSection(const Json& schedule);

} // namespace fw
