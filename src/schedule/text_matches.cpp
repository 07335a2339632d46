/*
 * Turns the ranges of a regex search into matches that carry their own text, or answers only
 * whether there is one.
 */
#include "schedule/text_matches.h"

#include "core/regex_search.h"

namespace fw {

QList<TextMatch> textMatches(const QString& text, const QString& pattern, bool caseInsensitive)
{
    QList<TextMatch> matches;
    const RegexSearch search = regexSearch(pattern, text, caseInsensitive ? RegexCaseInsensitive : RegexNoFlags);
    for (const RegexMatch& match : search.matches) {
        const RegexRange whole = match.group(0);
        // Empty matches are dropped: "a*" on "baa" leaves just the one at 1, of length 2.
        if (whole.length > 0)
            matches.append(TextMatch{whole.start, whole.length, text.mid(whole.start, whole.length)});
    }
    return matches;
}

bool containsMatch(const QString& text, const QString& pattern, bool caseInsensitive)
{
    return matchesPattern(pattern, text, caseInsensitive ? RegexCaseInsensitive : RegexNoFlags);
}

} // namespace fw
