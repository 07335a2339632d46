/*
 * Pins down the rules of the QString pattern functions: searching, yes-or-no matching, escaping a
 * literal and replacing. The tests feed them short fixed texts and compare the ranges, group texts
 * or replaced strings that come back. A search can end in three ways that matter here: with its
 * matches, with a pattern that does not compile, or cut off by the time limit. An empty match list
 * alone cannot tell these apart, so the tests also read the outcome of regexSearch and the
 * optional result of a replacement. No test depends on another having run first.
 */
#include "core/regex_search.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <thread>

using namespace fw;

TEST(RegexSearch, UnbalancedPatternGivesNoMatchesAndReportsIt)
{
    // The open group never closes, so nothing is searched. The empty list looks the same as an
    // ordinary "no match"; only the outcome checked on the next line tells them apart.
    EXPECT_TRUE(regexMatches(QStringLiteral("(abc"), QStringLiteral("abc")).empty());
    EXPECT_EQ(regexSearch(QStringLiteral("(abc"), QStringLiteral("abc")).outcome, RegexOutcome::InvalidPattern);
    EXPECT_FALSE(matchesPattern(QStringLiteral("(abc"), QStringLiteral("abc")));
}

TEST(RegexSearch, MatchesComeInTextOrderWithoutOverlap)
{
    const QString text = QStringLiteral("2024–2025");
    // The en dash is not a word character, so there is a word boundary on both sides of it and
    // each year matches by itself.
    const auto matches = regexMatches(QStringLiteral("\\b(20\\d\\d)\\b"), text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matchGroupText(text, matches[0], 1), QStringLiteral("2024"));
    EXPECT_EQ(matchGroupText(text, matches[1], 1), QStringLiteral("2025"));
    EXPECT_TRUE(regexMatches(QStringLiteral("\\d"), QString()).empty());
}

TEST(RegexSearch, GroupsThatTookNoPartGiveTheEmptyText)
{
    const QString text = QStringLiteral("due 9 pm");
    // "9 pm" is taken by the first alternative: group 1 is "9", the optional minutes in group 2
    // are skipped and group 3 is "pm". Groups 4 and 5 belong to the alternative that was not used.
    const auto matches = regexMatches(
        QStringLiteral("(?i)\\b(\\d{1,2})(?::(\\d{2}))?\\s*(am|pm)\\b|\\b(\\d{1,2}):(\\d{2})(?!\\s*(?:am|pm))\\b"), text);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matchGroupText(text, matches[0], 1), QStringLiteral("9"));
    EXPECT_FALSE(matches[0].group(2).found());
    EXPECT_EQ(matchGroupText(text, matches[0], 2), QString());
    EXPECT_EQ(matchGroupText(text, matches[0], 3), QStringLiteral("pm"));
    EXPECT_EQ(matchGroupText(text, matches[0], 4), QString());
    EXPECT_EQ(matchGroupText(text, matches[0], 5), QString());
    // The pattern has only five groups. A number beyond the last one gives the empty text too, so
    // callers need no range check.
    EXPECT_EQ(matchGroupText(text, matches[0], 9), QString());
}

TEST(RegexSearch, RangesAreUtf16UnitsAndDigitsAreUnicode)
{
    // "😀" is two UTF-16 units; the fullwidth digits are decimal digits to ICU.
    const QString text = QStringLiteral("😀 ab １２");
    const auto matches = regexMatches(QStringLiteral("ab|\\d+"), text);
    ASSERT_EQ(matches.size(), 2u);
    // The emoji fills units 0 and 1 and the space is unit 2, so "ab" starts at 3. Counting code
    // points would give 2.
    EXPECT_EQ(matches[0].group(0).start, 3);
    EXPECT_EQ(matchGroupText(text, matches[1], 0), QStringLiteral("１２"));
}

TEST(RegexSearch, FlagsAndInlineCaseInsensitivity)
{
    EXPECT_FALSE(matchesPattern(QStringLiteral("due"), QStringLiteral("DUE")));
    EXPECT_TRUE(matchesPattern(QStringLiteral("(?i)due"), QStringLiteral("DUE")));
    EXPECT_TRUE(matchesPattern(QStringLiteral("due"), QStringLiteral("DUE"), RegexCaseInsensitive));
    EXPECT_FALSE(matchesPattern(QStringLiteral("a.b"), QStringLiteral("a\nb")));
    EXPECT_TRUE(matchesPattern(QStringLiteral("a.b"), QStringLiteral("a\nb"), RegexDotMatchesLineBreaks));
}

