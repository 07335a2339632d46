#pragma once

// Whether the two members of an accepted action occurrence edge own one and
// the same physical source command ("Submit <name> by <date>."): one whole
// source block, cited by both members' own evidence, freshly reviewed, with
// one explicit local date that agrees with each member's own due period, in
// the same context. Either the validated pair with its witness or the held
// pair with the one reason that stopped it.

#include "core/json_document.h"

#include <QString>

namespace fw {

// The "owned-source-command-occurrence-1" record of the edge. Pure; never
// throws.
Json validateOwnedSourceCommandOccurrence(const Json& edge, const JsonList& savedSourceReviews);

// The pattern a member's time quote must match whole: the member's name
// enters it as an escaped literal; group 2 is the date phrase.
QString sourceCommandPattern(const QString& memberName);

} // namespace fw
