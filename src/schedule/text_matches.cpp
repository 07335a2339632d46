#include "schedule/text_matches.h"

#include "core/icu_text.h"

#include <unicode/regex.h>
#include <memory>

namespace fw {

namespace {

std::unique_ptr<icu::RegexMatcher> matcherFor(const QString& pattern, bool caseInsensitive,
                                              const icu::UnicodeString& input)
{
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    auto matcher = std::make_unique<icu::RegexMatcher>(toIcuString(pattern), input, flags, status);
    if (U_FAILURE(status))
        return nullptr;
    return matcher;
}

} // namespace

QList<TextMatch> textMatches(const QString& text, const QString& pattern, bool caseInsensitive)
{
    QList<TextMatch> matches;
    // The matcher keeps a reference to its input: it must outlive the loop.
    const icu::UnicodeString input = toIcuString(text);
    auto matcher = matcherFor(pattern, caseInsensitive, input);
    if (!matcher)
        return matches;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            break;
        if (end > start)
            matches.append(TextMatch{start, end - start, text.mid(start, end - start)});
    }
    return matches;
}

bool containsMatch(const QString& text, const QString& pattern, bool caseInsensitive)
{
    const icu::UnicodeString input = toIcuString(text);
    auto matcher = matcherFor(pattern, caseInsensitive, input);
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    return matcher->find(status) && U_SUCCESS(status);
}

} // namespace fw
