/*
 * Builds the sheet for confirming grade categories from the course document and a map of entry ids
 * to category ids. One filtered category list feeds the suggestions, the picker options and the
 * selected index, so all three rely on the same order. The choices are passed in and a changed
 * copy is returned; nothing is kept between calls, so the content has to be rebuilt after each
 * pick.
 */
#include "grade_mapping_review.h"

#include "core/bilingual_text.h"
#include "course_grades_content.h"
#include "grade_texts.h"
#include "ui/main/service_response_text.h"

namespace fw {
namespace {

// An entry absent from the map and one mapped to an empty text both read as not chosen.
QString choiceOf(const GradeCategoryChoices& choices, const QString& id)
{
    const auto found = choices.find(id);
    return found == choices.end() ? QString() : found->second;
}

} // namespace

// Keeps the document's order, because the picker's option numbers are positions in this list.
JsonList gradeCategoryChoices(const Json& course)
{
    JsonList offered;
    for (const Json& category : dictionaryArrayValue(course, "categories")) {
        if (!strictBoolValue(member(category, "needs_user_confirmation")))
            offered.push_back(category);
    }
    return offered;
}

// Works on its own copy of the choices. A usable suggestion overwrites what the map already holds
// for that entry, so a call made after the student has picked would replace the pick; an entry
// without a usable suggestion keeps its value.
GradeCategoryChoices preselectGradeSuggestions(const Json& course, GradeCategoryChoices choices)
{
    const JsonList offered = gradeCategoryChoices(course);
    for (const Json& entry : dictionaryArrayValue(course, "mapping_review")) {
        const QString suggestion = stringValue(entry, "suggested_category_id");
        const bool isOffered = std::any_of(offered.begin(), offered.end(), [&](const Json& category) {
            return stringValue(category, "id") == suggestion;
        });
        if (isOffered)
            choices[stringValue(entry, "id")] = suggestion;
    }
    return choices;
}

bool everyReviewEntryChosen(const Json& course, const GradeCategoryChoices& choices)
{
    const JsonList entries = dictionaryArrayValue(course, "mapping_review");
    // all_of is true for an empty list, so a course with nothing under review does not hold back
    // the confirm button here.
    return std::all_of(entries.begin(), entries.end(), [&](const Json& entry) {
        return !choiceOf(choices, stringValue(entry, "id")).isEmpty();
    });
}

GradeMappingContent gradeMappingReviewContent(const Json& course, const GradeCategoryChoices& choices,
                                              const GradeMappingReviewState& state)
{
    const JsonList offered = gradeCategoryChoices(course);
    const JsonList entries = dictionaryArrayValue(course, "mapping_review");
    const qint64 automatic =
        strictIntValue(member(objectValue(course, "counts"), "automatically_classified_graded")).value_or(0);
    const QString a = QString::number(automatic);
    const QString r = QString::number(entries.size());

    QStringList options{bilingualText(u"请选择 / 确认建议", u"Select / confirm suggestion")};
    for (const Json& category : offered)
        options.append(stringValue(category, "name") + QStringLiteral(" · ") + percentText(category, "category_weight"));

    GradeMappingContent content;
    for (const Json& entry : entries) {
        const QString choice = choiceOf(choices, stringValue(entry, "id"));
        // 0 stays when no offered category matches, which shows the placeholder and leaves the
        // link empty. With three offered categories and a choice equal to the second one's id, i
        // is 1 and selected becomes 2.
        int selected = 0;
        GradeLink link;
        for (std::size_t i = 0; i < offered.size(); ++i) {
            // The empty check keeps an unchosen entry from matching a category whose id is also
            // empty.
            if (!choice.isEmpty() && stringValue(offered[i], "id") == choice) {
                selected = static_cast<int>(i) + 1;
                link = gradeLink(offered[i]);
                break;
            }
        }
        content.cards.append(GradeMappingCard{
            .title = stringValue(entry, "title"),
            .groupLine = bilingualText(u"Canvas 分组：", u"Canvas group: ") + stringValue(entry, "assignment_group_name")
                + QStringLiteral(" · ") + itemScoreText(entry),
            .reason = stringValue(entry, "mapping_confidence") == u"CONFLICT"
                ? bilingualText(u"存在多个有依据的分类，请确认所属类别。", u"Several categories have supporting evidence. Confirm the correct category.")
                : bilingualText(u"已补查课程上下文，仍缺少可靠分类依据。", u"Course context was checked; reliable category evidence is still missing."),
            .pickerLabel = bilingualText(u"所属评分项", u"Grading category"),
            .options = options,
            .selected = selected,
            .link = link});
    }

    content.title = bilingualText(u"确认成绩分类", u"Confirm grade categories");
    content.explanation = bilingualText(u"只有 Fernwhistle 无法可靠判断的成绩项目需要你确认。",
                              u"Only grade items that cannot be reliably classified need your confirmation.");
    content.countLine = bilingualText(QStringLiteral("已自动分类：") + a + QStringLiteral(" 项 · 需要确认：") + r + QStringLiteral(" 项"),
                                      QStringLiteral("Automatically classified: ") + a + QStringLiteral(" · needs review: ") + r);
    content.error = state.error ? serviceResponseText(*state.error) : QString();
    content.notNow = bilingualText(u"暂不确认", u"Not now");
    content.notNowEnabled = !state.saving;
    content.confirm = state.saving ? bilingualText(u"正在保存…", u"Saving…") : bilingualText(u"确认并重新计算", u"Confirm and recalculate");
    // A save in progress blocks both buttons; busy blocks only this one, so "Not now" stays
    // available.
    content.confirmEnabled = !state.saving && !state.busy && everyReviewEntryChosen(course, choices);
    return content;
}

} // namespace fw
