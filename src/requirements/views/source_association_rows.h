#pragma once

// The saved provisional source associations: every association lists its
// members one by one, and the view says in words what it holds back
// (unconfirmed name links, ambiguous proposals, review flags, a hold on the
// direct review). Dates stay as the source wrote them.

#include "relation_layouts.h"

#include <QUrl>
#include <optional>

namespace fw {

// "相关原文 · 待核对（N 条来源关联）".
QString savedSourceAssociationLabel(const Json& layout);
// The names joined with " ↔ ", then "：名称关联未确认，各自字段保留。".
QString unconfirmedNameLinkText(const Json& entry);
// The member names of one association joined with " ↔ ".
QString associationMembersLabel(const Json& association);
// The orange decision line of one association.
QString associationDecisionLine(const Json& association);
// savedLabelledQuoteText: "label" (or "日期原文") + "：" + "quote" + suffix.
QString savedQuoteTextWithSuffix(const TextRecord& row, const QString& suffix);
// A member's dated row: suffix "（按原文显示，未转换时区）".
QString memberDateQuoteText(const TextRecord& row);

struct AssociationMemberEvidence {
    QString excerpt;
    std::optional<QUrl> link; // titled "这份记录的来源原文"
};

struct AssociationMemberPanel {
    QString nameLine; // "这份记录：" + name
    QString headline;
    QStringList datedSourceRows;
    std::vector<AssociationMemberEvidence> evidence;
};

struct AssociationDisclosure {
    QString label;
    QString decisionLine;
    std::optional<QString> reason;
    std::vector<AssociationMemberPanel> members;
};

struct SavedSourceAssociationRows {
    QString label;
    QString introduction;
    std::vector<AssociationDisclosure> associations;
    QStringList unconfirmedNameLinks;
    std::optional<QString> heldNote;
    // One disclosure "日期条件仍待核对" per DATE_ROLE flag, with its quotes.
    std::vector<QStringList> dateConditionQuotes;
    std::optional<QString> reviewFlagNote;
    std::optional<QString> directReviewHoldNote;
};

SavedSourceAssociationRows savedSourceAssociationRows(const SavedSourceAssociationView& view);

} // namespace fw
