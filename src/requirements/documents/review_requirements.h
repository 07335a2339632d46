#pragma once

// The checks with which saved review documents are refused: each throws the
// corrupt-file read error (no user information, so the message never says
// which rule failed) and otherwise returns what it checked.

#include "core/json_document.h"

#include <initializer_list>
#include <string_view>

namespace fw {

// The error every refused review input throws.
[[noreturn]] void throwCorruptReviewInput();

void requireReviewCondition(bool condition);

// The value as an object; throws when it is absent or of another type.
const Json& requireReviewObject(const Json* value);

// Throws unless the record is an object whose key set is exactly the given
// names (none missing, none extra; order irrelevant).
void requireExactKeys(const Json& record, std::initializer_list<std::string_view> keys);

enum class ReviewFieldType {
    ObjectList, // an array whose every element is an object
    TextList,   // an array whose every element is a string
};

// The record's value under the key when it has the required type (an empty
// array is either kind); throws for an empty record, an absent key or a
// value of another type.
const Json& requireReviewField(const Json& record, std::string_view key, ReviewFieldType type);

} // namespace fw
