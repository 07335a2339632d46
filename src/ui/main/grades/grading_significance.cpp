#include "grading_significance.h"

#include "core/bilingual_text.h"
#include "grade_texts.h"

#include <algorithm>
#include <map>

namespace fw {
namespace {

GradeLink linkTo(const Json& document, const QString& title)
{
    const auto url = gradeLinkURL(stringValue(document, "source_url"));
    if (!url)
        return {};
    return {title, url->toString(QUrl::FullyEncoded)};
}

} // namespace

Json gradingSignificanceText(const Json& item)
{
    if (const Json* own = member(item, "grading_significance"); own && own->is_object())
        return *own;
    if (!strictBoolValue(item, "graded") || stringValue(item, "confidence") != u"high" || strictBoolValue(item, "needs_user_confirmation"))
        return Json::object();
    if (const auto weight = doubleValue(item, "exact_course_weight"))
        return Json{{"summary", (QStringLiteral("计分 · 占总评 ") + gradeNumberText(*weight) + u'%').toStdString()}};
    const QString category = stringValue(item, "assessment_category");
    if (const auto weight = doubleValue(item, "category_weight"); weight && !category.isEmpty())
        return Json{{"summary", (QStringLiteral("计分 · ") + category + QStringLiteral(" 组占总评 ") + gradeNumberText(*weight) + u'%')
                                    .toStdString()},
                    {"supporting_lines", Json::array({"本项实际贡献取决于课程评分规则"})}};
    return Json{{"summary", "计分 · 评分结构待确认"}};
}

QStringList gradingSupportingLines(const Json& record)
{
    QStringList lines;
    for (const QString& line : stringArrayValue(record, "supporting_lines").value_or(QStringList()))
        lines.append(englishGradeLabel(line));
    return lines;
}

QStringList excludingSupportingLines(const QStringList& texts, const Json& record)
{
    // Compared with the lines as shown and as written, so a Chinese detail
    // that repeats a supporting line is not shown twice in English either.
    const QStringList supporting = gradingSupportingLines(record)
        + stringArrayValue(record, "supporting_lines").value_or(QStringList());
    QStringList kept;
    for (const QString& text : texts) {
        if (!supporting.contains(text))
            kept.append(text);
    }
    return kept;
}

GradingSignificanceValue gradingSignificanceValue(const Json& item, bool detail)
{
    const Json record = gradingSignificanceText(item);
    const QString summary = stringValue(record, "summary");
    GradingSignificanceValue value;
    value.summary = summary.isEmpty() ? bilingualText(u"计分情况待确认", u"Grading unverified") : englishGradeLabel(summary);
    value.supportingLines = gradingSupportingLines(record);
    if (!detail)
        return value;
    if (const auto points = doubleValue(record, "points_possible"))
        value.points = bilingualText(u"本项满分：%1 分", u"Possible points for this item: %1").arg(gradeNumberText(*points));
    value.details = excludingSupportingLines(stringArrayValue(record, "details").value_or(QStringList()), record);

    // Sorted by key (std::map orders the UTF-8 bytes, which is code point order).
    const Json* entries = member(record, "provenance");
    if (entries && entries->is_object()
        && std::all_of(entries->begin(), entries->end(), [](const Json& entry) { return entry.is_object(); })) {
        for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
            const QString title = stringValue(entry.value(), "source_title");
            value.provenance.append(GradingEvidenceValue{
                stringValue(entry.value(), "evidence"),
                linkTo(entry.value(), title.isEmpty() ? bilingualText(u"查看评分依据", u"View grading evidence") : title)});
        }
    }
    for (const Json& entry : dictionaryArrayValue(record, "mapping_evidence"))
        value.matching.append(GradingMatchValue{stringValue(entry, "label"),
                                                linkTo(entry, bilingualText(u"查看匹配依据", u"View matching evidence"))});
    const bool unresolved = stringValue(record, "mapping_state") == u"GRADING_MAPPING_UNRESOLVED";
    if (unresolved)
        value.unresolvedNote =
            bilingualText(u"已读取课程评分结构，目前缺少足够证据将本项可靠归类。",
                u"The grading structure was read, but evidence is insufficient to classify this item reliably.");
    // The disclosure is offered only over something to show: a title that
    // opens onto nothing tells the student evidence exists when none does.
    if (!value.details.isEmpty() || !value.provenance.isEmpty() || !value.matching.isEmpty() || unresolved)
        value.evidenceTitle = bilingualText(u"查看评分依据", u"View grading evidence");
    value.helpButton = bilingualText(u"计分信息怎么看？", u"How do I read grading information?");
    return value;
}

TaskGradingValue taskGradingValue(const Json& task, bool detail)
{
    QString score;
    const QString status = stringValue(task, "grade_status");
    const auto earned = doubleValue(task, "score");
    const auto possible = doubleValue(task, "points_possible");
    if ((status == u"graded" || status == u"graded_zero") && earned && possible)
        score = gradeNumberText(*earned) + QStringLiteral(" / ") + gradeNumberText(*possible);
    return {score, gradingSignificanceValue(task, detail)};
}

} // namespace fw
