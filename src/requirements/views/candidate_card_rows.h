#pragma once

// The texts and rows of one requirement candidate card, in display order:
// every line is quoted from a source, worded by the student presentation,
// or an explicit notice that something is still to be checked. Also the
// owned source context block, whose lines follow the passage's owner state.

#include "quoted_source_rows.h"

#include <QUrl>
#include <optional>

namespace fw {

// The card's dated row: suffix "（按原文显示，未转换时区）".
QString verbatimTimeZoneQuoteText(const TextRecord& row);
// A group member's dated row: suffix "（未转换时区）".
QString unconvertedTimeZoneQuoteText(const TextRecord& row);

// The note of one personal platform record.
QString personalRecordNote(const Json& record);

// One official source note panel.
struct OfficialSourceNote {
    QString excerpt;
    QString sourceTitle;
    std::optional<QUrl> link; // the title is a link only with one
    QString checkTime;
};
OfficialSourceNote officialSourceNotesPanel(const Json& entry, const RequirementStudentPresentation& presentation);

// The owned source context block.
struct OwnedSourceContext {
    QStringList lines;
    std::optional<SourceLink> link;
};
OwnedSourceContext ownedSourceContextRow(const TextRecord& row, const RequirementStudentPresentation& presentation);

struct RequirementCandidateCardRows {
    QString courseLine;
    QString actionLine;
    std::optional<QString> equivalentCandidatesNote;
    QString stateLine;
    bool stateIsHistorical = false; // "clock" in the secondary colour, else "info.circle" in orange
    QStringList provisionalReviewNotices;
    QStringList linkedSourceGapNotes;
    QStringList personalRecordNotes;
    QStringList datedSourceRows;
    std::vector<FieldEvidenceRowText> fieldRows;
    std::vector<OwnedSourceContext> ownedContexts;
    // The evidence disclosure.
    QString disclosureTitle;   // "查看依据"
    QString disclosureContext; // the action line
    QString disclosureIdentifier;
    QString explanation;
    std::optional<QString> pendingInterpretationNote;
    std::optional<QString> applicabilityNote;
    std::vector<OfficialSourceNote> officialSourceNotes;
    std::optional<QString> noEvidenceNote;
    JsonList assessmentMetadata;
};

RequirementCandidateCardRows candidateCardRows(const RequirementStudentPresentation& presentation,
                                               const std::vector<TextRecord>& sourceContext);

} // namespace fw
