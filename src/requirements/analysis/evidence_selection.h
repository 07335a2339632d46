#pragma once

// Shared vocabulary of the evidence predicates over captured official
// sources: how a located block is found for an evidence entry or citation,
// and the folded comparison of texts.

#include "core/json_document.h"

#include <QString>
#include <functional>
#include <optional>

namespace fw {

// The located block that proves an evidence entry or citation in a course,
// or nothing. The analyses hand every predicate the same function; when it
// throws, the predicate stops and the exception passes to its caller.
using LocateBlock = std::function<std::optional<Json>(const Json& entryOrCitation, const QString& courseID)>;

// normalizedWords of both texts are equal.
bool foldedEqual(const QString& left, const QString& right);

// The `heading` text of a block's `location` (empty when there is none).
QString blockHeading(const Json& block);

} // namespace fw
