#pragma once

// The session a candidate belongs to, offered to the student as a located
// context only when the quoted session text and the quoted candidate name
// stand in fresh blocks of one captured document, the session text first,
// under the same page, section and heading, and nothing between them names
// the candidate again. The record never grants a permission.

#include "core/json_document.h"

#include <optional>

namespace fw {

std::optional<Json> locatedOccurrenceContext(const Json& candidate, const JsonList& blocks);

// Direct "name" citations whose excerpt contains the name.
JsonList nameCitationRows(const JsonList& citations, const QString& name);

// The blocks of the given block's captured item in the candidate's course.
JsonList sameEvidenceCourseBlocks(const JsonList& blocks, const Json& block, const Json& candidate);

// The position of the first block at the given block's location.
std::optional<std::size_t> firstIndexOfLocation(const JsonList& blocks, const Json& block);

} // namespace fw
