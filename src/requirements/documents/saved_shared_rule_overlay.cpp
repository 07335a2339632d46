/*
 * Adds a pinned shared rule review to the document once the profile gates, the file's pin and
 * validateSharedRuleReview have each accepted it. Every refusal after the enabled check goes
 * through one hold step that adds the gap. The results are written at the end, when no check is
 * left that could refuse.
 */
#include "saved_shared_rule_overlay.h"

#include "saved_review_input.h"
#include "shared_rule_review_validation.h"

namespace fw {

namespace {

void appendGap(Json& document, const char* state)
{
    Json gaps(dictionaryArrayValue(document, "gaps"));
    gaps.push_back(Json{{"state", state}});
    document["gaps"] = std::move(gaps);
}

} // namespace

void applySavedSharedRuleReview(const QString& root, const Json& profile, Json& document)
{
    if (!document.is_object())
        return;
    // Comes before the enabled check, so turning the review off also clears a result from an
    // earlier run.
    document.erase("validated_shared_rule_review");
    if (!lenientBoolValue(profile, "saved_shared_rule_enabled"))
        return;
    const auto hold = [&] { appendGap(document, "SHARED_RULE_REVIEW_UNVERIFIED_KEEP_MEMBERS"); };
    if (!lenientBoolValue(profile, "isolated") || !lenientBoolValue(profile, "course_action_candidates")
        || !lenientFalseValue(profile, "allow_new_model_calls") || !lenientFalseValue(document, "formal_task_permission"))
        return hold();
    const std::optional<SavedReviewInput> saved =
        readSavedReviewInput(root, profile, "saved_shared_rule_read", "saved_shared_rule_sha256");
    if (!saved)
        return hold();
    Json validated;
    try {
        validated = validateSharedRuleReview(saved->object, document);
    } catch (...) {
        // Every refusal of the validator, whatever its error, is the same
        // gap: the review is simply not used.
        return hold();
    }
    // Built before `validated` is moved into the document, because the loop still reads from it.
    // Attributes already in the document stay in front.
    Json attributes(dictionaryArrayValue(document, "validated_assessment_source_attributes"));
    for (const Json& attribute : dictionaryArrayValue(validated, "attributes"))
        attributes.push_back(attribute);
    document["validated_shared_rule_review"] = std::move(validated);
    document["validated_assessment_source_attributes"] = std::move(attributes);
}

} // namespace fw
