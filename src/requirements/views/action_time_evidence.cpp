/*
 * Finds which other passages of the same source version carry the dates behind one source period.
 * The main function first decides whether the period qualifies at all, then puts each evidence row
 * of the item through a chain of filters: direct date evidence, cited by both of the period's own
 * evidence lists, and read with content according to the provenance. The helpers compare records
 * key by key and keep no state, so the result depends only on the arguments.
 */
#include "action_time_evidence.h"

#include "student_presentation.h"

#include <algorithm>

namespace fw {

namespace {

// Evidence about any other field is ignored, both when the period's own quote is looked up and
// when other quotes are collected.
const QStringList& dateFields()
{
    static const QStringList fields{QStringLiteral("date"), QStringLiteral("date_type"), QStringLiteral("session"),
                                    QStringLiteral("start_time"), QStringLiteral("end_time"),
                                    QStringLiteral("period_action_time")};
    return fields;
}

bool hasEvidenceForQuote(const JsonList& evidence, const Json& period, const QString& quote, const QString& relation)
{
    return std::any_of(evidence.begin(), evidence.end(), [&](const Json& row) {
        // A row without a known excerpt never matches, because an absent optional is unequal to
        // every string.
        return knownFieldsAgree(row, period, evidenceIdentityKeys()) && knownText(row, "excerpt") == quote
               && dateFields().contains(knownOrEmpty(row, "field")) && knownText(row, "relation_type") == relation;
    });
}

// Every identity value of the record is known and equal to the row's.
bool citesSamePlace(const Json& record, const Json& row)
{
    return knownFieldsAgree(record, row, evidenceIdentityKeys());
}

} // namespace

bool allKeysKnown(const QStringList& keys, const Json& document)
{
    return std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return knownText(document, key.toStdString()).has_value(); });
}

bool knownTextsAgree(const QStringList& keys, const Json& first, const Json& second)
{
    return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return agreeOnKey(first, second, key); });
}

bool hasContextEvidenceForQuote(const JsonList& evidence, const Json& period, const QString& quote)
{
    return hasEvidenceForQuote(evidence, period, quote, QStringLiteral("CONTEXT"));
}

bool hasDirectEvidenceForQuote(const JsonList& evidence, const Json& period, const QString& quote)
{
    return hasEvidenceForQuote(evidence, period, quote, QStringLiteral("DIRECT"));
}

std::optional<QStringList> actionTimeEvidenceQuotes(const Json& period, const Json& item, const JsonList& provenance)
{
    if (!allKeysKnown(evidenceIdentityKeys(), period))
        return std::nullopt;
    const auto quote = knownText(period, "raw_quote");
    if (!quote)
        return std::nullopt;
    const JsonList evidence = recordList(item, "evidence");
    // The period's own quote already has date evidence of its own, so no substitute quotes are
    // looked for.
    if (hasContextEvidenceForQuote(evidence, period, *quote) || hasDirectEvidenceForQuote(evidence, period, *quote))
        return std::nullopt;
    const JsonList actionTimes = recordList(period, "action_time_evidence");
    const JsonList bindings = recordList(period, "binding_evidence");
    // Only these keys have to agree with the period, which lets a row at another place of the same
    // version through.
    const QStringList sameVersion{QStringLiteral("source_id"), QStringLiteral("version"), QStringLiteral("evidence_id")};
    QStringList quotes;
    for (const Json& row : evidence) {
        const auto excerpt = knownText(row, "excerpt");
        // The test for a present excerpt must come before the dereference. A row that repeats the
        // period's own quote adds nothing and is skipped.
        if (knownText(row, "relation_type") != QStringLiteral("DIRECT") || !dateFields().contains(knownOrEmpty(row, "field"))
            || !excerpt || *excerpt == *quote || !knownTextsAgree(sameVersion, row, period))
            continue;
        const auto citesExcerpt = [&](const Json& record) {
            return citesSamePlace(record, row) && knownText(record, "excerpt") == excerpt;
        };
        // Both lists must cite the excerpt at the row's place. If either list is empty, no row
        // passes and the result is an empty list, not an absent one.
        if (std::none_of(actionTimes.begin(), actionTimes.end(), citesExcerpt)
            || std::none_of(bindings.begin(), bindings.end(), citesExcerpt))
            continue;
        if (std::none_of(provenance.begin(), provenance.end(), [&](const Json& record) {
                return citesSamePlace(record, row)
                       && knownText(record, "source_read_status") == QStringLiteral("SUCCESS_WITH_CONTENT");
            }))
            continue;
        // Two rows with the same wording at different places give one quote, kept in the order of
        // first appearance.
        if (!quotes.contains(*excerpt))
            quotes << *excerpt;
    }
    return quotes;
}

} // namespace fw
