#pragma once

// "No lab this week": when an official passage that a requirement candidate
// itself cites (same source, same version) calls off the very activity the
// candidate's action is about, the passages are attached to the candidate
// as context exceptions and its action is marked not supported. Nothing is
// deleted and no week is decided; the views only stop presenting an action
// the source has called off without showing why. Never fails.

#include "core/json_document.h"
#include "core/regex_search.h"

#include <QString>

namespace fw {

// The candidates in the same order; those with exceptions gain
// `context_exceptions` (the whole source rows, in row order) and
// `action_supported` false.
JsonList applyNoActivityThisWeekExceptions(const JsonList& candidates, const JsonList& sourceRows);

// The source rows that hold an exception for one candidate, in row order.
JsonList noActivityExceptionSources(const JsonList& sourceRows, const Json& candidate, const QString& pattern,
                                    const QString& meaning);

// Whether the activity word of a match (group 1, taken from the excerpt)
// occurs in the action meaning as a whole word, in any letter case.
bool mentionsExceptionActivity(const RegexMatch& match, const QString& excerpt, const QString& meaning);

} // namespace fw
