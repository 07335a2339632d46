#pragma once

// What an owned source passage shows for its owner state, and the notice of
// a source requirement whose member identity is still open.

#include "read_model.h"

#include <optional>

namespace fw {

// The lines of a source-text record: the full passage with its notes for a
// current owner, a pointer for a co-owner reference, else the one line that
// ownership is still open. States are compared as stored.
QStringList ownedSourceQuoteLines(const TextRecord& record);

// The notice for a "SOURCE_REQUIREMENT" item whose member identity is
// unresolved (the boolean true only), else nothing.
std::optional<QString> memberIdentityNotice(const Json& item);

} // namespace fw
