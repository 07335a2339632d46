#include "overlay_seams.h"

namespace fw {
namespace {

bool readsAsTrue(const Json& profile, std::string_view key)
{
    const Json* value = member(profile, key);
    return value && lenientBool(*value) == std::optional<bool>(true);
}

void appendGap(Json& document, const char* state)
{
    JsonList gaps = dictionaryArrayValue(document, "gaps");
    gaps.push_back(Json{{"state", state}});
    document["gaps"] = gaps;
}

} // namespace

void unverifiedSourceAssociationSeam(const Json& profile, Json& document)
{
    for (const char* key : {"validated_additional_source_association_batches", "validated_source_associations",
                            "validated_source_action_occurrences", "validated_action_occurrence_display",
                            "validated_semantic_adjudications"})
        document.erase(key);
    if (!readsAsTrue(profile, "saved_source_association_enabled"))
        return;
    appendGap(document, "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS");
    if (member(profile, "saved_source_association_additional_inputs"))
        appendGap(document, "ADDITIONAL_SOURCE_BATCH_UNVERIFIED_KEEP_MEMBERS");
}

} // namespace fw
