#pragma once

// A validated saved relation display: its display groups in two fixed
// lanes, each group a card of its members' summaries with their own cards
// behind one disclosure, or a single member's card. Nothing is merged.

#include "related_group_rows.h"

namespace fw {

struct SavedRelationMemberSummary {
    QString title;
    QString statusLine;
    QStringList datedSourceRows; // "（未转换时区）"
    std::vector<FieldEvidenceRowText> fieldRows;
};

struct SavedRelationGroupCard {
    QString identity; // "candidate-" + the first member's id
    bool multiMember = false;
    // Several members.
    QString heading; // first name · N 份关联来源
    QStringList warnings;
    std::vector<SavedRelationMemberSummary> summaries;
    QString disclosureTitle; // "查看每份原文、适用条件与依据"
    QString disclosureContext;
    QString disclosureIdentifier;
    bool disclosureExpanded = false;
    // One member of a course rule background.
    std::optional<QString> courseRuleNote;
    std::optional<QString> courseRuleDetail;
    std::vector<RelatedGroupMemberCard> memberCards;
};

struct SavedRelationLane {
    QString value;
    QString heading;
    std::vector<SavedRelationGroupCard> cards;
};

// The two lanes' headings: "PRIMARY" and "SOURCE_CONTEXT_REVIEW".
QString savedRelationLaneHeading(const QString& lane, const JsonList& groups);

std::vector<SavedRelationLane> savedRelationLanes(const Json& layout, const QDateTime& referenceDate,
                                                  const QTimeZone& timezone, const std::optional<QString>& previewID,
                                                  const JsonList& attributes,
                                                  const QHash<QString, std::vector<TextRecord>>& sourceContexts);

} // namespace fw
