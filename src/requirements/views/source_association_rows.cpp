/*
 * Turns a saved source-association layout into display text, using only what the layout records.
 * savedSourceAssociationRows walks the layout's lists in order: edges become disclosures with one
 * panel per member, while the remaining lists and the hold flag become notes. The small label
 * functions each word one line from one record and are called from that walk. Nothing is kept
 * between calls; the view also supplies the attributes, reference date and timezone that shape
 * each member's presentation.
 */
#include "source_association_rows.h"

#include "source_links.h"
#include "student_presentation.h"

#include "requirements/documents/owned_assessment_metadata.h"

namespace fw {

namespace {

const QString kNameJoin = QStringLiteral(" ↔ ");

// A list under the key: an array (of anything) counts, anything else is empty.
bool isNonEmptyArray(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    return value && value->is_array() && !value->empty();
}

} // namespace

QString savedSourceAssociationLabel(const Json& layout)
{
    // The count comes from the same list that yields the disclosures, so three edges give "3" here
    // and three disclosures below.
    return QStringLiteral("相关原文 · 待核对（%1 条来源关联）").arg(recordList(layout, "edges").size());
}

QString unconfirmedNameLinkText(const Json& entry)
{
    return stringArrayValue(entry, "names").value_or(QStringList()).join(kNameJoin)
           + QStringLiteral("：名称关联未确认，各自字段保留。");
}

QString associationMembersLabel(const Json& association)
{
    QStringList names;
    for (const Json& member : recordList(association, "members"))
        names << stringValue(member, "name");
    return names.join(kNameJoin);
}

QString associationDecisionLine(const Json& association)
{
    // The state is tested first, so an adjudicated association keeps its adjudicated wording even
    // when its occurrence_kind is LISTED_INSTANCE.
    if (stringValue(association, "state") == QLatin1String("AI_ADJUDICATED_SOURCE_OBJECT_ONLY"))
        return strictBoolValue(association, "time_boundary_conflict")
                   ? QStringLiteral("同一来源对象已复核；时间表述有冲突，未选定提交截止。")
                   : QStringLiteral("AI 来源对象关联已复核；行动实例与时间仍分别保留。");
    if (stringValue(association, "occurrence_kind") == QLatin1String("LISTED_INSTANCE"))
        return QStringLiteral("同一周清单项的来源对照 · 周标题不代表提交截止");
    return QStringLiteral("来源说明关联待核对");
}

QString savedQuoteTextWithSuffix(const TextRecord& row, const QString& suffix)
{
    // The default label applies only when the key is absent; a label that is present but empty
    // stays empty and the line begins with the colon.
    const QString label = row.contains(QStringLiteral("label")) ? row.value(QStringLiteral("label"))
                                                                : QStringLiteral("日期原文");
    return label + QStringLiteral("：") + row.value(QStringLiteral("quote")) + suffix;
}

QString memberDateQuoteText(const TextRecord& row)
{
    return savedQuoteTextWithSuffix(row, QStringLiteral("（按原文显示，未转换时区）"));
}

SavedSourceAssociationRows savedSourceAssociationRows(const SavedSourceAssociationView& view)
{
    const Json& layout = view.layout;
    SavedSourceAssociationRows rows;
    rows.label = savedSourceAssociationLabel(layout);
    rows.introduction =
        QStringLiteral("逐条对照来源说明。各自字段、时间和适用条件保留，个人是否需要完成仍待核对。");
    for (const Json& association : recordList(layout, "edges")) {
        AssociationDisclosure disclosure;
        disclosure.label = associationMembersLabel(association);
        disclosure.decisionLine = associationDecisionLine(association);
        // Without a decision object the reason stays nullopt. With one it is set even if the text
        // is empty, so "has a reason" and "has text" are different tests.
        const Json* decision = member(association, "direct_source_decision");
        if (decision && decision->is_object())
            disclosure.reason = stringValue(*decision, "reason");
        for (const Json& item : recordList(association, "members")) {
            // Each member gets its own presentation, so headlines and dated rows of two members in
            // one association are not merged.
            const RequirementStudentPresentation presentation(assessmentMetadataSourcePanel(item, view.attributes),
                                                              view.referenceDate, view.timezone);
            AssociationMemberPanel panel;
            panel.nameLine = QStringLiteral("这份记录：") + stringValue(item, "name");
            panel.headline = presentation.displayHeadline();
            for (const TextRecord& row : presentation.datedSourceRows())
                panel.datedSourceRows << memberDateQuoteText(row);
            // An excerpt is kept even when its address is refused as a link; the panel then
            // carries the text with an empty link.
            for (const Json& entry : recordList(item, "evidence"))
                panel.evidence.push_back({stringValue(entry, "excerpt"), officialSourceURL(entry)});
            disclosure.members.push_back(std::move(panel));
        }
        rows.associations.push_back(std::move(disclosure));
    }
    for (const Json& entry : recordList(layout, "unresolved"))
        rows.unconfirmedNameLinks << unconfirmedNameLinkText(entry);
    if (isNonEmptyArray(layout, "held"))
        rows.heldNote = QStringLiteral("部分提案的引用仍有歧义，未作为来源关联展示。");
    const JsonList flags = recordList(layout, "review_flags");
    for (const Json& flag : flags) {
        // Flags of other categories add no quotes here, but they still count towards the general
        // note below, which looks at the whole list.
        if (stringValue(flag, "category") != QLatin1String("DATE_ROLE"))
            continue;
        QStringList quotes;
        for (const Json& entry : recordList(flag, "evidence"))
            quotes << stringValue(entry, "quote");
        // Pushed even when the flag has no evidence, so the entries stay one to one with the
        // DATE_ROLE flags.
        rows.dateConditionQuotes.push_back(quotes);
    }
    if (!flags.empty())
        rows.reviewFlagNote = QStringLiteral("可选内容、适用范围和未读取的说明仍需核对，请查看各份原文。");
    if (strictBoolValue(layout, "direct_review_hold"))
        rows.directReviewHoldNote =
            QStringLiteral("部分来源关系存在不同裁决，仍待独立复核；相关记录与未知状态保留。");
    return rows;
}

} // namespace fw
