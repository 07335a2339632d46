/*
 * Builds the texts and rows of one card that shows several related items side by side, keeping
 * each item's own evidence. The text helpers look at the front member alone, so the order of the
 * list decides the course line, the title and the disclosure context. relatedGroupCardRows fills
 * those fixed texts first, then walks the members once and derives both the evidence block and the
 * full card from the same presentation.
 */
#include "related_group_rows.h"

#include "requirements/documents/owned_assessment_metadata.h"

namespace fw {

QString relatedGroupCourseLine(const JsonList& members)
{
    if (members.empty())
        return QStringLiteral("课程名称待确认");
    return knownText(members.front(), "course_name").value_or(QStringLiteral("课程名称待确认"));
}

QString relatedGroupDisplayName(const JsonList& members)
{
    if (members.empty())
        return QStringLiteral("课程说明");
    return knownText(members.front(), "name").value_or(QStringLiteral("课程说明"));
}

QString relatedGroupTitle(const JsonList& members)
{
    return relatedGroupDisplayName(members) + QStringLiteral(" · %1 份相关说明").arg(members.size());
}

bool relatedGroupMemberStartsExpanded(const Json& member, const std::optional<QString>& previewID)
{
    // Two empty optionals compare equal, so without a preview id a member that has no known id
    // starts expanded, while a member with an id starts collapsed.
    return knownText(member, "id") == previewID;
}

RelatedGroupCardRows relatedGroupCardRows(const QString& groupID, const JsonList& members,
                                          const QDateTime& referenceDate, const QTimeZone& timezone,
                                          const std::optional<QString>& previewID, const JsonList& attributes,
                                          const QHash<QString, std::vector<TextRecord>>& sourceContexts)
{
    RelatedGroupCardRows card;
    card.courseLine = relatedGroupCourseLine(members);
    card.title = relatedGroupTitle(members);
    card.warning =
        QStringLiteral("原文存在关联；是否为同一行动仍待核对。条件和日期分别保留，不能按份数计算待办。");
    card.disclosureTitle = QStringLiteral("查看各份说明与依据");
    card.disclosureContext = relatedGroupDisplayName(members);
    card.disclosureIdentifier = QStringLiteral("requirement-group-evidence-") + groupID;
    // Both lists grow by one entry per pass, so members[i] and memberCards[i] describe the same
    // item.
    for (const Json& member : members) {
        const RequirementStudentPresentation presentation(assessmentMetadataSourcePanel(member, attributes),
                                                          referenceDate, timezone);
        RelatedGroupMemberEvidence evidence;
        evidence.title = presentation.title();
        evidence.headline = presentation.displayHeadline();
        for (const TextRecord& row : presentation.datedSourceRows())
            evidence.datedSourceRows << unconvertedTimeZoneQuoteText(row);
        for (const TextRecord& row : presentation.fieldEvidenceRows())
            evidence.fieldRows.push_back(fieldRow(row, presentation));
        card.members.push_back(std::move(evidence));
        // QHash::value yields an empty list for an id without an entry, so the card is still
        // built, just without source contexts.
        card.memberCards.push_back({relatedGroupMemberStartsExpanded(member, previewID),
                                    candidateCardRows(presentation, sourceContexts.value(knownOrEmpty(member, "id")))});
    }
    return card;
}

} // namespace fw
