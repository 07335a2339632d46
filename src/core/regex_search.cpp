/*
 * Runs ICU regular expressions over QString text. Each search takes its compiled pattern from one
 * mutex-guarded cache, makes its own matcher and sets a step limit before matching. regexSearch
 * collects all matches with an outcome, and the replacing functions and mayMatchPattern build on
 * it; the other yes-or-no tests go through runLimitedMatch, which needs one match only.
 */
#include "regex_search.h"

#include "icu_text.h"

#include <unicode/regex.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace fw {
namespace {

// Patterns built from document text (escaped names) keep arriving, so the
// cache is bounded; when it is full it starts over, which costs only
// recompiling.
constexpr std::size_t patternCacheLimit = 1024;

using CompiledPattern = std::shared_ptr<const icu::RegexPattern>;

std::uint32_t icuFlags(std::uint32_t flags)
{
    // RegexFlag bits are numbered differently from ICU's, so each is translated by hand; a flag
    // added to the enum has no effect until it gets a branch here.
    std::uint32_t result = 0;
    if (flags & RegexCaseInsensitive)
        result |= UREGEX_CASE_INSENSITIVE;
    if (flags & RegexDotMatchesLineBreaks)
        result |= UREGEX_DOTALL;
    if (flags & RegexMultiline)
        result |= UREGEX_MULTILINE;
    return result;
}

// The compiled pattern, or nullptr when it does not compile (remembered
// too, so a bad pattern is not recompiled at every call).
CompiledPattern compiledPattern(const QString& pattern, std::uint32_t flags)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, std::uint32_t>, CompiledPattern> cache;
    const auto key = std::make_pair(pattern, flags);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
    }
    // Compiling happens outside the lock, so a slow pattern does not hold up other threads. Two
    // threads may then compile the same pattern; emplace keeps the entry that came first, and each
    // thread returns its own result.
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    CompiledPattern compiled(icu::RegexPattern::compile(toIcuString(pattern), icuFlags(flags), parseError, status));
    if (U_FAILURE(status))
        compiled.reset();
    const std::lock_guard<std::mutex> lock(mutex);
    // Clearing drops only the cache's references: searches still running hold their own shared
    // pointer to the pattern.
    if (cache.size() >= patternCacheLimit)
        cache.clear();
    cache.emplace(key, compiled);
    return compiled;
}

} // namespace

RegexSearch regexSearch(const QString& pattern, const QString& text, std::uint32_t flags)
{
    RegexSearch search;
    const CompiledPattern compiled = compiledPattern(pattern, flags);
    if (!compiled) {
        search.outcome = RegexOutcome::InvalidPattern;
        return search;
    }
    // The matcher keeps a reference to its input: it must outlive the loop.
    const icu::UnicodeString input = toIcuString(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher) {
        search.outcome = RegexOutcome::InvalidPattern;
        return search;
    }
    matcher->setTimeLimit(regexTimeLimitSteps, status);
    const int32_t groupCount = matcher->groupCount();
    while (matcher->find(status)) {
        RegexMatch match;
        match.groups.reserve(static_cast<std::size_t>(groupCount) + 1);
        for (int32_t group = 0; group <= groupCount; ++group) {
            const int32_t start = matcher->start(group, status);
            const int32_t end = matcher->end(group, status);
            // ICU gives start -1 for a group that took no part; the default range records that
            // with length 0.
            match.groups.push_back(start < 0 ? RegexRange{} : RegexRange{start, end - start});
        }
        search.matches.push_back(std::move(match));
    }
    // ICU calls do nothing once status holds a failure, so one check after the loop covers them
    // all. Matches found before the failure are dropped, so that a partial list is not taken for
    // the full one. Running out of backtracking stack counts as a time-out, because the pattern
    // itself did compile.
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) {
        search.outcome = RegexOutcome::TimedOut;
        search.matches.clear();
    } else if (U_FAILURE(status)) {
        search.outcome = RegexOutcome::InvalidPattern;
        search.matches.clear();
    }
    return search;
}

std::vector<RegexMatch> regexMatches(const QString& pattern, const QString& text)
{
    return regexSearch(pattern, text).matches;
}

QString matchGroupText(const QString& text, const RegexMatch& match, int group)
{
    const RegexRange range = match.group(group);
    if (!range.found() || range.end() > text.size())
        return QString();
    return text.mid(range.start, range.length);
}

namespace {

// Runs the pattern over the text under the step limit, either finding it
// anywhere or requiring it to span the whole text. A pattern that does not
// compile, or a search that runs out of steps, is no match.
bool runLimitedMatch(const QString& pattern, const QString& text, std::uint32_t flags, bool wholeText)
{
    const CompiledPattern compiled = compiledPattern(pattern, flags);
    if (!compiled)
        return false;
    const icu::UnicodeString input = toIcuString(text);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    matcher->setTimeLimit(regexTimeLimitSteps, status);
    // find stops at the first hit, so later text that would exhaust the limit does not matter
    // here, while regexSearch must get through all of it.
    const bool found = wholeText ? matcher->matches(status) : matcher->find(status);
    return U_SUCCESS(status) && found;
}

} // namespace

bool matchesPattern(const QString& pattern, const QString& text, std::uint32_t flags)
{
    return runLimitedMatch(pattern, text, flags, false);
}

bool mayMatchPattern(const QString& pattern, const QString& text, std::uint32_t flags)
{
    const RegexSearch search = regexSearch(pattern, text, flags);
    return !search.complete() || !search.matches.empty();
}

bool matchesWholeText(const QString& pattern, const QString& text, std::uint32_t flags)
{
    return runLimitedMatch(pattern, text, flags, true);
}

QString regexEscapedLiteral(const QString& literal)
{
    QString escaped;
    escaped.reserve(literal.size() * 2);
    for (const QChar character : literal) {
        const char16_t unit = character.unicode();
        // The four ranges are the ASCII punctuation around the digits and letters. Those stay bare
        // because a backslash would give many of them a meaning, as in \d. The text a.b becomes
        // a\.b.
        const bool punctuation = (unit >= u'!' && unit <= u'/') || (unit >= u':' && unit <= u'@')
            || (unit >= u'[' && unit <= u'`') || (unit >= u'{' && unit <= u'~');
        if (punctuation)
            escaped += QLatin1Char('\\');
        escaped += character;
    }
    return escaped;
}

std::optional<QString> regexReplacingMatches(const QString& pattern, const QString& text, const QString& replacement,
                                             std::uint32_t flags)
{
    return regexReplacingEachMatch(
        pattern, text, [&replacement](const QString&, const RegexMatch&) { return replacement; }, flags);
}

std::optional<QString> regexReplacingEachMatch(
    const QString& pattern, const QString& text,
    const std::function<QString(const QString& text, const RegexMatch& match)>& replacement, std::uint32_t flags)
{
    const RegexSearch search = regexSearch(pattern, text, flags);
    if (search.outcome == RegexOutcome::TimedOut)
        return std::nullopt;
    QString result;
    int copied = 0;
    for (const RegexMatch& match : search.matches) {
        const RegexRange whole = match.group(0);
        // Copies the stretch between the previous match and this one. For a1b22 with \d+ replaced
        // by #, the matches start at 1 and 3: a and # go in and copied becomes 2, then b and # go
        // in and copied becomes 5, which leaves an empty tail and gives a#b#.
        result += QStringView(text).mid(copied, whole.start - copied);
        result += replacement(text, match);
        copied = whole.end();
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace fw
