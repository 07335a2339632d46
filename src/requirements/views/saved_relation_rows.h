#pragma once

// A validated saved relation display: its display groups in two fixed
// lanes, each group a card of its members' summaries with their own cards
// behind one disclosure, or a single member's card. Nothing is merged.

#include "related_group_rows.h"

#include <QUrl>

namespace fw {

struct SavedRelationMemberSummary {
    QString title;
    QString statusLine;
    QStringList datedSourceRows; // "（未转换时区）"
    std::vector<FieldEvidenceRowText> fieldRows;
};

// One grading aspect: "评分对象：… · 类别权重：…%", the first evidence
// excerpt and its official link ("来源原文").
struct GradingAspectRows {
    QString line;
    QString excerpt;
    std::optional<QUrl> link;
};
GradingAspectRows gradingAspectRows(const Json& aspect);

// One side of an aspect navigation edge: its excerpt and official link
// ("该记录的来源原文"); two a edge, left then right.
struct AspectNavigationSide {
    QString excerpt;
    std::optional<QUrl> link;
};
std::vector<AspectNavigationSide> aspectNavigationSides(const Json& edge);

// One member of a conditional source option, behind a disclosure labelled
// with its name under the identity "conditional-option-<id>".
struct ConditionalOptionMember {
    QString identity;
    QString label;
    QString actionLine; // "选项行动：" + title
    QStringList periodRows;
    JsonList metadataAttributes;
    std::vector<AspectNavigationSide> evidence; // link "本选项的来源原文"
    std::vector<OwnedSourceContext> ownedContexts;
};
std::vector<ConditionalOptionMember> conditionalOptionMembers(const JsonList& options, const QDateTime& referenceDate,
                                                              const QTimeZone& timezone, const JsonList& attributes,
                                                              const QHash<QString, std::vector<TextRecord>>& sourceContexts);

struct SavedRelationGroupCard {
    QString identity; // "candidate-" + the first member's id
    bool multiMember = false;
    // Several members.
    QString heading; // first name · N 份关联来源
    QStringList warnings;
    std::vector<GradingAspectRows> gradingAspects;
    std::vector<SavedRelationMemberSummary> summaries;
    QString disclosureTitle; // "查看每份原文、适用条件与依据"
    QString disclosureContext;
    QString disclosureIdentifier;
    bool disclosureExpanded = false;
    // One member of a course rule background.
    std::optional<QString> courseRuleNote;
    std::optional<QString> courseRuleDetail;
    std::vector<RelatedGroupMemberCard> memberCards;
    // One member: the group's conditional source options, when it has any.
    std::vector<ConditionalOptionMember> options;
};

struct SavedRelationLane {
    QString value;
    QString heading;
    std::vector<SavedRelationGroupCard> cards;
};

// The navigation between source aspects at the end of the display, under
// "原有对象说明与评分来源 · 各自归属保留"; nothing without edges.
std::optional<std::vector<std::vector<AspectNavigationSide>>> savedRelationNavigation(const Json& layout);

// The two lanes' headings: "PRIMARY" and "SOURCE_CONTEXT_REVIEW".
QString savedRelationLaneHeading(const QString& lane, const JsonList& groups);

std::vector<SavedRelationLane> savedRelationLanes(const Json& layout, const QDateTime& referenceDate,
                                                  const QTimeZone& timezone, const std::optional<QString>& previewID,
                                                  const JsonList& attributes,
                                                  const QHash<QString, std::vector<TextRecord>>& sourceContexts);

} // namespace fw
