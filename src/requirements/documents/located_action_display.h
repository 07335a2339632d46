#pragma once

// The engine's proposed display identity of a candidate (the object to act
// on, the action, perhaps the occurrence), shown only when every label is
// located in fresh captured blocks and nothing about it is uncertain. The
// record stays a model-derived candidate without any task permission.

#include "core/json_document.h"

#include <optional>

namespace fw {

// The "located-action-display-1" record of the candidate, or nothing.
std::optional<Json> locatedActionDisplay(const Json& candidate, const JsonList& blocks);

} // namespace fw
