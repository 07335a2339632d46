#pragma once

// The related group card: one card for two or more related candidates that
// never merges them. It says how many related explanations there are, warns
// that they may or may not be the same action, shows each member's own
// state, dates and evidence, and offers every member's own card behind one
// disclosure.

#include "candidate_card_rows.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <optional>

namespace fw {

// The first member's known course name, else "课程名称待确认".
QString relatedGroupCourseLine(const JsonList& members);
// The first member's known name, else "课程说明".
QString relatedGroupDisplayName(const JsonList& members);
// The display name, " · ", the member count and " 份相关说明".
QString relatedGroupTitle(const JsonList& members);
// Whether a member's own card starts expanded: its known id equals the
// preview id, an absent id matching only an absent preview id.
bool relatedGroupMemberStartsExpanded(const Json& member, const std::optional<QString>& previewID);

// One member's evidence block.
struct RelatedGroupMemberEvidence {
    QString title;
    QString headline;
    QStringList datedSourceRows; // "（未转换时区）"
    std::vector<FieldEvidenceRowText> fieldRows;
};

struct RelatedGroupMemberCard {
    bool initiallyExpanded = false;
    RequirementCandidateCardRows rows;
};

struct RelatedGroupCardRows {
    QString courseLine;
    QString title;
    QString warning;
    std::vector<RelatedGroupMemberEvidence> members;
    QString disclosureTitle;   // "查看各份说明与依据"
    QString disclosureContext; // the display name, without the count
    QString disclosureIdentifier;
    std::vector<RelatedGroupMemberCard> memberCards;
};

RelatedGroupCardRows relatedGroupCardRows(const QString& groupID, const JsonList& members,
                                          const QDateTime& referenceDate, const QTimeZone& timezone,
                                          const std::optional<QString>& previewID, const JsonList& attributes,
                                          const QHash<QString, std::vector<TextRecord>>& sourceContexts);

} // namespace fw