TEST(RegexSearch, EscapedLiteralMatchesOnlyItself)
{
    // The text is full of pattern characters. With the anchors added below, the escaped form has
    // to match the literal from end to end, so one character left unescaped would show up.
    const QString literal = QStringLiteral("C++ (lab) [1.5] $x^ a|b \\ {2}?*");
    EXPECT_TRUE(matchesPattern(QStringLiteral("^") + regexEscapedLiteral(literal) + QStringLiteral("$"), literal));
    EXPECT_FALSE(matchesPattern(regexEscapedLiteral(QStringLiteral("a.b")), QStringLiteral("axb")));
    // Letters, digits and spaces stay unescaped, so a plain literal comes back unchanged.
    EXPECT_EQ(regexEscapedLiteral(QStringLiteral("lab 3")), QStringLiteral("lab 3"));
}

TEST(RegexSearch, ReplacementIsLiteral)
{
    EXPECT_EQ(regexReplacingMatches(QStringLiteral("<[^>]+>"), QStringLiteral("a<br>b<i>c</i>"), QString()),
              QStringLiteral("abc"));
    // As a template, "$1" would name a group, and this pattern has none. Both it and the backslash
    // must arrive in the result as typed.
    EXPECT_EQ(regexReplacingMatches(QStringLiteral("x"), QStringLiteral("axbx"), QStringLiteral("$1\\")),
              QStringLiteral("a$1\\b$1\\"));
    // An invalid pattern leaves the text as it was, whereas a time-out gives nullopt.
    EXPECT_EQ(regexReplacingMatches(QStringLiteral("(x"), QStringLiteral("axb"), QStringLiteral("y")),
              QStringLiteral("axb"));
}

TEST(RegexSearch, ReplacementFromEachMatchMayReuseGroups)
{
    // \S+ runs up to the next space, so the first match also swallows the semicolon after "abc".
    // That is why the expected text has none.
    const auto redacted = regexReplacingEachMatch(
        QStringLiteral("\\b(token)(\\s*=\\s*)\\S+"), QStringLiteral("TOKEN = abc; token=def"),
        [](const QString& text, const RegexMatch& match) {
            return matchGroupText(text, match, 1) + matchGroupText(text, match, 2) + QStringLiteral("•••");
        },
        RegexCaseInsensitive);
    EXPECT_EQ(redacted, QStringLiteral("TOKEN = ••• token=•••"));
}

TEST(RegexSearch, CatastrophicBacktrackingStopsAtTheTimeLimit)
{
    // The nested repeats can split 64 letters in 2^63 ways, and each split fails at the "!", so a
    // backtracking search cannot finish in useful time.
    const QString hostile = QString(64, QLatin1Char('a')) + QLatin1Char('!');
    QElapsedTimer timer;
    timer.start();
    const RegexSearch search = regexSearch(QStringLiteral("^(a+)+$"), hostile);
    EXPECT_EQ(search.outcome, RegexOutcome::TimedOut);
    EXPECT_TRUE(search.matches.empty());
    EXPECT_FALSE(matchesPattern(QStringLiteral("^(a+)+$"), hostile));
    // A check whose pattern must not match cannot read a time-out as "no match".
    EXPECT_TRUE(mayMatchPattern(QStringLiteral("^(a+)+$"), hostile));
    // Here the search does finish and finds nothing, so the answer may be a definite no.
    EXPECT_FALSE(mayMatchPattern(QStringLiteral("^(a+)+$"), QStringLiteral("aab")));
    EXPECT_TRUE(mayMatchPattern(QStringLiteral("a+"), QStringLiteral("aab")));
    EXPECT_EQ(regexReplacingMatches(QStringLiteral("^(a+)+$"), hostile, QString()), std::nullopt);
    // Generous: the limit is a few seconds at most even on a loaded machine.
    EXPECT_LT(timer.elapsed(), 120000);
}

TEST(RegexSearch, CompiledPatternsAreSharedSafelyBetweenThreads)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        // The counter is captured by reference and t by value, because t changes while the threads
        // start. Failures are only counted here; the assertion waits until the threads are joined.
        threads.emplace_back([&failures, t] {
            for (int i = 0; i < 200; ++i) {
                const QString text = QStringLiteral("item %1 of %2").arg(i).arg(t);
                const auto matches = regexMatches(QStringLiteral("(\\d+)"), text);
                // The text holds two runs of digits, i first and then t, so "item 7 of 2" must
                // give two matches with "7" in front.
                if (matches.size() != 2 || matchGroupText(text, matches[0], 1) != QString::number(i))
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}
