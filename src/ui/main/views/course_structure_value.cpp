#include "course_structure_value.h"

#include "view_values.h"

#include <QVariantList>

namespace fw {
namespace {

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

QVariantMap requirementRowValue(const RequirementRowTexts& row)
{
    return {{QStringLiteral("label"), text(row.meetingLabel)},
            {QStringLiteral("text"), row.text},
            {QStringLiteral("reviewNote"), text(row.reviewNote)},
            {QStringLiteral("source"), sourceLinkValue(row.source)}};
}

QVariantList requirementRowsValue(const QList<RequirementRowTexts>& rows)
{
    QVariantList list;
    for (const RequirementRowTexts& row : rows)
        list.append(requirementRowValue(row));
    return list;
}

QVariantMap rulesValue(const CourseRuleSections& rules)
{
    QVariantMap value;
    if (rules.requirements) {
        value[QStringLiteral("requirements")] =
            QVariantMap{{QStringLiteral("title"), rules.requirements->title},
                        {QStringLiteral("rows"), requirementRowsValue(rules.requirements->rows)},
                        {QStringLiteral("remainingLabel"), text(rules.requirements->remainingLabel)},
                        {QStringLiteral("remainingRows"), requirementRowsValue(rules.requirements->remainingRows)}};
    }
    value[QStringLiteral("specialRules")] =
        QVariantMap{{QStringLiteral("label"), rules.specialRules.label},
                    {QStringLiteral("rows"), requirementRowsValue(rules.specialRules.rows)}};
    if (rules.assessmentRules) {
        QVariantList rows;
        for (const ExamDefinitionRow& exam : rules.assessmentRules->rows) {
            rows.append(QVariantMap{{QStringLiteral("name"), exam.name},
                                    {QStringLiteral("categoryWeight"), text(exam.categoryWeight)},
                                    {QStringLiteral("individualWeight"), text(exam.individualWeight)},
                                    {QStringLiteral("scope"), exam.scope},
                                    {QStringLiteral("scopeTone"), toneName(exam.scopeTone)},
                                    {QStringLiteral("scopeSelectable"), exam.scopeSelectable},
                                    {QStringLiteral("source"), sourceLinkValue(exam.source)}});
        }
        value[QStringLiteral("assessmentRules")] =
            QVariantMap{{QStringLiteral("label"), rules.assessmentRules->label},
                        {QStringLiteral("rows"), rows},
                        {QStringLiteral("note"), rules.assessmentRules->note}};
    }
    if (rules.platforms) {
        QVariantList rows;
        for (const ExternalPlatformRow& platform : rules.platforms->rows) {
            rows.append(QVariantMap{{QStringLiteral("title"), platform.title},
                                    {QStringLiteral("requirement"), platform.requirement},
                                    {QStringLiteral("purposeLabel"), platform.purposeLabel},
                                    {QStringLiteral("purpose"), platform.purpose},
                                    {QStringLiteral("source"), sourceLinkValue(platform.source)}});
        }
        value[QStringLiteral("platforms")] =
            QVariantMap{{QStringLiteral("title"), rules.platforms->title}, {QStringLiteral("rows"), rows}};
    }
    if (rules.canvasGroups) {
        QVariantList rows;
        for (const CanvasGroupRow& group : rules.canvasGroups->rows) {
            rows.append(
                QVariantMap{{QStringLiteral("name"), group.name}, {QStringLiteral("weight"), text(group.weight)}});
        }
        value[QStringLiteral("canvasGroups")] = QVariantMap{{QStringLiteral("label"), rules.canvasGroups->label},
                                                            {QStringLiteral("note"), rules.canvasGroups->note},
                                                            {QStringLiteral("rows"), rows}};
    }
    return value;
}

QVariantMap syllabusValue(const SyllabusBlock& block)
{
    QVariantList links;
    for (const SourceLinkText& link : block.sourceLinks)
        links.append(sourceLinkValue(link));
    QVariantList components;
    for (const GradingComponentRow& row : block.components) {
        components.append(QVariantMap{{QStringLiteral("name"), row.name},
                                      {QStringLiteral("weight"), text(row.weight)},
                                      {QStringLiteral("reviewBadge"), text(row.reviewBadge)},
                                      {QStringLiteral("evidenceLabel"), row.evidenceLabel},
                                      {QStringLiteral("sourceText"), row.sourceText},
                                      {QStringLiteral("source"), sourceLinkValue(row.source)}});
    }
    return {{QStringLiteral("sourceLinks"), links},
            {QStringLiteral("staleNote"), text(block.staleNote)},
            {QStringLiteral("gradingTitle"), block.gradingTitle},
            {QStringLiteral("components"), components},
            {QStringLiteral("noComponentNote"), text(block.noComponentNote)},
            {QStringLiteral("bonusNote"), text(block.bonusNote)},
            {QStringLiteral("rules"), rulesValue(block.rules)}};
}

} // namespace

QVariantMap sourceLinkValue(const std::optional<SourceLinkText>& link)
{
    if (!link)
        return {};
    return {{QStringLiteral("label"), link->label}, {QStringLiteral("url"), link->url.toString()}};
}

QVariantMap courseStructureValue(const CourseStructureTexts& texts)
{
    QVariantMap value{{QStringLiteral("title"), texts.title},
                      {QStringLiteral("badge"), texts.badge.text},
                      {QStringLiteral("badgeTone"), toneName(texts.badge.tone)},
                      {QStringLiteral("noSyllabusNote"), text(texts.noSyllabusNote)},
                      {QStringLiteral("hasSyllabus"), texts.syllabus.has_value()},
                      {QStringLiteral("syllabus"), texts.syllabus ? syllabusValue(*texts.syllabus) : QVariantMap()},
                      {QStringLiteral("discoveryNote"), text(texts.discoveryNote)},
                      {QStringLiteral("footer"), texts.footer}};
    if (texts.needsReview) {
        QVariantList rows;
        for (const UnresolvedItemRow& row : texts.needsReview->rows) {
            rows.append(QVariantMap{{QStringLiteral("message"), row.message},
                                    {QStringLiteral("sourceText"), text(row.sourceText)},
                                    {QStringLiteral("source"), sourceLinkValue(row.source)}});
        }
        value[QStringLiteral("needsReview")] =
            QVariantMap{{QStringLiteral("label"), texts.needsReview->label}, {QStringLiteral("rows"), rows}};
    }
    if (texts.associations) {
        value[QStringLiteral("associations")] =
            QVariantMap{{QStringLiteral("label"), texts.associations->label},
                        {QStringLiteral("explanation"), texts.associations->explanation},
                        {QStringLiteral("titles"), texts.associations->titles}};
    }
    return value;
}

} // namespace fw
