/*
 * Turns an item's grading facts into the summary, supporting lines and evidence that the grading
 * views show. gradingSignificanceText first settles on one record, the item's own or a derived
 * one, and gradingSignificanceValue reads its texts from that record, so both kinds take the same
 * path to the view. taskGradingValue puts a score line on top of the result. No state is kept
 * between calls.
 */
#include "grading_significance.h"

#include "core/bilingual_text.h"
#include "grade_texts.h"

#include <algorithm>
#include <map>

namespace fw {
namespace {

// Gives an empty map when gradeLinkURL yields no URL, so an entry keeps its text even if it has
// nothing to open. The URL is written fully percent-encoded.
QVariantMap linkTo(const Json& document, const QString& title)
{
    const auto url = gradeLinkURL(stringValue(document, "source_url"));
    if (!url)
        return {};
    return {{QStringLiteral("title"), title}, {QStringLiteral("url"), url->toString(QUrl::FullyEncoded)}};
}

} // namespace

Json gradingSignificanceText(const Json& item)
{
    // An object supplied with the item wins even when it is empty: nothing is derived then, and
    // the view falls back to its unverified summary.
    if (const Json* own = member(item, "grading_significance"); own && own->is_object())
        return *own;
    // Each of the three conditions must hold before a weight is worded; otherwise the empty record
    // leaves the summary to the caller's fallback.
    if (!strictBoolValue(item, "graded") || stringValue(item, "confidence") != u"high" || strictBoolValue(item, "needs_user_confirmation"))
        return Json::object();
    // The item's own weight is tried before that of its group. With exact_course_weight 5 and
    // category_weight 20, the summary speaks of 5%, not 20%.
    if (const auto weight = doubleValue(item, "exact_course_weight"))
        return Json{{"summary", (QStringLiteral("计分 · 占总评 ") + gradeNumberText(*weight) + u'%').toStdString()}};
    const QString category = stringValue(item, "assessment_category");
    // A group weight needs a group name to be worded, so without one the last summary is used. The
    // weight belongs to the whole group, hence the supporting line that the item's real share
    // depends on the course rules.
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

// Filters by exact string equality and keeps the order of the remaining texts, repeats among them
// included.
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

QVariantMap gradingSignificanceValue(const Json& item, bool detail)
{
    const Json record = gradingSignificanceText(item);
    const QString summary = stringValue(record, "summary");
    // An empty summary stands both for an empty record and for a supplied one that has no summary.
    QVariantMap value{{QStringLiteral("summary"),
                       summary.isEmpty() ? bilingualText(u"计分情况待确认", u"Grading unverified") : englishGradeLabel(summary)},
                      {QStringLiteral("supportingLines"), gradingSupportingLines(record)}};
    // The short form ends here, so the keys set below are absent from it rather than present and
    // empty.
    if (!detail)
        return value;
    if (const auto points = doubleValue(record, "points_possible"))
        value[QStringLiteral("points")] = bilingualText(u"本项满分：%1 分", u"Possible points for this item: %1").arg(gradeNumberText(*points));
    value[QStringLiteral("evidenceTitle")] = bilingualText(u"查看评分依据", u"View grading evidence");
    // Details are passed on as written, without englishGradeLabel, unlike the summary and
    // supporting lines.
    value[QStringLiteral("details")] =
        excludingSupportingLines(stringArrayValue(record, "details").value_or(QStringList()), record);

    // Sorted by key (std::map orders the UTF-8 bytes, which is code point order).
    QVariantList provenance;
    const Json* entries = member(record, "provenance");
    // One entry that is not an object drops the whole provenance list, not just that entry. The
    // keys serve for ordering only and are not shown.
    if (entries && entries->is_object()
        && std::all_of(entries->begin(), entries->end(), [](const Json& entry) { return entry.is_object(); })) {
        for (auto entry = entries->begin(); entry != entries->end(); ++entry) {
            const QString title = stringValue(entry.value(), "source_title");
            provenance.append(QVariantMap{
                {QStringLiteral("evidence"), stringValue(entry.value(), "evidence")},
                {QStringLiteral("link"), linkTo(entry.value(), title.isEmpty() ? bilingualText(u"查看评分依据", u"View grading evidence") : title)}});
        }
    }
    value[QStringLiteral("provenance")] = provenance;
    QVariantList matching;
    for (const Json& entry : dictionaryArrayValue(record, "mapping_evidence"))
        matching.append(QVariantMap{{QStringLiteral("label"), stringValue(entry, "label")},
                                    {QStringLiteral("link"), linkTo(entry, bilingualText(u"查看匹配依据", u"View matching evidence"))}});
    value[QStringLiteral("matching")] = matching;
    if (stringValue(record, "mapping_state") == u"GRADING_MAPPING_UNRESOLVED")
        value[QStringLiteral("unresolvedNote")] =
            bilingualText(u"已读取课程评分结构，目前缺少足够证据将本项可靠归类。",
                u"The grading structure was read, but evidence is insufficient to classify this item reliably.");
    value[QStringLiteral("helpButton")] = bilingualText(u"计分信息怎么看？", u"How do I read grading information?");
    return value;
}

QVariantMap taskGradingValue(const Json& task, bool detail)
{
    QString score;
    const QString status = stringValue(task, "grade_status");
    const auto earned = doubleValue(task, "score");
    const auto possible = doubleValue(task, "points_possible");
    // A score needs a graded status and both numbers. "graded_zero" with 0 of 20 reads "0 / 20",
    // while an ungraded task with the same numbers leaves the score empty.
    if ((status == u"graded" || status == u"graded_zero") && earned && possible)
        score = gradeNumberText(*earned) + QStringLiteral(" / ") + gradeNumberText(*possible);
    return {{QStringLiteral("score"), score}, {QStringLiteral("significance"), gradingSignificanceValue(task, detail)}};
}

} // namespace fw
