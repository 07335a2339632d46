#pragma once

// Wording of the sync health details: the popover that the sync status
// label opens in the header and on the Settings page. Everything is read
// from the sync presentation and its status document, in the current
// interface language.

#include "core/json_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fw {

class SyncPresentation;

// One entry of the status document's "issues": its first line (bullet,
// label and, from one course on, the course count) and its optional second.
struct HealthIssueRow {
    QString line;
    QString detail;
    bool operator==(const HealthIssueRow&) const = default;
};

struct HealthDetailsTexts {
    QString title;
    QString helpLabel;
    // The headline when the sync itself is in trouble (attention level 3),
    // else the sentence that core data is current.
    QString stateSentence;
    // The last document load's error, marked as untranslated in English.
    QString localError;
    QString availabilityHeading;
    QStringList availableLines;
    QString coreIssuesHeading;
    QList<HealthIssueRow> coreIssues;
    QString additionalHeading;
    QString additionalNote;
    QList<HealthIssueRow> additionalIssues;
    QString additionalFooter;
    QString technicalTitle;
    // The "source_health" object, pretty-printed with sorted keys.
    QString technicalText;
};

HealthIssueRow healthIssueRow(const Json& issue);
// The technical text of a status document (an empty object when it has no
// "source_health" object).
QString healthTechnicalText(const Json& details);
HealthDetailsTexts healthDetailsTexts(const SyncPresentation& sync);

} // namespace fw
