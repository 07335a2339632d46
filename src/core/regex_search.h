#pragma once

// The program's one regular-expression layer, on ICU: the engine the
// engine's and the official texts' patterns were written for ("\d" is any
// Unicode decimal digit, "\b" and "\s" are Unicode-aware). Offsets are
// UTF-16 units, the same as QString indexes.
//
// Compiled patterns are cached (an ICU pattern is immutable and may be
// shared between threads; each search makes its own matcher). Every search
// runs under a time limit, so a pattern that backtracks badly over captured
// text ends instead of hanging the load; a search that hits the limit
// reports it, and the convenience functions treat it like no match.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fw {

// Compile flags; patterns may also set "(?i)" themselves.
enum RegexFlag : std::uint32_t {
    RegexNoFlags = 0,
    RegexCaseInsensitive = 1u << 0,
    RegexDotMatchesLineBreaks = 1u << 1,
    RegexMultiline = 1u << 2,
};

// The range of one capture group in the searched text; start -1 when the
// group took no part in the match.
struct RegexRange {
    int start = -1;
    int length = 0;
    bool found() const { return start >= 0; }
    int end() const { return start + length; }
};

// One match: groups[0] is the whole match, groups[n] capture group n.
struct RegexMatch {
    std::vector<RegexRange> groups;
    RegexRange group(int number) const
    {
        return number >= 0 && number < static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(number)]
                                                                       : RegexRange{};
    }
};

enum class RegexOutcome {
    Complete,
    InvalidPattern,
    TimedOut,
};

struct RegexSearch {
    RegexOutcome outcome = RegexOutcome::Complete;
    std::vector<RegexMatch> matches; // empty unless Complete
    bool complete() const { return outcome == RegexOutcome::Complete; }
};

// Every match of the pattern over the whole text, in text order, never
// overlapping. Empty matches are reported like the platform reports them.
RegexSearch regexSearch(const QString& pattern, const QString& text, std::uint32_t flags = RegexNoFlags);

// The same, with no options; a pattern that does not compile, or a search
// that runs out of time, gives no matches.
std::vector<RegexMatch> regexMatches(const QString& pattern, const QString& text);

// The text of a group of a match found in text; the empty text when the
// group took no part (or does not exist).
QString matchGroupText(const QString& text, const RegexMatch& match, int group);

// True when the pattern matches anywhere in the text (case-sensitive unless
// the pattern or the flags say otherwise); false for a pattern that does not
// compile or a search that runs out of time.
bool matchesPattern(const QString& pattern, const QString& text, std::uint32_t flags = RegexNoFlags);

// True when the pattern matches, and also when the search could not finish
// (a time-out or a pattern that does not compile): for a pattern that must
// not match before a proof may stand, an unsettled search never counts as
// "no match".
bool mayMatchPattern(const QString& pattern, const QString& text, std::uint32_t flags = RegexNoFlags);

// True when the pattern matches the whole text from its first to its last
// character. Unlike "^...$" inside the pattern, a final line feed is not
// forgiven.
bool matchesWholeText(const QString& pattern, const QString& text, std::uint32_t flags = RegexNoFlags);

// The literal text as a pattern that matches exactly it: every ASCII
// punctuation character is escaped with a backslash.
QString regexEscapedLiteral(const QString& literal);

// The text with every match of the pattern replaced by the literal
// replacement (no group references). The text unchanged for a pattern that
// does not compile; nothing when the search runs out of time.
std::optional<QString> regexReplacingMatches(const QString& pattern, const QString& text, const QString& replacement,
                                             std::uint32_t flags = RegexNoFlags);

// The text with every match replaced by what `replacement` makes of it (it
// receives the searched text and the match, so it can reuse groups); the
// text unchanged for a pattern that does not compile, nothing when the
// search runs out of time.
std::optional<QString> regexReplacingEachMatch(
    const QString& pattern, const QString& text,
    const std::function<QString(const QString& text, const RegexMatch& match)>& replacement,
    std::uint32_t flags = RegexNoFlags);

// The time limit of one match attempt, in the ICU engine's steps (each on the
// order of a millisecond); exposed for tests.
inline constexpr std::int32_t regexTimeLimitSteps = 2000;

} // namespace fw
