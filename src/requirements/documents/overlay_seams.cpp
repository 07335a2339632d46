/*
 * Strips the direct source review results from a document and, if the profile enables that review,
 * adds a gap entry.
 */
#include "overlay_seams.h"

namespace fw {
namespace {

// Only a JSON boolean counts; the text "true" or the number 1 does not.
bool isBooleanTrue(const Json& profile, std::string_view key)
{
    const Json* value = member(profile, key);
    return value && value->is_boolean() && value->get<bool>();
}

void appendGap(Json& document, const char* state)
{
    JsonList gaps = dictionaryArrayValue(document, "gaps");
    gaps.push_back(Json{{"state", state}});
    document["gaps"] = gaps;
}

} // namespace

void unverifiedDirectSourceReviewSeam(const Json& profile, Json& document)
{
    // The keys are removed whether or not the profile enables the review.
    for (const char* key : {"validated_direct_source_review", "validated_additional_direct_source_reviews",
                            "direct_source_review_conflicts"})
        document.erase(key);
    if (isBooleanTrue(profile, "saved_direct_source_review_enabled"))
        appendGap(document, "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS");
}

} // namespace fw
