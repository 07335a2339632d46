#pragma once

// RequirementStudentPresentation words one requirement item for the
// student: its state predicates, title, headline, explanation and notes,
// its dated source rows, its field and quote rows and the check time of a
// quoted source. Whatever weakens the evidence is tested first, so no text
// claims more than the sources prove. Every member is recomputed from the
// item on each call; every text is plain text from the document or fixed
// Chinese wording.

#include "read_model.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace fw {

class RequirementStudentPresentation {
public:
    RequirementStudentPresentation(Json item, QDateTime referenceDate, QTimeZone timezone);

    const Json& item() const { return item_; }
    const QDateTime& referenceDate() const { return referenceDate_; }
    const QTimeZone& timezone() const { return timezone_; }

    // State predicates.
    bool sourceGap() const;
    bool actionSupported() const;
    bool applies() const;
    bool doesNotApply() const;
    bool hasFieldConflict() const;
    // The verified deadline day lies before the reference day, both in the
    // presentation's zone.
    bool verifiedDeadlineHasPassed() const;
    bool hasUnverifiedPastDate() const;
    std::optional<QString> personalDispositionState() const;

    // Texts.
    QString title() const;
    QString headline() const;
    QString displayHeadline() const;
    QString explanation() const;
    QString actionLine() const;
    std::optional<QString> applicabilityNote() const;
    std::optional<QString> pendingInterpretationNote() const;
    QStringList linkedSourceGapNotes() const;

    // "上次核对：" with the local time of the row's observed_at, or
    // "核对时间未记录".
    QString checkTimeText(const Json& row) const;

    // The dates of the item as quoted source rows (label, quote, role).
    std::vector<TextRecord> datedSourceRows() const;
    std::vector<TextRecord> sourcePeriodRows() const;

    // The field and quote rows proven to come from a source read with
    // content.
    std::vector<TextRecord> fieldEvidenceRows() const;
    // The item's requirement quotations, one per source location.
    JsonList distinctRequirementEvidence() const;

private:
    Json item_;
    QDateTime referenceDate_;
    QTimeZone timezone_;
};

// True for no keys; otherwise every key is known in both and equal.
bool knownFieldsAgree(const Json& first, const Json& second, const QStringList& keys);

// One notice per course whose source scan has an incomplete checkpoint,
// sorted by course id.
QStringList incompleteSourceScanNotices(const Json& document);

} // namespace fw
