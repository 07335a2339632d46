/*
 * Compares rows through their known texts, so that blanks, missing values and the word "UNKNOWN"
 * are treated alike wherever rows meet. One check compares a row with a single reference and a
 * given excerpt. The other needs two independent witnesses, a row that contains the quote and a
 * row that shows a successful read, linked to the tested row only by the identity keys.
 */
#include "evidence_row_matching.h"

#include <algorithm>

namespace fw {

namespace {

// Comparing optionals makes two unknown values equal and a known one unequal to an unknown one:
// "UNKNOWN" agrees with a missing key, but "v1" does not.
bool agreeOnKeys(const Json& left, const Json& right, const QStringList& keys)
{
    return std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
        const std::string name = key.toStdString();
        return knownText(left, name) == knownText(right, name);
    });
}

} // namespace

std::optional<QString> knownText(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    if (!value || !value->is_string())
        return std::nullopt;
    // Trimming comes before the tests, so " UNKNOWN " also counts as unknown.
    const QString text = toQString(value->get<std::string>()).trimmed();
    if (text.isEmpty() || text == QLatin1String("UNKNOWN"))
        return std::nullopt;
    return text;
}

bool matchesEvidenceRow(const Json& row, const QStringList& keys, const Json& reference, const QString& excerpt)
{
    if (!agreeOnKeys(row, reference, keys))
        return false;
    const auto own = knownText(row, "excerpt");
    // The row's text is trimmed but the given excerpt is not, so pass it trimmed; an empty excerpt
    // matches no row.
    return own && *own == excerpt;
}

bool matchesReadEvidenceRow(const Json& row, const QStringList& keys, const JsonList& evidenceRows,
                            const JsonList& readRows)
{
    const auto excerpt = knownText(row, "excerpt");
    if (!excerpt)
        return false;
    // Needed because the key comparison accepts two unknown values: without it, a row lacking its
    // identity could match evidence that lacks the same keys.
    for (const QString& key : keys)
        if (!knownText(row, key.toStdString()))
            return false;
    const bool quoted = std::any_of(evidenceRows.begin(), evidenceRows.end(), [&](const Json& evidence) {
        const auto text = knownText(evidence, "excerpt");
        return agreeOnKeys(row, evidence, keys) && text && text->contains(*excerpt);
    });
    if (!quoted)
        return false;
    return std::any_of(readRows.begin(), readRows.end(), [&](const Json& read) {
        return agreeOnKeys(row, read, keys)
               && knownText(read, "source_read_status") == QStringLiteral("SUCCESS_WITH_CONTENT");
    });
}

} // namespace fw
