#pragma once

// Equality of engine values the way the documents' first readers compared
// them: property-list style, so a decision copied from one document into
// another compares equal however its numbers were written.

#include "core/json_document.h"

#include <QSet>
#include <QString>

namespace fw {

// Deep equality of two JSON values: objects with the same keys and equal
// values, arrays element by element, texts by content, numbers by value
// (2 == 2.0 == 2u), and a boolean equal to the number 1 or 0 (the platform
// reads both as one kind of number). Nesting is bounded by the parser's
// limit, so the walk cannot run off the stack.
bool jsonValuesEqual(const Json& left, const Json& right);

// Equality of two sets of texts: the same number of members and every
// member of one in the other. It compares texts only, never JSON values.
bool stringSetsEqual(const QSet<QString>& left, const QSet<QString>& right);

} // namespace fw
