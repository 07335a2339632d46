/*
 * Gathers the shape checks for saved review documents, all of which end in the same thrown error.
 * The checks that return a value hand back a reference into the caller's record, not a copy, so
 * that record must outlive the result.
 */
#include "review_requirements.h"

#include "core/platform_error.h"
#include "platform/read_error.h"

#include <algorithm>

namespace fw {

void throwCorruptReviewInput()
{
    throw PlatformError(fileReadErrorDomain, fileReadCorruptFileCode);
}

void requireReviewCondition(bool condition)
{
    if (!condition)
        throwCorruptReviewInput();
}

const Json& requireReviewObject(const Json* value)
{
    requireReviewCondition(value && value->is_object());
    return *value;
}

void requireExactKeys(const Json& record, std::initializer_list<std::string_view> keys)
{
    // Equal size plus the presence of each name proves an exact match, provided the caller lists
    // no name twice.
    requireReviewCondition(record.is_object() && record.size() == keys.size());
    for (const std::string_view key : keys)
        requireReviewCondition(record.contains(key));
}

const Json& requireReviewField(const Json& record, std::string_view key, ReviewFieldType type)
{
    // Checked before the lookup, so an empty record is refused whatever the key.
    requireReviewCondition(record.is_object() && !record.empty());
    const Json* value = member(record, key);
    requireReviewCondition(value && value->is_array());
    const bool typed = std::all_of(value->begin(), value->end(), [&](const Json& element) {
        return type == ReviewFieldType::ObjectList ? element.is_object() : element.is_string();
    });
    requireReviewCondition(typed);
    return *value;
}

} // namespace fw
