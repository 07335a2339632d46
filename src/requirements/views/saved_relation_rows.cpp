/*
 * Converts a saved relation layout into lanes of cards with plain texts, links and evidence rows.
 * savedRelationLanes drives the work: it sorts group records into two lanes and builds each card
 * from the group's members, options, grading aspects and source panels through the smaller
 * functions. Member fields are read from two forms of the record, the raw one for names, ids,
 * periods and evidence, and one extended with the assessment metadata panel for the presentation.
 * The reference date, time zone, attributes and source contexts are handed down unchanged, so the
 * blocks of a card rest on the same inputs.
 */
#include "saved_relation_rows.h"

#include "source_links.h"

#include "requirements/documents/display_group_options.h"
#include "requirements/documents/owned_assessment_metadata.h"

namespace fw {

// The label joins the object and its category weight: a value of "20" ends the line in "类别权重：20%".
// The excerpt and the link both come from the first evidence record, so they belong to the same
// source; further records are not shown here.
GradingAspectRows gradingAspectRows(const Json& aspect)
{
    const Json weight = objectValue(aspect, "category_weight");
    const JsonList evidence = recordList(weight, "evidence");
    // The empty object stands in when there is no evidence, which avoids calling front() on an
    // empty list.
    const Json first = evidence.empty() ? Json::object() : evidence.front();
    return {QStringLiteral("评分对象：") + stringValue(aspect, "object_label") + QStringLiteral(" · 类别权重：")
                + stringValue(weight, "value") + QStringLiteral("%"),
            stringValue(first, "excerpt"), officialSourceURL(first)};
}

// Returns exactly two entries, left before right. The entries carry no side label, so their
// position is what tells them apart.
std::vector<AspectNavigationSide> aspectNavigationSides(const Json& edge)
{
    const Json proof = objectValue(edge, "proof");
    std::vector<AspectNavigationSide> sides;
    for (const char* side : {"left", "right"}) {
        // Follows proof, then the side, then name_ref; the excerpt and the link are taken from
        // that one reference.
        const Json reference = objectValue(objectValue(proof, side), "name_ref");
        sides.push_back({stringValue(reference, "excerpt"), officialSourceURL(reference)});
    }
    return sides;
}

std::optional<std::vector<std::vector<AspectNavigationSide>>> savedRelationNavigation(const Json& layout)
{
    const JsonList edges = recordList(layout, "source_aspect_navigation_relations");
    // No edges gives nullopt rather than an empty list, so a caller can test the optional to
    // decide whether to show navigation at all.
    if (edges.empty())
        return std::nullopt;
    std::vector<std::vector<AspectNavigationSide>> sides;
    for (const Json& edge : edges)
        sides.push_back(aspectNavigationSides(edge));
    return sides;
}

// Flattens the members of all options into one list, in option order and then member order. Two
// options with two members each give four rows, and the rows do not record which option they came
// from.
std::vector<ConditionalOptionMember> conditionalOptionMembers(const JsonList& options, const QDateTime& referenceDate,
                                                              const QTimeZone& timezone, const JsonList& attributes,
                                                              const QHash<QString, std::vector<TextRecord>>& sourceContexts)
{
    std::vector<ConditionalOptionMember> members;
    for (const Json& option : options) {
        for (const Json& member : recordList(option, "members")) {
            // The raw id serves as the key twice, for the row's identity and for the lookup of its
            // source contexts.
            const QString id = stringValue(member, "id");
            // The extended copy feeds the presentation and the metadata rows below; the name,
            // periods and evidence are still read from the raw member.
            const Json item = assessmentMetadataSourcePanel(member, attributes);
            const RequirementStudentPresentation presentation(item, referenceDate, timezone);
            ConditionalOptionMember row;
            row.identity = QStringLiteral("conditional-option-") + id;
            row.label = stringValue(member, "name");
            row.actionLine = QStringLiteral("选项行动：") + presentation.title();
            for (const Json& period : recordList(member, "source_period_candidates"))
                row.periodRows << dateRoleLabel(period) + QStringLiteral("：") + stringValue(period, "raw_quote");
            row.metadataAttributes = recordList(item, "assessment_metadata_source_panel");
            for (const Json& evidence : recordList(member, "evidence"))
                row.evidence.push_back(sourceExcerptRow(evidence, SourceExcerptVariant::Option));
            for (const TextRecord& context : sourceContexts.value(id))
                row.ownedContexts.push_back(ownedSourceContextRow(context, presentation));
            members.push_back(std::move(row));
        }
    }
    return members;
}

// Accepts two kinds of record: an entry of a group's source_panels, or a whole group whose role is
// an unresolved source event. Both supply their members under the same key, so the code after the
// title and note is shared.
SourceAspectPanel sourceAspectPanel(const Json& panel, const QDateTime& referenceDate, const QTimeZone& timezone,
                                    const std::optional<QString>& previewID, const JsonList& attributes,
                                    const QHash<QString, std::vector<TextRecord>>& sourceContexts)
{
    SourceAspectPanel view;
    // The role changes the title and the note and nothing else; any other role, or none, gets the
    // wording for a related object.
    if (stringValue(panel, "display_role") == QLatin1String("UNRESOLVED_SOURCE_EVENT")) {
        view.title = QStringLiteral("来源事件 · 作业关联待核对");
        view.note = QStringLiteral("是否对应作业或个人任务尚未证实；来源事件和原字段仍保留。");
    } else {
        view.title = QStringLiteral("相关对象说明与评分来源");
        view.note = QStringLiteral("来源与上方对象直接关联；以下字段归各自原文，不是另一个待办任务。个人适用情况仍待核对。");
    }
    for (const Json& aspect : recordList(panel, "source_object_grading_aspects"))
        view.gradingAspects.push_back(gradingAspectRows(aspect));
    // Each anchor relation becomes one pair of sides, built the same way as the navigation of the
    // whole layout.
    for (const Json& edge : recordList(panel, "anchor_relations"))
        view.navigation.push_back(aspectNavigationSides(edge));
    const JsonList members = recordList(panel, "members");
    view.disclosureTitle = QStringLiteral("查看这 %1 份来源的字段与条件").arg(members.size());
    // The context and the identifier are both taken from the first member, so reordering members
    // changes them. A panel without members gets a general text and the "unkeyed" suffix instead.
    view.disclosureContext = members.empty() ? QStringLiteral("来源说明") : stringValue(members.front(), "name");
    view.disclosureIdentifier = QStringLiteral("source-aspect-evidence-")
                                + (members.empty() ? QStringLiteral("unkeyed") : stringValue(members.front(), "id"));
    for (const Json& member : members) {
        const QString id = stringValue(member, "id");
        // The flag accumulates over the loop. With members a, b and c and a preview id of b, it
        // turns true at b and stays true at c; plain assignment would lose it. Without a preview
        // id it remains false.
        view.initiallyExpanded = view.initiallyExpanded || (previewID && *previewID == id);
        const Json item = assessmentMetadataSourcePanel(member, attributes);
        // The dated rows, field rows and owned contexts of this member all use this one
        // presentation, so they are worded from the same date and zone.
        const RequirementStudentPresentation presentation(item, referenceDate, timezone);
        SourceAspectPanelMember block;
        block.identity = QStringLiteral("source-panel-") + id;
        block.name = stringValue(member, "name");
        block.metadataAttributes = recordList(item, "assessment_metadata_source_panel");
        block.scopeNote = QStringLiteral("适用范围与例外请按原文核对；个人适用情况 UNKNOWN。");
        for (const Json& period : recordList(member, "source_period_candidates"))
            block.periodRows << QStringLiteral("这份来源的") + dateRoleLabel(period) + QStringLiteral("：")
                                    + stringValue(period, "raw_quote");
        for (const TextRecord& row : presentation.datedSourceRows())
            block.datedSourceRows << labeledQuoteText(row, QStringLiteral("（按原文显示，未转换时区）"));
        for (const TextRecord& row : presentation.fieldEvidenceRows())
            block.fieldRows.push_back(fieldRow(row, presentation));
        for (const Json& evidence : recordList(member, "evidence"))
            block.evidence.push_back(sourceExcerptRow(evidence, SourceExcerptVariant::Panel));
        for (const TextRecord& context : sourceContexts.value(id))
            block.ownedContexts.push_back(ownedSourceContextRow(context, presentation));
        view.members.push_back(std::move(block));
    }
    return view;
}

// The primary lane has a fixed heading. Any other lane name gets one of two review headings,
// depending on whether a course rule background group is present.
QString savedRelationLaneHeading(const QString& lane, const JsonList& groups)
{
    if (lane == QLatin1String("PRIMARY"))
        return QStringLiteral("课程补充说明");
    // The scan covers all groups passed in, without looking at their lane. savedRelationLanes
    // passes the groups of the entire layout, so a background group in the primary lane also
    // selects the rule heading for the review lane.
    const bool background = std::any_of(groups.begin(), groups.end(), [](const Json& group) {
        return stringValue(group, "display_role") == QLatin1String("COURSE_RULE_BACKGROUND");
    });
    return background ? QStringLiteral("课程共同规则与来源复核 · 原文全部保留")
                      : QStringLiteral("课程范围或来源关联待核对 · 原文仍全部保留");
}

namespace {

// Without a preview id the card starts collapsed, whether or not the member has an id. This
// differs from relatedGroupMemberStartsExpanded, where an absent id matches an absent preview id.
RelatedGroupMemberCard memberCard(const Json& member, const QDateTime& referenceDate, const QTimeZone& timezone,
                                  const std::optional<QString>& previewID, const JsonList& attributes,
                                  const QHash<QString, std::vector<TextRecord>>& sourceContexts)
{
    const QString id = stringValue(member, "id");
    const RequirementStudentPresentation presentation(assessmentMetadataSourcePanel(member, attributes), referenceDate,
                                                      timezone);
    return {previewID && *previewID == id, candidateCardRows(presentation, sourceContexts.value(id))};
}

} // namespace

std::vector<SavedRelationLane> savedRelationLanes(const Json& layout, const QDateTime& referenceDate,
                                                  const QTimeZone& timezone, const std::optional<QString>& previewID,
                                                  const JsonList& attributes,
                                                  const QHash<QString, std::vector<TextRecord>>& sourceContexts)
{
    const JsonList groups = displayGroupRecords(layout);
    std::vector<SavedRelationLane> lanes;
    // Both lanes are returned in this order even if one has no cards, so a caller that wants to
    // hide an empty lane has to check its cards.
    for (const QString& lane : {QStringLiteral("PRIMARY"), QStringLiteral("SOURCE_CONTEXT_REVIEW")}) {
        SavedRelationLane section{lane, savedRelationLaneHeading(lane, groups), {}};
        for (const Json& group : rowsMatching(groups, "lane", lane)) {
            // An unresolved source event is shown as its source panel alone,
            // whatever its members, and carries no view identity.
            if (stringValue(group, "display_role") == QLatin1String("UNRESOLVED_SOURCE_EVENT")) {
                SavedRelationGroupCard card;
                card.sourceEvent = true;
                // The group itself is passed as the panel here, whereas ordinary groups pass the
                // entries of their source_panels.
                card.sourcePanels.push_back(
                    sourceAspectPanel(group, referenceDate, timezone, previewID, attributes, sourceContexts));
                section.cards.push_back(std::move(card));
                continue;
            }
            const JsonList members = recordList(group, "members");
            // A group without members produces no card, not even for its source panels. The check
            // also protects the front() call below.
            if (members.empty())
                continue;
            SavedRelationGroupCard card;
            const Json& first = members.front();
            // The identity comes from the first member, not from the group, so a different member
            // order gives the card another identity.
            card.identity = QStringLiteral("candidate-") + stringValue(first, "id");
            card.multiMember = members.size() >= 2;
            if (card.multiMember) {
                // With three members the heading is the first member's name followed by " · 3
                // 份关联来源".
                card.heading = stringValue(first, "name") + QStringLiteral(" · %1 份关联来源").arg(members.size());
                card.warnings = stringArrayValue(group, "display_warnings").value_or(QStringList());
                for (const Json& aspect : recordList(group, "source_object_grading_aspects"))
                    card.gradingAspects.push_back(gradingAspectRows(aspect));
                for (const Json& member : members) {
                    const RequirementStudentPresentation presentation(assessmentMetadataSourcePanel(member, attributes),
                                                                      referenceDate, timezone);
                    // Starts with the title and headline; the two empty lists are filled by the
                    // loops that follow.
                    SavedRelationMemberSummary summary{presentation.title(), presentation.displayHeadline(), {}, {}};
                    for (const TextRecord& row : presentation.datedSourceRows())
                        summary.datedSourceRows << labeledQuoteText(row, QStringLiteral("（未转换时区）"));
                    for (const TextRecord& row : presentation.fieldEvidenceRows())
                        summary.fieldRows.push_back(fieldRow(row, presentation));
                    card.summaries.push_back(std::move(summary));
                }
                card.disclosureTitle = QStringLiteral("查看每份原文、适用条件与依据");
                card.disclosureContext = stringValue(first, "name");
                card.disclosureIdentifier = QStringLiteral("saved-relation-member-disclosure-") + stringValue(first, "id");
                // The preview id is tested before any_of runs, so the lambda can dereference it.
                // One matching member opens the disclosure for the whole group.
                card.disclosureExpanded = previewID && std::any_of(members.begin(), members.end(), [&](const Json& m) {
                                              return stringValue(m, "id") == *previewID;
                                          });
            } else if (stringValue(group, "display_role") == QLatin1String("COURSE_RULE_BACKGROUND")) {
                // Reached for a single-member group alone; a course rule background group with two
                // or more members shows its heading and warnings instead of this note.
                card.courseRuleNote = QStringLiteral("课程共同规则 · 不是额外的单次待办");
                card.courseRuleDetail =
                    QStringLiteral("各项要求分别保留；实际提交项目、截止时间与个人状态仍按各自来源核对。");
            }
            // Conditional options are read for single-member groups; a card with several members
            // leaves the list empty.
            if (!card.multiMember)
                card.options = conditionalOptionMembers(recordList(group, "conditional_source_options"), referenceDate,
                                                        timezone, attributes, sourceContexts);
            // Runs for single and multiple members alike, so in a multi-member card each member
            // has both a summary and a full card, in the same order.
            for (const Json& member : members)
                card.memberCards.push_back(
                    memberCard(member, referenceDate, timezone, previewID, attributes, sourceContexts));
            for (const Json& panel : recordList(group, "source_panels"))
                card.sourcePanels.push_back(
                    sourceAspectPanel(panel, referenceDate, timezone, previewID, attributes, sourceContexts));
            section.cards.push_back(std::move(card));
        }
        lanes.push_back(std::move(section));
    }
    return lanes;
}

} // namespace fw
