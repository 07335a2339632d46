#include "course_rule_sections.h"

#include "core/bilingual_text.h"
#include "session_labels.h"
#include "tool_purpose.h"

#include <array>

namespace fw {
namespace {

constexpr std::array<std::string_view, 7> specialRuleKeys{
    "drop_rules",          "replacement_rules",    "bonus_rules",           "late_policy",
    "attendance_policy",   "participation_policy", "important_course_policies",
};

// The "grading_structure" sub-document, an empty one when absent.
Json gradingStructureOf(const Json& course)
{
    return objectValue(course, "grading_structure");
}

QString decimal(qsizetype count)
{
    return QString::number(count);
}

} // namespace

JsonList applicableItems(std::string_view key, const Json& document)
{
    JsonList kept;
    for (const Json& record : dictionaryArrayValue(document, key)) {
        if (stringValue(record, "applicability") == u"applicable" && stringValue(record, "confidence") != u"low")
            kept.push_back(record);
    }
    return kept;
}

RequirementRowTexts requirementRow(const Json& record)
{
    RequirementRowTexts row;
    row.text = stringValue(record, "requirement_text");
    if (row.text.isEmpty())
        row.text = stringValue(record, "rule_text");
    const QString type = stringValue(record, "meeting_type");
    if (isKnownMeetingType(type))
        row.meetingLabel = meetingTypeLabel(type);
    if (strictBoolValue(record, "needs_user_confirmation"))
        row.reviewNote = bilingualText(QStringLiteral("需确认 · 未用于自动决策"),
                                       QStringLiteral("Needs review · excluded from automatic decisions"));
    row.source = sourceReferenceLink(record);
    return row;
}

ExamDefinitionRow examDefinitionRow(const Json& exam)
{
    ExamDefinitionRow row;
    row.name = stringValue(exam, "name");
    if (const auto weight = percentTextOf(exam, "category_weight"))
        row.categoryWeight = bilingualText(QStringLiteral("类别总占比："), QStringLiteral("Total category weight: ")) + *weight;
    if (const auto weight = percentTextOf(exam, "individual_weight"))
        row.individualWeight
            = bilingualText(QStringLiteral("原文明示每次占比："), QStringLiteral("Explicit per-item weight: ")) + *weight;
    const QString scope = stringValue(exam, "exam_scope_text");
    if (!scope.isEmpty()) {
        row.scope = bilingualText(QStringLiteral("考试范围\n"), QStringLiteral("Assessment scope\n")) + scope;
        row.scopeTone = Tone::Primary;
        row.scopeSelectable = true;
    } else if (strictBoolValue(exam, "scope_not_yet_announced")) {
        row.scope = bilingualText(QStringLiteral("考试范围：大纲说明稍后公布"),
                                  QStringLiteral("Assessment scope: syllabus says it will be announced later"));
        row.scopeTone = Tone::Secondary;
    } else {
        row.scope = bilingualText(QStringLiteral("考试范围：未找到明确说明"),
                                  QStringLiteral("Assessment scope: no explicit statement found"));
        row.scopeTone = Tone::Secondary;
    }
    row.source = sourceReferenceLink(exam);
    return row;
}

ExternalPlatformRow externalPlatformRow(const Json& platform)
{
    const ExternalToolDisplay display = inferToolPurpose(platform);
    ExternalPlatformRow row;
    row.title = display.platformName;
    if (display.displayCategory)
        row.title += QStringLiteral(" · ") + englishSessionLabel(*display.displayCategory);
    row.requirement = strictBoolValue(platform, "required")
        ? bilingualText(QStringLiteral("课程要求使用"), QStringLiteral("Required by the course"))
        : bilingualText(QStringLiteral("课程提及，是否必需待确认"),
                        QStringLiteral("Mentioned by the course; requirement unverified"));
    row.purposeLabel = bilingualText(QStringLiteral("用途与来源"), QStringLiteral("Purpose and source"));
    row.purpose = stringValue(platform, "purpose");
    row.source = sourceReferenceLink(platform);
    return row;
}

CourseRuleSections courseRuleSections(const Json& course)
{
    CourseRuleSections sections;

    const JsonList requirements = applicableItems("class_requirements", course);
    if (!requirements.empty()) {
        const qsizetype count = static_cast<qsizetype>(requirements.size());
        RequirementsSection section;
        section.title = bilingualText(QStringLiteral("课程要求 · ") + decimal(count) + QStringLiteral(" 条"),
                                      QStringLiteral("Course requirements · ") + decimal(count));
        for (qsizetype index = 0; index < count; ++index) {
            if (index < 2)
                section.rows.append(requirementRow(requirements[index]));
            else
                section.remainingRows.append(requirementRow(requirements[index]));
        }
        if (count >= 3)
            section.remainingLabel
                = bilingualText(QStringLiteral("查看其余 ") + decimal(count - 2) + QStringLiteral(" 条要求"),
                                QStringLiteral("View the remaining ") + decimal(count - 2) + QStringLiteral(" requirements"));
        sections.requirements = section;
    }

    sections.specialRules.label
        = bilingualText(QStringLiteral("特殊评分与课程规则"), QStringLiteral("Special grading and course rules"));
    for (const std::string_view key : specialRuleKeys) {
        for (const Json& record : applicableItems(key, course))
            sections.specialRules.rows.append(requirementRow(record));
    }

    const JsonList exams = applicableItems("exam_definitions", course);
    if (!exams.empty()) {
        AssessmentRulesSection section;
        section.label = bilingualText(QStringLiteral("大纲中的考试规则与范围"), QStringLiteral("Syllabus assessment rules and scope"));
        for (const Json& exam : exams)
            section.rows.append(examDefinitionRow(exam));
        section.note = bilingualText(
            QStringLiteral("类别总占比不代表每场考试的占比；仅在身份明确对应后补入具体考试。"),
            QStringLiteral("Category weight is not the weight of each assessment. It is attached to specific "
                           "assessments only after identity is verified."));
        sections.assessmentRules = section;
    }

    PlatformsSection platforms;
    for (const Json& platform : applicableItems("required_platforms", course)) {
        if (!strictFalseValue(platform, "required"))
            platforms.rows.append(externalPlatformRow(platform));
    }
    if (!platforms.rows.isEmpty()) {
        platforms.title = bilingualText(QStringLiteral("外部平台"), QStringLiteral("External platforms"));
        sections.platforms = platforms;
    }

    const JsonList groups = dictionaryArrayValue(gradingStructureOf(course), "canvas_assignment_groups");
    if (!groups.empty()) {
        CanvasGroupsSection section;
        section.label = bilingualText(QStringLiteral("Canvas 评分组 · 与大纲权重分开记录"),
                                      QStringLiteral("Canvas grading groups · recorded separately from syllabus weights"));
        section.note = bilingualText(
            QStringLiteral("评分组当前设置不等于大纲中的课程占比，不用于计算成绩。"),
            QStringLiteral("Current group settings are not syllabus course weights and are not used to calculate grades."));
        for (const Json& group : groups)
            section.rows.append(CanvasGroupRow{stringValue(group, "name"), percentTextOf(group, "group_weight")});
        sections.canvasGroups = section;
    }
    return sections;
}

} // namespace fw
