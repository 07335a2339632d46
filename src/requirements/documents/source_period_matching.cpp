/*
 * Compares located period records with a wanted action, day, role and pair of clock times, and
 * keeps a record only if its evidence also binds to the blocks. Clock times are first reduced to
 * seconds, so that spelling does not matter. One search gathers every match on a given date text;
 * the other stops at its first match, may accept either of two date forms and insists on equal UTC
 * offsets. The cutoff test serves both that second search and a standalone check.
 */
#include "source_period_matching.h"

#include "evidence_binding.h"
#include "strict_dates.h"

namespace fw {

namespace {

// The clock times that read, start then end; an unreadable one is left out.
QList<int> timesSignature(const QString& start, const QString& end)
{
    // Comparing seconds makes "09:00" and "09:00:00" agree, as both give 32400. Two texts that do
    // not read give an empty list, which equals the list of a record without times.
    QList<int> signature;
    for (const QString& text : {start, end})
        if (const auto seconds = clockSecondsOfDay(text))
            signature.append(*seconds);
    return signature;
}

QList<int> recordTimesSignature(const Json& record)
{
    return timesSignature(stringValue(record, "start_time"), stringValue(record, "end_time"));
}

QList<int> listTimesSignature(const QStringList& times)
{
    // QStringList::value gives an empty string past the end, so a list with fewer than two times
    // needs no bounds check.
    return timesSignature(times.value(0), times.value(1));
}

bool evidenceBinds(const Json& record, const Json& context, const JsonList& blocks)
{
    JsonList citations = dictionaryArrayValue(record, "evidence");
    const JsonList objectEvidence = dictionaryArrayValue(record, "object_evidence");
    // Both kinds of evidence go into one binding call, so the record is accepted or refused on
    // them together.
    citations.insert(citations.end(), objectEvidence.begin(), objectEvidence.end());
    return bindEvidenceCitations(citations, context, blocks).has_value();
}

bool hasOrdinaryCutoff(const Json& record, const Json& context, const JsonList& blocks)
{
    // The strength has its own evidence list, bound apart from the record's other evidence, so a
    // record can match as a period and still fail here.
    return stringValue(record, "deadline_strength") == QLatin1String("ORDINARY_CUTOFF")
           && bindEvidenceCitations(dictionaryArrayValue(record, "deadline_strength_evidence"), context, blocks);
}

std::optional<std::int64_t> integerMember(const Json& record, std::string_view key)
{
    return strictIntValue(member(record, key));
}

} // namespace

std::optional<bool> matchesLocalDate(std::optional<std::int64_t> year, const Json& record, std::int64_t month,
                                     std::int64_t day)
{
    if (!year)
        return std::nullopt;
    // The comparison is on text, so the zero padding matters: 2025, 9 and 1 give "2025-09-01",
    // which a local_date of "2025-9-1" would not equal.
    const QString text = QString::asprintf("%04lld-%02lld-%02lld", static_cast<long long>(*year),
                                           static_cast<long long>(month), static_cast<long long>(day));
    return stringValue(record, "local_date") == text;
}

JsonList matchingSourcePeriods(const JsonList& records, const Json& reference, const QString& localDate,
                               const QString& role, const QStringList& times, const Json& context,
                               const JsonList& blocks)
{
    const QString actionKey = stringValue(reference, "action_key");
    const QList<int> signature = listTimesSignature(times);
    JsonList matching;
    for (const Json& record : records) {
        // The plain comparisons come first, so evidence is bound only for records that already
        // agree on everything else.
        if (stringValue(record, "action_key") != actionKey || stringValue(record, "local_date") != localDate
            || stringValue(record, "role") != role || recordTimesSignature(record) != signature
            || !evidenceBinds(record, context, blocks))
            continue;
        matching.push_back(record);
    }
    return matching;
}

bool hasMatchingPartialSourcePeriod(const JsonList& records, const QString& localDate, bool allowFullDate,
                                    std::optional<std::int64_t> year, std::int64_t month, std::int64_t day,
                                    const Json& reference, const QString& role, const QStringList& times,
                                    const Json& offsetSource, const Json& context, const JsonList& blocks,
                                    bool requireOrdinaryCutoff)
{
    const QString actionKey = stringValue(reference, "action_key");
    const QList<int> signature = listTimesSignature(times);
    // Offsets are compared as optionals: two empty ones are equal and count as agreement, while an
    // empty one differs from an offset of 0.
    const auto wantedOffset = integerMember(offsetSource, "utc_offset_seconds");
    for (const Json& record : records) {
        // With year 2025, month 9 and day 1, a localDate of "--09-01" and allowFullDate set, both
        // "--09-01" and "2025-09-01" are the same day. Without a year the helper returns nothing,
        // which is not equal to true, so only the localDate text can match.
        const bool sameDay = stringValue(record, "local_date") == localDate
                             || (allowFullDate && matchesLocalDate(year, record, month, day) == true);
        if (!sameDay || stringValue(record, "action_key") != actionKey || stringValue(record, "role") != role
            || recordTimesSignature(record) != signature
            || integerMember(record, "utc_offset_seconds") != wantedOffset || !evidenceBinds(record, context, blocks))
            continue;
        // A record without a bound cutoff is passed over and does not end the search, as a later
        // record may have one.
        if (requireOrdinaryCutoff && !hasOrdinaryCutoff(record, context, blocks))
            continue;
        return true;
    }
    return false;
}

bool hasBoundOrdinaryCutoff(const JsonList& records, const Json& context, const JsonList& blocks)
{
    for (const Json& record : records)
        if (hasOrdinaryCutoff(record, context, blocks))
            return true;
    return false;
}

} // namespace fw
