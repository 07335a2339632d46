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
    std::vector<SourceExcerptRow> evidence; // link "本选项的来源原文"
    std::vector<OwnedSourceContext> ownedContexts;
};
std::vector<ConditionalOptionMember> conditionalOptionMembers(const JsonList& options, const QDateTime& referenceDate,
                                                              const QTimeZone& timezone, const JsonList& attributes,
                                                              const QHash<QString, std::vector<TextRecord>>& sourceContexts);

// One member's block of a source aspect panel, under the identity
// "source-panel-<id>": its fields and quotes, each in its source's words.
struct SourceAspectPanelMember {
    QString identity;
    QString name;
    JsonList metadataAttributes;
    QString scopeNote; // the fixed scope note, for every member
    QStringList periodRows; // "这份来源的" + role label + "：" + raw quote
    QStringList datedSourceRows; // "（按原文显示，未转换时区）"
    std::vector<FieldEvidenceRowText> fieldRows;
    std::vector<SourceExcerptRow> evidence; // link "这份来源的原文"
    std::vector<OwnedSourceContext> ownedContexts;
};

// A source aspect panel: the notes on related objects and the grading
// sources of the requirement above it, or a source event whose link to an
// assignment is not proven. It says that its fields belong to their own
// source texts, lists grading aspects and the aspect navigation (always,
// also without edges) and keeps its members' material in one disclosure.
struct SourceAspectPanel {
    QString title;
    QString note;
    std::vector<GradingAspectRows> gradingAspects;
    std::vector<std::vector<AspectNavigationSide>> navigation;
    QString disclosureTitle; // "查看这 N 份来源的字段与条件"
    QString disclosureContext; // the first member's name, or "来源说明"
    QString disclosureIdentifier; // "source-aspect-evidence-" + first id, or "unkeyed"
    bool initiallyExpanded = false; // some member's id is the preview id
    std::vector<SourceAspectPanelMember> members;
};
SourceAspectPanel sourceAspectPanel(const Json& panel, const QDateTime& referenceDate, const QTimeZone& timezone,
                                    const std::optional<QString>& previewID, const JsonList& attributes,
                                    const QHash<QString, std::vector<TextRecord>>& sourceContexts);

struct SavedRelationGroupCard {
    QString identity; // "candidate-" + the first member's id; "" for a source event
    bool multiMember = false;
    // An unresolved source event: the group is its one source panel, whatever
    // its members.
    bool sourceEvent = false;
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
    // The group's source panels, after its member cards.
    std::vector<SourceAspectPanel> sourcePanels;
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
