#pragma once

// The seven-day summary of a usage record at one moment: the day of the
// test, the participant, nine labelled figures, and the page the student
// may export and send. Texts are in the interface language of the call.

#include "beta_usage_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace fw {

struct BetaUsageSummaryRow {
    QString label;
    QString value;

    bool operator==(const BetaUsageSummaryRow&) const = default;
};

class BetaUsageSummary {
public:
    BetaUsageSummary(BetaUsageState state, QDateTime now);

    const BetaUsageState& state() const { return m_state; }
    const QDateTime& now() const { return m_now; }

    bool notStarted() const { return !m_state.startedAt.has_value(); }
    // The window ended at or before now.
    bool complete() const;

    // 0 before the start, else 1 to 7.
    int dayNumber() const;
    QString participantText() const;
    // The window's last day, or "Pending".
    QString endDayText() const;
    QString firstValueText() const;
    QList<BetaUsageSummaryRow> rows() const;

private:
    BetaUsageState m_state;
    QDateTime m_now;
};

// The standalone page of the summary: escaped figures, no scripts, no
// outside resources.
QString betaSummaryHTML(const BetaUsageSummary& summary);

// "&", "<", ">" and the double quote as entities, "&" first.
QString escapedHTMLText(const QString& text);

} // namespace fw
