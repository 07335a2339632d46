/*
 * Picks the citations whose text shows a given year, leaving out years that belong to page stamps,
 * links or addresses. bindingYearEvidence hands the period's citations to yearProvingCitations,
 * which binds each one alone, checks how the bound excerpt opens and then tests the citation's
 * lines with isYearEvidenceLine. A pattern search that does not complete counts against the proof.
 */
#include "year_evidence.h"

#include "core/regex_search.h"
#include "evidence_binding.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace fw {

namespace {

const QString kPublicationPhrase = QStringLiteral(
    R"((?i)\b(?:last\s+(?:updated|modified)\b|(?:updated|published|posted|created|captured|observed|retrieved|read)(?:_at\b|\s+(?:on|at)\b|\s*:)|copyright\b))");
const QString kLinkOrAddress = QStringLiteral(R"((?:https?://|www\.)\S+|\S+@\S+)");
const QString kISODate = QStringLiteral(R"(\d{4}-\d{2}-\d{2})");

// Whether the pattern matches; a search that did not complete counts as a
// match, because these patterns must not match for a proof to stand.
bool mayMatch(const QString& pattern, const QString& text)
{
    const RegexSearch search = regexSearch(pattern, text);
    return !search.complete() || !search.matches.empty();
}

bool hasLetter(const QString& text)
{
    // Works on whole code points, so a letter outside the 16-bit range is not seen as two
    // surrogates.
    for (const char32_t scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        if (QChar::isLetter(scalar) || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            return true;
    }
    return false;
}

bool opensWithPublicationPhrase(const QString& text)
{
    const RegexSearch search = regexSearch(kPublicationPhrase, text);
    if (!search.complete())
        return true;
    return !search.matches.empty() && search.matches.front().group(0).start == 0;
}

// The platform's newline set: LF, VT, FF, CR, NEL, LS and PS.
const QRegularExpression& newlineCharacters()
{
    static const QRegularExpression pattern(QStringLiteral("[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    return pattern;
}

} // namespace

bool isYearEvidenceLine(const QString& line, std::int64_t year)
{
    const auto withoutLinks = regexReplacingMatches(kLinkOrAddress, line, QString());
    if (!withoutLinks)
        return false;
    if (mayMatch(kPublicationPhrase, *withoutLinks))
        return false;
    // The lookarounds demand that no digit touches the year: 2025 is found in 2025-03-01 but not
    // in 12025 or 20251.
    const QString yearPattern = QStringLiteral("(?<!\\d)") + QString::number(year) + QStringLiteral("(?!\\d)");
    const RegexSearch yearSearch = regexSearch(yearPattern, *withoutLinks);
    if (!yearSearch.complete() || yearSearch.matches.empty())
        return false;
    if (hasLetter(*withoutLinks))
        return true;
    const RegexSearch dateSearch = regexSearch(kISODate, *withoutLinks);
    return dateSearch.complete() && !dateSearch.matches.empty();
}

JsonList yearProvingCitations(std::int64_t year, const JsonList& citations, const Json& context,
                              const JsonList& blocks)
{
    JsonList proving;
    QSet<QString> seen;
    for (const Json& citation : citations) {
        const auto bound = bindEvidenceCitations({citation}, context, blocks);
        if (!bound)
            continue;
        // The opening is read from the bound record, while the lines below come from the citation
        // as it was given.
        if (opensWithPublicationPhrase(stringValue(bound->front(), "excerpt").trimmed()))
            continue;
        const QStringList lines = stringValue(citation, "excerpt").split(newlineCharacters());
        const bool proves = std::any_of(lines.begin(), lines.end(),
                                        [&](const QString& line) { return isYearEvidenceLine(line, year); });
        if (!proves)
            continue;
        // Two citations are the same when evidence, location and excerpt agree; the first is kept,
        // in input order.
        const QString key = stringValue(citation, "evidence_id") + QLatin1Char(':') + stringValue(citation, "location_id")
                            + QLatin1Char(':') + stringValue(citation, "excerpt");
        if (seen.contains(key))
            continue;
        seen.insert(key);
        proving.push_back(citation);
    }
    return proving;
}

std::optional<JsonList> bindingYearEvidence(std::optional<std::int64_t> year, const Json& sourcePeriod,
                                            const Json& context, const JsonList& blocks)
{
    // No year gives no value, which callers can tell from an empty list, meaning a year that no
    // citation proves.
    if (!year)
        return std::nullopt;
    return yearProvingCitations(*year, dictionaryArrayValue(sourcePeriod, "binding_evidence"), context, blocks);
}

} // namespace fw
