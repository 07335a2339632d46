/*
 * Re-reads the saved reviews a profile names, validates each against its saved source view and
 * compares it with the engine's record in the document. The current review comes first, and unless
 * it passes no additional one is read. An additional review that fails validation is only put on
 * hold, whereas a malformed or repeated entry ends the whole run with a gap. What passed is stored
 * in the document and finally handed to applyAcceptedDirectSourceReviews.
 */
#include "saved_direct_source_review_overlay.h"

#include "accepted_direct_source_reviews.h"
#include "document_build_records.h"
#include "saved_review_input.h"

#include "core/json_equality.h"
#include "requirements/reviews/direct_source_review.h"
#include "requirements/reviews/saved_direct_source_view.h"

#include <optional>
#include <set>

namespace fw {
namespace {

const char* const kReviewUnverified = "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS";
const char* const kAdditionalUnverified = "ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS";
const std::set<std::string> kEntryKeys{"read", "sha256", "view_read", "view_sha256"};

// Where one saved review is named: the record holding its path and pin and
// the keys under which they stand.
struct ReviewBinding {
    // Held by reference, so the profile or entry must outlive the binding.
    const Json& holder;
    std::string_view read;
    std::string_view sha256;
    std::string_view viewRead;
    std::string_view viewSHA256;
};

void appendGaps(Json& document, const JsonList& records)
{
    // Gaps already in the document stay ahead of the new ones.
    JsonList gaps = dictionaryArrayValue(document, "gaps");
    gaps.insert(gaps.end(), records.begin(), records.end());
    document["gaps"] = gaps;
}

// The engine's record agrees with the validated review on the report and
// on the source input it was made from.
bool agreesWithEngineRecord(const Json& engine, const Json& validated)
{
    const Json* engineReport = member(engine, "original_report");
    const Json* validatedReport = member(validated, "original_report");
    const bool engineHas = engineReport && engineReport->is_object();
    const bool validatedHas = validatedReport && validatedReport->is_object();
    // Two absent reports agree, but a report on one side only is a disagreement, as is any
    // difference in content.
    if (engineHas != validatedHas || (engineHas && !jsonValuesEqual(*engineReport, *validatedReport)))
        return false;
    return stringValue(engine, "report_sha256") == stringValue(validated, "report_sha256")
           && stringValue(engine, "source_input_sha256") == stringValue(validated, "source_input_sha256");
}

// The validated review, or nothing when any step refuses it. `engineRecord`
// finds the engine's record of the review, or nothing.
template <typename EngineRecord>
std::optional<Json> readReview(const QString& root, const Json& document, const ReviewBinding& binding,
                               EngineRecord engineRecord, bool engineRecordFirst)
{
    const std::optional<SavedReviewInput> saved = readSavedReviewInput(root, binding.holder, binding.read, binding.sha256);
    if (!saved)
        return std::nullopt;
    std::optional<Json> engine;
    // The flag only chooses whether the engine's record is looked up before or after validation;
    // in either order a missing record refuses the review.
    if (engineRecordFirst && !(engine = engineRecord()))
        return std::nullopt;
    Json validated;
    try {
        const Json context = validateSavedDirectSourceView(root, document, stringValue(binding.holder, binding.viewRead),
                                                           stringValue(binding.holder, binding.viewSHA256));
        validated = validateDirectSourceReview(saved->object, context);
    } catch (...) {
        // Whatever the view or the review validator refused, and however,
        // the review is simply not used.
        return std::nullopt;
    }
    if (!engineRecordFirst && !(engine = engineRecord()))
        return std::nullopt;
    // Both orders have filled engine by this point, so it can be dereferenced.
    if (!agreesWithEngineRecord(*engine, validated))
        return std::nullopt;
    return validated;
}

std::optional<Json> objectOrNothing(const Json* value)
{
    if (value && value->is_object())
        return *value;
    return std::nullopt;
}

bool hasExactlyEntryKeys(const Json& entry)
{
    std::set<std::string> keys;
    for (const auto& [key, value] : entry.items())
        keys.insert(key);
    // Comparing whole sets refuses an extra key as well as a missing one, whatever their order.
    return keys == kEntryKeys;
}

bool passesGates(const Json& profile, const Json& document)
{
    // The first two flags must read as true. The last two must be stated as false, so leaving them
    // out closes the gate.
    return lenientBoolValue(profile, "isolated") && lenientBoolValue(profile, "course_action_candidates")
           && lenientFalseValue(profile, "allow_new_model_calls") && lenientFalseValue(document, "formal_task_permission");
}

} // namespace

void applySavedDirectSourceReview(const QString& root, const Json& profile, Json& document)
{
    if (!document.is_object())
        return;
    // Results of an earlier run are erased before the enabled check, so that a profile with the
    // feature switched off does not keep showing them.
    for (const char* key : {"validated_direct_source_review", "validated_additional_direct_source_reviews",
                            "direct_source_review_conflicts"})
        document.erase(key);
    if (!lenientBoolValue(profile, "saved_direct_source_review_enabled"))
        return;
    // Adds a single gap and nothing else; whatever was stored before the failure stays in the
    // document.
    const auto fail = [&] { appendGaps(document, {Json{{"state", kReviewUnverified}}}); };
    if (!passesGates(profile, document))
        return fail();

    const ReviewBinding currentBinding{profile, "saved_direct_source_review_read", "saved_direct_source_review_sha256",
                                       "saved_direct_source_review_view_read",
                                       "saved_direct_source_review_view_sha256"};
    // For the current review the engine's record is looked up first, so without one the source
    // view is not validated at all.
    const std::optional<Json> current = readReview(
        root, document, currentBinding, [&] { return objectOrNothing(member(document, "direct_source_review")); }, true);
    if (!current)
        return fail();
    // Stored before the additional entries are looked at. If one of those ends the run, this
    // review remains, but the additional list is not written and the accepted reviews are not
    // applied.
    document["validated_direct_source_review"] = *current;

    // Starts with the current review's pin, so an additional entry that names the same review
    // again counts as a repeat.
    std::set<QString> seenPins{stringValue(profile, "saved_direct_source_review_sha256")};
    JsonList entries;
    // An absent key means no additional reviews and is no failure; a value that is present but not
    // a usable list is.
    if (const Json* listed = member(profile, "saved_additional_direct_source_reviews")) {
        const std::optional<JsonList> objects = lenientDocumentList(*listed);
        if (!listed->is_array() || !objects)
            return fail();
        entries = *objects;
    }
    const JsonList engineRecords = dictionaryArrayValue(document, "additional_direct_source_reviews");
    JsonList accepted;
    JsonList holds;
    for (const Json& entry : entries) {
        // Accepted reviews and holds are still local here, so a bad entry discards them all. With
        // entries pinned B, C, B the third one ends the run, and neither B nor C is stored.
        if (!hasExactlyEntryKeys(entry) || !seenPins.insert(stringValue(entry, "sha256")).second)
            return fail();
        const ReviewBinding binding{entry, "read", "sha256", "view_read", "view_sha256"};
        const std::optional<Json> review = readReview(
            root, document, binding,
            [&]() -> std::optional<Json> {
                // The engine's record is found by the entry's input binding, not by its position
                // in the list.
                const std::optional<Json> record = firstRecordWithInputBinding(engineRecords, entry);
                return record ? objectOrNothing(member(*record, "review")) : std::nullopt;
            },
            false);
        if (review)
            accepted.push_back(*review);
        else
            holds.push_back(Json{{"input_binding", entry}, {"state", kAdditionalUnverified}});
    }
    // Written even when empty, so a completed run differs from one that failed on the way.
    document["validated_additional_direct_source_reviews"] = accepted;
    if (!holds.empty())
        appendGaps(document, holds);
    // Comes last, when the validated reviews and the holds already stand in the document.
    applyAcceptedDirectSourceReviews(document, *current, accepted);
}

} // namespace fw
