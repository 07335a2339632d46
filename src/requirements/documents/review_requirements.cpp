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

const Json& requireReviewField(const Json& record, std::string_view key, ReviewFieldType type)
{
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
