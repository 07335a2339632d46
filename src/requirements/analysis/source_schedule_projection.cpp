/*
 * Turns the profile's deadline specs into schedule entries, each backed by a saved official text
 * whose hash, course, address and read time are checked first. For each spec the path is: find the
 * pinned input, load and verify the receipt, prove the quotes, parse date and time, then add UTC
 * instants where the zone and day are settled. Grouping and identity links follow once the entries
 * are finished. Helpers report failure by throwing, and the public function runs the work inside
 * readingSavedInputs to return a ReadResult, so one bad spec fails the whole projection.
 */
#include "source_schedule_projection.h"

#include "core/academic_dates.h"
#include "core/regex_search.h"
#include "core/url_components.h"
#include "formal_source_identities.h"
#include "quote_search.h"
#include "requirements/reviews/platform_json.h"
#include "saved_input_file.h"
#include "schedule_groups.h"
#include "source_date.h"
#include "source_time.h"
#include "table_column_clock.h"
#include "zoned_date_time.h"

#include <QTimeZone>
#include <map>
#include <set>

namespace fw {
namespace {

// Seven days: 7 * 24 * 60 * 60 = 604800. An age of exactly this many seconds still counts as
// fresh.
constexpr double freshReceiptSeconds = 604800;

// The deadline kinds a spec may name, with the phrase its quote must hold.
const std::map<QString, QString>& deadlineRolePatterns()
{
    // The keys double as the list of allowed roles. An empty pattern means the quote needs no
    // particular wording. The reduced credit pattern uses [\s\S]* so that "until" may stand on a
    // later line than "reduced credit".
    static const std::map<QString, QString> roles{
        {QStringLiteral("FINAL_DEADLINE"), QStringLiteral("(?i)\\bfinal\\s+deadline\\b")},
        {QStringLiteral("RECOMMENDED_DATE"), QStringLiteral("(?i)\\brecommended\\s+deadline\\b")},
        {QStringLiteral("EARLY_DEADLINE"), QStringLiteral("(?i)\\bearly\\s+deadline\\b")},
        {QStringLiteral("SOURCE_DUE_DATE"), QStringLiteral("(?i)\\b(?:due|deadline|by)\\b")},
        {QStringLiteral("SOURCE_EVENT_INTERVAL"), QString()},
        {QStringLiteral("SOURCE_EVENT_DATE"), QString()},
        {QStringLiteral("FULL_CREDIT_CUTOFF"), QStringLiteral("(?i)\\bdue\\b")},
        {QStringLiteral("REDUCED_CREDIT_CUTOFF"), QStringLiteral("(?i)\\breduced\\s+credit\\b[\\s\\S]*\\buntil\\b")},
    };
    return roles;
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// Unwraps a result or throws its error unchanged, which keeps the original error code while the
// calling code reads as a straight sequence. Use it only beneath readingSavedInputs.
template <typename T>
T valueOrThrow(ReadResult<T> result)
{
    if (!result)
        throw SavedInputFailure{result.error()};
    return std::move(result).value();
}

// The one zone abbreviation the quote states, as written (case-sensitive).
QString quotedZone(const QString& quote)
{
    // A set makes repeats harmless: "EST" written twice is one zone, while "EST" and "EDT"
    // together give "UNKNOWN", as does a quote with no zone.
    std::set<QString> zones;
    for (const RegexMatch& match : regexMatches(QStringLiteral("\\b(EDT|EST|UTC|GMT|ET)\\b"), quote))
        zones.insert(matchGroupText(quote, match, 1));
    return zones.size() == 1 ? *zones.begin() : QStringLiteral("UNKNOWN");
}

// The UTC instant of a local clock text on the entry's day at a fixed
// offset, as "yyyy-MM-ddTHH:mm:ssZ"; null when it does not form a time.
Json utcInstant(const Json& entry, const QString& clock, int offsetSeconds)
{
    // Exactly two numbers are needed, so "23:59" forms a time, while an empty text or "23:59:00"
    // gives null.
    QList<int> numbers;
    for (const QString& piece : clock.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool whole = false;
        const int number = piece.toInt(&whole);
        if (whole)
            numbers.append(number);
    }
    if (numbers.size() != 2)
        return nullptr;
    // The three values are dereferenced unchecked; addUTCInstants has already made sure that they
    // are integers.
    const QDate date(static_cast<int>(*strictIntValue(member(entry, "year"))),
                     static_cast<int>(*strictIntValue(member(entry, "month"))),
                     static_cast<int>(*strictIntValue(member(entry, "day"))));
    const QTime time(numbers[0], numbers[1]);
    if (!date.isValid() || !time.isValid())
        return nullptr;
    // The offset counts seconds east of UTC. With -18000, 23:59 on 2025-03-05 becomes
    // 2025-03-06T04:59:00Z, so the UTC day can differ from the entry's day.
    const QDateTime local(date, time, QTimeZone(offsetSeconds));
    return text(local.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z'));
}

void addUTCInstants(Json& entry)
{
    // Returning early anywhere in this function leaves the null instants that scheduleEntry has
    // already stored.
    const auto offset = fixedZoneOffsetSeconds(stringValue(entry, "timezone"));
    if (!offset)
        return;
    for (const char* key : {"year", "month", "day"}) {
        if (!strictIntValue(member(entry, key)))
            return;
    }
    const QString state = stringValue(entry, "date_state");
    // An open range is excluded because its day is merely the first of the span, and an instant
    // would claim a day the source does not settle. A range narrowed by a weekday is accepted: for
    // "Wednesday, March 3-7, 2025" the parser has already set the day to 5.
    if (state != QStringLiteral("LOCAL_DATE_COMPONENTS") && state != QStringLiteral("LOCAL_DATE_FROM_EXPLICIT_RANGE_WEEKDAY"))
        return;
    entry["utc_start"] = utcInstant(entry, stringValue(entry, "start_time"), *offset);
    entry["utc_end"] = utcInstant(entry, stringValue(entry, "end_time"), *offset);
}

// The content identifier of an entry: its receipt, pin, quote and role.
QString entryID(const QString& receiptRead, const QString& receiptSHA256, const QString& quote, const QString& role)
{
    // Hashing a JSON array keeps the borders between the parts, so "ab", "c" and "a", "bc" differ.
    // The label and group names are not hashed: editing them keeps the id, while a changed
    // receipt, quote or role gives a new one.
    Json parts = Json::array();
    for (const QString& part : {receiptRead, receiptSHA256, quote, role})
        parts.push_back(text(part));
    try {
        return QStringLiteral("source-period:") + platformJSONSHA256(parts);
    } catch (const PlatformJSONError&) {
        throw SavedInputFailure{jsonWriteReadError()};
    }
}

// Every check of a deadline statement's quotes against the saved text.
void requireQuotesProven(const Json& spec, const QString& savedText, const QString& quote, const QString& role)
{
    const QString label = stringValue(spec, "label");
    // The quote must occur exactly as written, whereas the label may differ in case from the text.
    requireInput(!quote.isEmpty() && savedText.contains(quote));
    requireInput(!label.isEmpty() && savedText.contains(label, Qt::CaseInsensitive));
    const QString yearQuote = stringValue(spec, "year_quote");
    requireInput(yearQuote.isEmpty() || savedText.contains(yearQuote));
    const QString qualification = stringValue(spec, "qualification");
    // The only qualification accepted is "TENTATIVE", and the saved text must itself say
    // "tentative" or "tentatively" in the quoted qualifier.
    if (!qualification.isEmpty()) {
        const QString qualifier = stringValue(spec, "qualifier_quote");
        requireInput(qualification == QStringLiteral("TENTATIVE") && !qualifier.isEmpty() && savedText.contains(qualifier)
                     && matchesPattern(QStringLiteral("(?i)\\btentative(?:ly)?\\b"), qualifier));
    }
    const QString context = stringValue(spec, "context_quote");
    if (!context.isEmpty())
        requireInput(savedText.contains(context) && context.contains(quote) && context.contains(label, Qt::CaseInsensitive));
    // The label is known to be non-empty here, so an empty context fails: a spec needs a context
    // passage. It must occur once in the text, because a passage found twice would not show which
    // place is meant.
    requireInput(context.size() <= longestContextQuote && context.contains(label, Qt::CaseInsensitive)
                 && splitOccurrenceCount(savedText, context) == 1);
    // at() throws std::out_of_range for an unknown role, so the caller must check the role first,
    // as scheduleEntry does.
    const QString& rolePattern = deadlineRolePatterns().at(role);
    requireInput(rolePattern.isEmpty() || !regexMatches(rolePattern, quote).empty());
}

Json scheduleEntry(const QString& root, const Json& profile, const std::map<QString, Json>& inputsByReceipt,
                   const Json& spec, const QDateTime& referenceTime)
{
    const QString receiptRead = stringValue(spec, "receipt_read");
    const QString course = stringValue(spec, "course_id");
    const QString quote = stringValue(spec, "quote");
    const QString role = stringValue(spec, "role");
    const auto input = inputsByReceipt.find(receiptRead);
    // A spec may cite just those receipts that the profile's review inputs pin; the hash checked
    // below comes from that input, not from the spec.
    requireInput(input != inputsByReceipt.end());
    requireInput(stringValue(input->second, "kind") == QStringLiteral("SAVED_OFFICIAL_TEXT"));
    requireInput(stringValue(input->second, "course_id") == course);
    requireInput(stringArrayValue(profile, "courses").value_or(QStringList()).contains(course));
    requireInput(deadlineRolePatterns().count(role) == 1);

    const QByteArray bytes = readSavedInputFile(root, receiptRead);
    const QString receiptSHA256 = stringValue(input->second, "receipt_sha256");
    // The hash is taken over the raw bytes before parsing, so no field of a file that differs from
    // the pinned one is used.
    requireInput(sha256Hex(bytes) == receiptSHA256);
    const Json receipt = parseSavedObject(bytes);
    requireInput(stringValue(receipt, "contract") == QStringLiteral("saved-official-text-1"));
    requireInput(stringValue(receipt, "course_id") == course);
    requireInput(!stringValue(receipt, "original_artifact_sha256").isEmpty());
    requireInput(isPlainHttpsAddress(stringValue(receipt, "source_url")));
    const auto readAt = parseDate(stringValue(receipt, "read_at"));
    // Refusing a read later than the reference time also keeps the age used for "fresh" from being
    // negative.
    requireInput(readAt && *readAt <= referenceTime);

    const QString savedText = stringValue(receipt, "text");
    requireQuotesProven(spec, savedText, quote, role);
    const QString columnClockQuote = stringValue(spec, "column_clock_quote");
    // When a table states the time in a column header, the clock is read from that header while
    // the date still comes from the quote.
    const QString clockSource = columnClockQuote.isEmpty() ? quote : valueOrThrow(tableColumnClock(savedText, spec));

    // The order matters: the date record comes first, the time fields are merged in, and the fixed
    // fields below then replace any of the same name.
    Json entry = parseSourceDate(quote, savedText, stringValue(spec, "year_quote"));
    entry.update(parseSourceTimeOfDay(clockSource));
    const QString qualification = stringValue(spec, "qualification");
    // An entry counts as fresh when its receipt is at most seven days old and its clock basis is
    // not a snapshot capture. The UTC fields start as null so that they are present even if no
    // instant can be formed.
    entry.update(Json{
        {"id", text(entryID(receiptRead, receiptSHA256, quote, role))},
        {"course_id", text(course)},
        {"label", stdStringValue(spec, "label")},
        {"role", text(role)},
        {"raw_quote", text(quote)},
        {"source_url", stdStringValue(receipt, "source_url")},
        {"source_receipt_sha256", text(receiptSHA256)},
        {"original_artifact_sha256", stdStringValue(receipt, "original_artifact_sha256")},
        {"observed_at", stdStringValue(receipt, "read_at")},
        {"fresh", secondsBetween(*readAt, referenceTime) <= freshReceiptSeconds
                      && stringValue(receipt, "clock_basis") != QStringLiteral("SNAPSHOT_CAPTURE")},
        {"qualification", qualification.isEmpty() ? std::string("UNCONFIRMED_CURRENT") : text(qualification)},
        {"qualifier_quote", stdStringValue(spec, "qualifier_quote")},
        {"year_quote", stdStringValue(spec, "year_quote")},
        {"context_quote", stdStringValue(spec, "context_quote")},
        {"time_basis", clockSource == quote ? "EXPLICIT_QUOTE" : "LOCATED_TABLE_COLUMN_HEADER"},
        {"column_clock_quote", text(columnClockQuote)},
        {"finding_ref", stdStringValue(spec, "finding_ref")},
        {"alternative_group", stdStringValue(spec, "alternative_group")},
        {"window_group", stdStringValue(spec, "window_group")},
        {"formal_task_permission", false},
        {"personal_state", "UNKNOWN"},
        {"entity_state", "UNCONFIRMED"},
        {"utc_start", nullptr},
        {"utc_end", nullptr},
    });
    // Set after the merges so that the zone stated in the quote wins over any merged value, and
    // before addUTCInstants, which reads it. The quote is used even when the clock came from a
    // column header.
    entry["timezone"] = text(quotedZone(quote));
    addUTCInstants(entry);
    return entry;
}

Json project(const QString& root, const Json& profile, const QDateTime& referenceTime)
{
    const JsonList specs = dictionaryArrayValue(profile, "source_schedule_specs");
    // The limit is checked before any receipt is opened, since each spec reads and hashes its file
    // anew, even when several share one receipt.
    requireInput(specs.size() <= static_cast<std::size_t>(mostSourceScheduleSpecs));
    std::map<QString, Json> inputsByReceipt;
    // emplace refuses a key already present, so two inputs with the same receipt path fail here
    // instead of one silently hiding the other.
    for (const Json& input : dictionaryArrayValue(profile, "review_inputs"))
        requireInput(inputsByReceipt.emplace(stringValue(input, "receipt_read"), input).second);

    JsonList entries;
    for (const Json& spec : specs)
        entries.push_back(scheduleEntry(root, profile, inputsByReceipt, spec, referenceTime));
    // Grouping needs finished entries, because it compares their parsed days, times and UTC
    // instants and refers to them by id.
    JsonList alternatives = valueOrThrow(scheduleAlternatives(entries));
    JsonList creditWindows = valueOrThrow(scheduleCreditWindows(entries));
    JsonList identityLinks = valueOrThrow(formalSourceIdentityLinks(root, profile, referenceTime));
    return Json{{"entries", entries}, {"alternatives", alternatives}, {"credit_windows", creditWindows},
                {"identity_links", identityLinks}, {"formal_task_permission", false}};
}

} // namespace

ReadResult<Json> projectSourceSchedule(const QString& requirementRoot, const Json& profile,
                                       const QDateTime& referenceTime)
{
    // Calling project directly would let SavedInputFailure escape to the caller.
    return readingSavedInputs<Json>([&] { return project(requirementRoot, profile, referenceTime); });
}

} // namespace fw
