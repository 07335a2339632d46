/*
 * Turns the worded course structure texts into the plain values the view binds to, replacing each
 * missing optional with an empty text, an empty list or a false flag. courseStructureValue is the
 * way in: it fills the top and bottom of the panel itself and hands a syllabus, when there is one,
 * to syllabusValue, which hands its rules on to rulesValue. The helpers for optional texts and
 * source links serve all of these levels. Nothing is kept between calls.
 */
#include "course_structure_value.h"

#include "view_values.h"

namespace fw {
namespace {

// A missing text and an empty one both come out as "", so past this point the difference is gone
// and the view can only test for emptiness.
QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

QList<CourseRequirementRow> requirementRowsValue(const QList<RequirementRowTexts>& rows)
{
    QList<CourseRequirementRow> list;
    // The braces fill each row by position: label, text, review note, source. The first three are
    // all QString, so reordering those fields in the header would still compile and mix the texts
    // up.
    for (const RequirementRowTexts& row : rows)
        list.append(CourseRequirementRow{text(row.meetingLabel), row.text, text(row.reviewNote), sourceLinkValue(row.source)});
    return list;
}

// Absence is told in two ways: requirements and platforms have a shown flag that stays false,
// while assessment rules and canvas groups just keep an empty label, note and row list.
CourseRules rulesValue(const CourseRuleSections& rules)
{
    CourseRules value;
    if (rules.requirements) {
        value.requirements = CourseRequirements{.shown = true,
                                                .title = rules.requirements->title,
                                                .rows = requirementRowsValue(rules.requirements->rows),
                                                .remainingLabel = text(rules.requirements->remainingLabel),
                                                .remainingRows = requirementRowsValue(rules.requirements->remainingRows)};
    }
    // Not optional in the texts, so it is copied without a check; its label is passed on even when
    // it has no rows.
    value.specialRules = CourseRuleGroup{rules.specialRules.label, requirementRowsValue(rules.specialRules.rows)};
    if (rules.assessmentRules) {
        value.assessmentRules.label = rules.assessmentRules->label;
        value.assessmentRules.note = rules.assessmentRules->note;
        for (const ExamDefinitionRow& exam : rules.assessmentRules->rows) {
            value.assessmentRules.rows.append(CourseExamRule{.name = exam.name,
                                                             .categoryWeight = text(exam.categoryWeight),
                                                             .individualWeight = text(exam.individualWeight),
                                                             .scope = exam.scope,
                                                             .scopeTone = toneName(exam.scopeTone),
                                                             .scopeSelectable = exam.scopeSelectable,
                                                             .source = sourceLinkValue(exam.source)});
        }
    }
    if (rules.platforms) {
        value.platforms.shown = true;
        value.platforms.title = rules.platforms->title;
        for (const ExternalPlatformRow& platform : rules.platforms->rows) {
            value.platforms.rows.append(CoursePlatformRow{platform.title, platform.requirement, platform.purposeLabel,
                                                          platform.purpose, sourceLinkValue(platform.source)});
        }
    }
    if (rules.canvasGroups) {
        value.canvasGroups.label = rules.canvasGroups->label;
        value.canvasGroups.note = rules.canvasGroups->note;
        // A group without a weight keeps its row: a name "Homework" with no weight becomes
        // {"Homework", ""}, not a zero weight.
        for (const CanvasGroupRow& group : rules.canvasGroups->rows)
            value.canvasGroups.rows.append(CourseCanvasGroup{group.name, text(group.weight)});
    }
    return value;
}

CourseSyllabus syllabusValue(const SyllabusBlock& block)
{
    CourseSyllabus value;
    // Each link is wrapped in an optional for the call, so the list gets one entry per link and no
    // empty placeholders.
    for (const SourceLinkText& link : block.sourceLinks)
        value.sourceLinks.append(sourceLinkValue(link));
    for (const GradingComponentRow& row : block.components) {
        value.components.append(CourseGradingComponent{.name = row.name,
                                                       .weight = text(row.weight),
                                                       .reviewBadge = text(row.reviewBadge),
                                                       .evidenceLabel = row.evidenceLabel,
                                                       .sourceText = row.sourceText,
                                                       .source = sourceLinkValue(row.source)});
    }
    value.staleNote = text(block.staleNote);
    value.gradingTitle = block.gradingTitle;
    value.noComponentNote = text(block.noComponentNote);
    value.bonusNote = text(block.bonusNote);
    value.rules = rulesValue(block.rules);
    return value;
}

} // namespace

CourseSourceLink sourceLinkValue(const std::optional<SourceLinkText>& link)
{
    // Lets callers pass a record's optional source straight on; without one the label and url are
    // both "".
    if (!link)
        return {};
    return {link->label, link->url.toString()};
}

CourseStructureValue courseStructureValue(const CourseStructureTexts& texts)
{
    // Starts from the header's defaults, which is what a skipped branch below leaves in place.
    CourseStructureValue value;
    value.title = texts.title;
    value.badge = texts.badge.text;
    value.badgeTone = toneName(texts.badge.tone);
    value.noSyllabusNote = text(texts.noSyllabusNote);
    // Set apart from the content, because a default syllabus value is there for the view to read
    // even when the course has none.
    value.hasSyllabus = texts.syllabus.has_value();
    if (texts.syllabus)
        value.syllabus = syllabusValue(*texts.syllabus);
    value.discoveryNote = text(texts.discoveryNote);
    value.footer = texts.footer;
    if (texts.needsReview) {
        value.needsReview.label = texts.needsReview->label;
        for (const UnresolvedItemRow& row : texts.needsReview->rows)
            value.needsReview.rows.append(CourseUnresolvedRow{row.message, text(row.sourceText), sourceLinkValue(row.source)});
    }
    if (texts.associations) {
        value.associations = CourseAssociations{texts.associations->label, texts.associations->explanation,
                                                texts.associations->titles};
    }
    return value;
}

} // namespace fw
