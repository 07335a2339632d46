/*
 * Turns attribute records into styled lines of text for the assessment panel. The panel function
 * picks one heading for the whole set and calls the row builder for each attribute, in input
 * order. The row builder takes its title and notes from the small wording functions, which mostly
 * branch on the attribute's kind, and sorts the lines into a leading and a trailing part around
 * the optional context excerpts. Nothing is stored between calls, and uncertainty is written out
 * as text, not dropped.
 */
#include "assessment_metadata_rows.h"

#include "quoted_source_rows.h"
#include "source_links.h"

namespace fw {

namespace {

// Each role has two wordings, one for a course's own rule and one for a shared rule. GROUP_WEIGHT,
// for example, gives "课程类别权重原文（不是单项权重）" when courseRule is true and "类别权重原文（不是单项权重）" when it is
// false. A role outside the table falls through to a general title, so a new role still shows its
// quote under a heading.
QString roleTitle(const QString& role, bool courseRule)
{
    struct Row {
        const char* role;
        const char* courseRule;
        const char* sharedRule;
    };
    static const Row rows[] = {
        {"REQUIREMENT", "课程来源中的要求原文", "共同要求原文"},
        {"SCORING_RULE", "课程来源中的评分规则原文", "共同评分规则原文"},
        {"GROUP_WEIGHT", "课程类别权重原文（不是单项权重）", "类别权重原文（不是单项权重）"},
        {"ITEM_WEIGHT", "来源中明确的单项权重原文（本项关联待核对）", "明确单项权重原文"},
        {"CONDITION", "课程规则的条件或例外原文", "共同规则的条件或例外原文"},
        {"PLATFORM", "课程来源中的平台说明原文", "共同平台说明原文"},
        {"CONTEXT", "课程来源的背景原文", "共同规则上下文原文"},
    };
    for (const Row& row : rows)
        if (role == QLatin1String(row.role))
            return QString::fromUtf8(courseRule ? row.courseRule : row.sharedRule);
    return courseRule ? QStringLiteral("课程来源背景原文") : QStringLiteral("共同规则原文");
}

MetadataLine line(QString text, MetadataTone tone, int size, bool selectable = false)
{
    // The values follow the field order of MetadataLine: the first flag is strong, the second
    // selectable. Swapping the two would still compile. Callers that need a strong line or a link
    // set those fields afterwards.
    return MetadataLine{std::move(text), tone, size, false, selectable, std::nullopt};
}

} // namespace

QString assessmentAttributeTitle(const Json& attribute)
{
    // This flag is tested before the kind, so it decides the title whatever kind the attribute
    // has.
    if (strictBoolValue(attribute, "source_body_evidence"))
        return QStringLiteral("本项来源正文");
    const QString kind = stringValue(attribute, "kind");
    if (kind == QLatin1String("SEMANTIC_SOURCE_POSITION_CONTEXT"))
        return QStringLiteral("来源清单位置（提交实例未核实）");
    if (kind == QLatin1String("SEMANTIC_REJECTED_CONTEXT"))
        return QStringLiteral("已排除的背景关联原文（保留来源记录）");
    if (kind == QLatin1String("SEMANTIC_TIME_BOUNDARY_CONFLICT"))
        return QStringLiteral("同一来源对象的不同时间表述（未选定截止）");
    if (kind == QLatin1String("SEMANTIC_COURSE_RULE_CONTEXT"))
        return roleTitle(stringValue(attribute, "role"), true);
    if (kind == QLatin1String("SEMANTIC_SHARED_RULE"))
        return roleTitle(stringValue(attribute, "role"), false);
    if (kind == QLatin1String("SOURCE_REQUIREMENT"))
        return QStringLiteral("官方原文要求（待核对）");
    if (kind == QLatin1String("COLLECTION_RULE"))
        return QStringLiteral("共同规则原文（") + stringValue(objectValue(attribute, "category_evidence"), "excerpt")
               + QStringLiteral("）");
    if (kind == QLatin1String("QUESTION_POINTS"))
        return QStringLiteral("题目与分值（points）");
    // Every kind not handled above ends here and is titled as a scoring rule, so a new kind with
    // another meaning needs its own branch.
    return QStringLiteral("评分规则原文");
}

// The first matching test wins, so the order matters: an added capture that is also a course rule
// of its own gets the capture note, and a course rule context gets the background note even if it
// carries the review contract. The last two notes differ only in the sentence about category
// weights.
QString assessmentRuleScopeNote(const Json& attribute)
{
    if (stringValue(attribute, "source_evidence_scope") == QLatin1String("ADDED_CAPTURE_CONTEXT"))
        return QStringLiteral("新增捕获来源的独立版本，仅作来源上下文；原课程日期表述分别保留，未选定统一截止。个人适用情况、完成状态与未读取范围仍为 UNKNOWN。");
    if (strictBoolValue(attribute, "course_rule_self"))
        return QStringLiteral("课程共同规则原文；不增加独立作业。类别权重不分配到单项，个人适用情况和完成状态 UNKNOWN。");
    if (stringValue(attribute, "kind") == QLatin1String("SEMANTIC_COURSE_RULE_CONTEXT"))
        return QStringLiteral("课程文档背景；本项类别归属、单项权重与适用关系 UNKNOWN。");
    if (stringValue(attribute, "contract") == QLatin1String("saved-direct-source-review-1"))
        return QStringLiteral("来源中的规则适用关系已独立复核；类别权重不分配到单项，个人适用情况和完成状态 UNKNOWN。");
    return QStringLiteral("来源中的规则适用关系已独立复核；个人适用情况和完成状态 UNKNOWN。");
}

QString assessmentAttributeOwnershipNote(const Json& attribute)
{
    // Only the owned state gets the wording that the category is checked; any other state is
    // described as still open.
    return stringValue(attribute, "state") == QLatin1String("OWNED_ASSESSMENT_METADATA")
               ? QStringLiteral("表中类别归属已核对；个人是否需要完成仍待核对（UNKNOWN）。")
               : QStringLiteral("共同规则与具体作业的关联待核对；个人适用情况 UNKNOWN。");
}

// Both the kind and the unresolved flag are required. An absent result means that no line is
// drawn, not that the identity was confirmed.
std::optional<QString> memberIdentityNote(const Json& attribute)
{
    if (stringValue(attribute, "kind") == QLatin1String("SOURCE_REQUIREMENT")
        && strictBoolValue(attribute, "member_identity_unresolved"))
        return QStringLiteral("记录身份待核对：这份要求原文可读取，但名称或对象身份尚无唯一来源证据；暂按独立记录保留。");
    return std::nullopt;
}

// Lines appear in the order they are pushed. The title and the quote come first for every kind,
// then the block for the kind, and the reading time and source link close the trailing part.
MetadataAttributeRows assessmentAttributeRows(const Json& attribute)
{
    MetadataAttributeRows rows;
    const QString kind = stringValue(attribute, "kind");
    const Json source = objectValue(attribute, "source");
    MetadataLine title = line(assessmentAttributeTitle(attribute), MetadataTone::Primary, 12);
    title.strong = true;
    rows.leading.push_back(title);
    rows.leading.push_back(line(stringValue(attribute, "quote"), MetadataTone::Primary, 13, true));
    // For these rule kinds the scope note, the unchecked ranges and the exceptions go into the
    // leading part, directly under the quote they limit.
    if (kind == QLatin1String("SEMANTIC_SHARED_RULE") || kind == QLatin1String("SEMANTIC_COURSE_RULE_CONTEXT")) {
        rows.leading.push_back(line(assessmentRuleScopeNote(attribute), MetadataTone::Secondary, 12));
        // Without a list of unknowns the fallback is an empty list, so no line is added.
        for (const QString& unknown : stringArrayValue(attribute, "source_unknowns").value_or(QStringList()))
            rows.leading.push_back(line(QStringLiteral("未核对范围：") + unknown, MetadataTone::Orange, 12, true));
        for (const Json& exception : recordList(attribute, "exceptions")) {
            rows.leading.push_back(line(QStringLiteral("条件或例外原文：") + stringValue(exception, "excerpt"),
                                        MetadataTone::Orange, 13, true));
            // The exception's text is already pushed at this point, so an exception without an
            // official address keeps its wording and only loses the link.
            if (const auto url = officialSourceURL(exception)) {
                MetadataLine link = line(QStringLiteral("条件或例外来源"), MetadataTone::Primary, 13);
                link.link = url;
                rows.leading.push_back(link);
            }
        }
    }
    if (kind == QLatin1String("SOURCE_REQUIREMENT")) {
        if (const auto note = memberIdentityNote(attribute))
            rows.leading.push_back(line(*note, MetadataTone::Orange, 12, true));
        rows.leading.push_back(line(QStringLiteral("请展开原文核对条件、可选项与替代方案；是否适用于你仍需确认。"),
                                    MetadataTone::Orange, 12));
        QStringList excerpts;
        for (const Json& context : recordList(attribute, "source_context"))
            excerpts << stringValue(context, "excerpt");
        // Set even when there are no excerpts, so an empty list means a source requirement without
        // context, while an absent value means another kind.
        rows.contextExcerpts = excerpts;
    }
    if (kind == QLatin1String("COLLECTION_RULE")) {
        // Collection rules place their notes in the trailing part, after the quote, unlike the
        // semantic rules above.
        rows.trailing.push_back(line(assessmentAttributeOwnershipNote(attribute), MetadataTone::Secondary, 12));
        const JsonList contexts = recordList(attribute, "source_context");
        // The heading stands only above real context lines; it warns that the category scores
        // below are not the weight of the single item.
        if (!contexts.empty()) {
            MetadataLine heading = line(QStringLiteral("类别评分上下文 · 不是单项权重"), MetadataTone::Primary, 12);
            heading.strong = true;
            rows.trailing.push_back(heading);
        }
        for (const Json& context : contexts) {
            const SourceExcerptRow excerpt = sourceExcerptRow(context, SourceExcerptVariant::SharedRule);
            // The text size comes from the shared excerpt row, so the panel follows whatever that
            // variant prescribes.
            rows.trailing.push_back(line(excerpt.excerpt, MetadataTone::Primary, excerpt.pointSize, true));
            if (excerpt.link) {
                MetadataLine link = line(excerpt.linkTitle, MetadataTone::Primary, 12);
                link.link = excerpt.link;
                rows.trailing.push_back(link);
            }
        }
        for (const Json& exception : recordList(attribute, "exceptions"))
            rows.trailing.push_back(line(QStringLiteral("范围或例外原文：") + stringValue(exception, "excerpt"),
                                         MetadataTone::Orange, 13, true));
    }
    // Tested on the state alone, so the notice can follow an attribute of any kind.
    if (stringValue(attribute, "state") == QLatin1String("DOCUMENT_METADATA_OWNER_UNKNOWN"))
        rows.trailing.push_back(line(QStringLiteral("具体作业归属待核对"), MetadataTone::Orange, 13));
    // Always added, so the label appears even if the source holds no reading time.
    rows.trailing.push_back(line(QStringLiteral("来源读取：") + stringValue(source, "observed_at"),
                                 MetadataTone::Secondary, 11));
    if (const auto url = officialSourceURL(source)) {
        MetadataLine link = line(QStringLiteral("评分说明原文"), MetadataTone::Primary, 13);
        link.link = url;
        rows.trailing.push_back(link);
    }
    return rows;
}

AssessmentMetadataPanel assessmentMetadataPanel(const JsonList& attributes)
{
    AssessmentMetadataPanel panel;
    // The heading stays empty, which tells the panel to draw nothing.
    if (attributes.empty())
        return panel;
    // One requirement or rule among the attributes is enough to change the heading. Three
    // QUESTION_POINTS and one SOURCE_REQUIREMENT give "这份来源的要求与评分说明"; the three alone give
    // "这份来源的评分说明".
    const bool requirements = std::any_of(attributes.begin(), attributes.end(), [](const Json& attribute) {
        const QString kind = stringValue(attribute, "kind");
        return kind == QLatin1String("SOURCE_REQUIREMENT") || kind == QLatin1String("SEMANTIC_SHARED_RULE")
               || kind == QLatin1String("SEMANTIC_COURSE_RULE_CONTEXT");
    });
    panel.heading = requirements ? QStringLiteral("这份来源的要求与评分说明") : QStringLiteral("这份来源的评分说明");
    for (const Json& attribute : attributes)
        panel.attributes.push_back(assessmentAttributeRows(attribute));
    return panel;
}

} // namespace fw
