/*
 * Builds the sheet in which imported scores are assigned to grading components, and the request
 * that confirms the result. The same candidate list runs through it all: manualReviewContent makes
 * one picker per candidate, and choices are keyed by the candidate's position in that list.
 * manualReviewComplete decides when saving is enabled, and manualImportRequest packs the choices
 * for sending. The choices belong to the caller and are only read here.
 */
#include "manual_external_review.h"

#include "core/bilingual_text.h"

namespace fw {
namespace {

// Looks up without inserting, as the map is const; a missing key and a blank choice both come back
// as an empty string.
QString choiceOf(const ManualReviewChoices& choices, const QString& key)
{
    const auto found = choices.find(key);
    return found == choices.end() ? QString() : found->second;
}

} // namespace

JsonList manualReviewCategories(const JsonList& gradeCourses, const Json& source)
{
    const std::optional<std::int64_t> courseID = strictIntValue(member(source, "course_id"));
    Json course = Json::object();
    for (const Json& candidate : gradeCourses) {
        // Optionals are compared, so two absent ids are equal as well: a record without a
        // course_id matches the first course that has none. With no match the course stays an
        // empty object and no component is offered.
        if (strictIntValue(member(objectValue(candidate, "course_identity"), "course_id")) == courseID) {
            course = candidate;
            break;
        }
    }
    JsonList offered;
    for (const Json& component : dictionaryArrayValue(objectValue(course, "grading_structure"), "components")) {
        if (stringValue(component, "confidence") == u"high"
            && !strictBoolValue(member(component, "needs_user_confirmation")))
            offered.push_back(component);
    }
    return offered;
}

bool manualReviewComplete(const Json& source, const ManualReviewChoices& choices)
{
    // Blank entries do not count as choices: for two candidates, {"0": "a", "1": ""} counts one
    // and is incomplete.
    const auto chosen = std::count_if(choices.begin(), choices.end(), [](const auto& entry) { return !entry.second.isEmpty(); });
    return static_cast<std::size_t>(chosen) == dictionaryArrayValue(source, "manual_candidates").size();
}

// Copies each choice as it stands, blank ones included; completeness is judged separately by
// manualReviewComplete. The keys are list positions, so they have meaning only beside the same
// candidate list, whose fingerprint goes along.
Json manualImportRequest(const Json& source, const ManualReviewChoices& choices)
{
    Json categories = Json::object();
    for (const auto& [key, value] : choices)
        categories[key.toStdString()] = value.toStdString();
    return Json{{"action", "confirm_import"},
                {"id", stdStringValue(source, "id")},
                {"categories", categories},
                {"candidate_fingerprint", stdStringValue(source, "manual_candidates_fingerprint")}};
}

ManualReviewContent manualReviewContent(const JsonList& gradeCourses, const Json& source,
                                        const ManualReviewChoices& choices, bool saving)
{
    const JsonList categories = manualReviewCategories(gradeCourses, source);
    // The prompt takes index 0, which shifts each component by one: categories[2] is option 3.
    // Changing this list means changing the selected index below with it.
    QStringList options{bilingualText(u"请选择分类", u"Select a category")};
    for (const Json& component : categories)
        options.append(stringValue(component, "component_name"));
    ManualReviewContent content;
    const JsonList candidates = dictionaryArrayValue(source, "manual_candidates");
    for (std::size_t position = 0; position < candidates.size(); ++position) {
        const QString choice = choiceOf(choices, QString::number(position));
        int selected = 0;
        for (std::size_t i = 0; i < categories.size(); ++i) {
            // Without the check for a blank choice, a component whose id reads as empty would
            // appear selected before the student has picked anything.
            if (!choice.isEmpty() && stringValue(categories[i], "id") == choice) {
                selected = static_cast<int>(i) + 1;
                break;
            }
        }
        content.pickers.append(
            ManualReviewPicker{.label = stringValue(candidates[position], "title"), .options = options, .selected = selected});
    }
    content.explanation = bilingualText(u"确认本人导出的分数及所属类别后，保存为手动导入；不会标成平台已验证。",
                              u"Confirm your exported scores and their categories before saving as a manual import. They "
                              u"will not be marked verified by the platform.");
    content.save = saving ? bilingualText(u"保存中…", u"Saving…")
                          : bilingualText(u"确认分数和分类，保存手动导入", u"Confirm scores and categories; save manual import");
    content.saveEnabled = !saving && manualReviewComplete(source, choices);
    return content;
}

} // namespace fw
