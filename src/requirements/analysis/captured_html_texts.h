#pragma once

// Matches of patterns over captured HTML turned into texts and records: the
// raw text of a capture group, its cleaned text (tags removed, character
// references decoded, whitespace collapsed), the cleaned texts of one
// pattern over several texts, and the records a caller's builder makes.
// A group that took no part in a match drops only that match.
//
// A search here that runs out of its step limit (a hostile or damaged page)
// fails the whole operation with the corrupt-input failure (SavedInputFailure,
// code 259) instead of handing back texts that lost their tags or matches;
// the checks that call these treat it as a failed step, the readers of saved
// inputs as an unusable input.

#include "core/json_document.h"
#include "core/regex_search.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace fw {

QStringList firstGroupTexts(const std::vector<RegexMatch>& matches, const QString& text);
QStringList cleanedMatchTexts(const std::vector<RegexMatch>& matches, const QString& text, int group);
// The patterns of captured HTML are compiled case-insensitive with "."
// matching line breaks by their callers; `flags` says how.
QStringList cleanedPatternTexts(const QStringList& texts, const QString& pattern, std::uint32_t flags);
// The builder may throw; the exception then passes to the caller.
JsonList matchRecords(const std::vector<RegexMatch>& matches,
                      const std::function<std::optional<Json>(const RegexMatch&)>& builder);

// Tags removed (not replaced by a space), references decoded, whitespace
// collapsed to single blanks; letter case unchanged. Throws like the above.
QString cleanedHTMLText(const QString& fragment);

} // namespace fw
