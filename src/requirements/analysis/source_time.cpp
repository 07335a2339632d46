/*
 * Turns a piece of course text into a clock record and a zone record, in two passes that do not
 * depend on each other. The time pass cuts out signed zone offsets, looks for an interval, and
 * tries a single time only when there is none; each branch builds its "HH:mm" strings through
 * sourceClockText. The zone pass gathers accepted zones in a map under a normalised name and
 * answers only if exactly one name remains. Text that cannot be settled ends in a blank record
 * rather than an error, so "UNKNOWN" is the sign of a refusal.
 */
#include "source_time.h"

#include "core/regex_search.h"
#include "source_vocabularies.h"

#include <map>

namespace fw {
namespace {

// The offset of a zone written as UTC or GMT with a sign and hours; its
// digits must never be read as a clock time.
const QString zoneOffsetPattern = QStringLiteral("(?i)\\b(?:UTC|GMT)\\s*[+−-]\\s*\\d{1,2}(?::\\d{2})?\\b");

// Groups 1 to 3 hold the start hour, minutes and suffix, and 4 to 6 the same for the end. Only the
// end suffix is required, so "9-11 am" matches as well as "9 am to 11 am".
const QString meridiemIntervalPattern = QStringLiteral(
    "(?i)\\b(\\d{1,2})(?::(\\d{2}))?\\s*(am|pm)?\\s*(?:[-–]|to|till)\\s*(\\d{1,2})(?::(\\d{2}))?\\s*(am|pm)\\b");
// The lookahead keeps "10:00-11:00 am" out of this pattern. Without it both interval patterns
// would match that text, the count would be two and a clear interval would be refused.
const QString clockIntervalPattern =
    QStringLiteral("(?i)\\b(\\d{1,2}):(\\d{2})\\s*(?:[-–]|to|till)\\s*(\\d{1,2}):(\\d{2})(?!\\s*(?:am|pm))\\b");
const QString anyClockPattern = QStringLiteral("(?i)\\b\\d{1,2}(?::\\d{2}\\b|\\s*(?:am|pm)\\b)");
// Groups 1 to 3 belong to a reading with am or pm, groups 4 and 5 to a 24-hour reading. A bare
// number, as in "Week 5", fits neither.
const QString singleTimePattern =
    QStringLiteral("(?i)\\b(\\d{1,2})(?::(\\d{2}))?\\s*(am|pm)\\b|\\b(\\d{1,2}):(\\d{2})(?!\\s*(?:am|pm))\\b");

const QString zoneSignPattern = QStringLiteral("(?i)\\b(?:UTC|GMT)\\s*[+−-]");
// The last lookahead rejects a digit or colon left hanging after the offset, so "UTC+5:3" is not
// taken for UTC+5.
const QString wellFormedOffsetPattern =
    QStringLiteral("(?i)\\b(?:UTC|GMT)\\s*[+−-]\\s*\\d{1,2}(?::\\d{2})?\\b(?![:\\d])");
// The signed form stands first so that "UTC-5" is taken whole; with the bare names first it would
// match as plain UTC.
const QString zoneWordPattern =
    QStringLiteral("(?i)\\b(?:UTC|GMT)\\s*[+−-]\\s*\\d{1,2}(?::\\d{2})?\\b|\\b(?:EDT|EST|UTC|GMT|ET)\\b");
const QString normalisedOffsetPattern = QStringLiteral("^(?:UTC|GMT)([+-])(\\d{1,2})(?::(\\d{2}))?$");
// A clock reading that ends just before a zone word ("11:59 pm et").
const QString clockBeforeZonePattern =
    QStringLiteral("(?i)(?:\\b\\d{1,2}(?::\\d{2})?\\s*(?:am|pm)|\\b\\d{1,2}:\\d{2})\\s*$");

// Minutes that the text leaves out count as 0, so "9 am" becomes 09:00.
int minuteOf(const QString& text)
{
    return asciiDecimal(text).value_or(0);
}

Json intervalRecord(const QString& start, const QString& end)
{
    return Json{{"start_time", start.toStdString()}, {"end_time", end.toStdString()},
                {"time_state", "LOCAL_INTERVAL"}, {"time_precision", "MINUTE"}};
}

// For "9:30-11 am" the start has no suffix and borrows the end's, giving 09:30 to 11:00 with the
// basis SHARED_EXPLICIT_SUFFIX.
Json meridiemInterval(const QString& text, const RegexMatch& match)
{
    const auto startHour = asciiDecimal(matchGroupText(text, match, 1));
    const auto endHour = asciiDecimal(matchGroupText(text, match, 4));
    const QString startSuffix = matchGroupText(text, match, 3);
    const QString endSuffix = matchGroupText(text, match, 6);
    if (!startHour || !endHour)
        return blankSourceTimeRecord();
    // A borrowed suffix is accepted only if the hours as written do not fall. This refuses "11-1
    // pm", and also "12-1 pm", which the later comparison of converted times would let through.
    if (startSuffix.isEmpty() && *endHour < *startHour)
        return blankSourceTimeRecord();
    const auto start = sourceClockText(*startHour, minuteOf(matchGroupText(text, match, 2)),
                                       startSuffix.isEmpty() ? endSuffix : startSuffix);
    const auto end = sourceClockText(*endHour, minuteOf(matchGroupText(text, match, 5)), endSuffix);
    // Both strings are zero-padded to the same width, so comparing them as text compares the
    // times. "9-12 pm" converts to 21:00 and 12:00 and is refused here; equal ends are accepted.
    if (!start || !end || *end < *start)
        return blankSourceTimeRecord();
    Json record = intervalRecord(*start, *end);
    record["meridiem_basis"] = startSuffix.isEmpty() ? "SHARED_EXPLICIT_SUFFIX" : "EXPLICIT_ENDPOINTS";
    return record;
}

// Reads 24-hour endpoints, so no meridiem_basis is added. An interval over midnight, such as
// 22:00-01:00, counts as running backwards and is refused.
Json clockInterval(const QString& text, const RegexMatch& match)
{
    const auto startHour = asciiDecimal(matchGroupText(text, match, 1));
    const auto endHour = asciiDecimal(matchGroupText(text, match, 3));
    if (!startHour || !endHour)
        return blankSourceTimeRecord();
    const auto start = sourceClockText(*startHour, minuteOf(matchGroupText(text, match, 2)), QString());
    const auto end = sourceClockText(*endHour, minuteOf(matchGroupText(text, match, 4)), QString());
    if (!start || !end || *end < *start)
        return blankSourceTimeRecord();
    return intervalRecord(*start, *end);
}

Json singleTime(const QString& text)
{
    const std::vector<RegexMatch> matches = regexMatches(singleTimePattern, text);
    if (matches.size() != 1)
        return blankSourceTimeRecord();
    const RegexMatch& match = matches.front();
    // Group 1 takes part only in the am/pm alternative, so it tells which set of groups holds the
    // reading.
    const bool withSuffix = match.group(1).found();
    const auto hour = asciiDecimal(matchGroupText(text, match, withSuffix ? 1 : 4));
    if (!hour)
        return blankSourceTimeRecord();
    const auto clock = sourceClockText(*hour, minuteOf(matchGroupText(text, match, withSuffix ? 2 : 5)),
                                       withSuffix ? matchGroupText(text, match, 3) : QString());
    if (!clock)
        return blankSourceTimeRecord();
    return Json{{"start_time", clock->toStdString()}, {"end_time", nullptr},
                {"time_state", "LOCAL_TIME"}, {"time_precision", "MINUTE"}};
}

// Lower-case (or mixed-case) "est" and "et" are French and Latin words as
// often as zones; they count as zones only right after a clock reading.
bool isZoneWord(const QString& text, const RegexMatch& match, const QString& normalised)
{
    const QString written = matchGroupText(text, match, 0);
    if ((normalised != QStringLiteral("EST") && normalised != QStringLiteral("ET")) || written == normalised)
        return true;
    return matchesPattern(clockBeforeZonePattern, text.left(match.group(0).start));
}

} // namespace

Json blankSourceTimeRecord()
{
    return Json{{"start_time", nullptr}, {"end_time", nullptr}, {"time_state", "UNKNOWN"},
                {"time_precision", "UNKNOWN"}};
}

std::optional<QString> sourceClockText(int hour, int minute, const QString& suffix)
{
    if (minute < 0 || minute > 59 || hour < 0)
        return std::nullopt;
    int value = hour;
    if (!suffix.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder sends 12 to 0 before pm adds 12: 12 am is 00, 12 pm is 12 and 11 pm is 23.
        value = hour % 12 + (suffix.toLower() == QStringLiteral("pm") ? 12 : 0);
    } else if (hour >= 24) {
        return std::nullopt;
    }
    return QStringLiteral("%1:%2").arg(value, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

Json parseSourceTimeOfDay(const QString& text)
{
    // The offset has to go before any clock search: in "11:59 pm UTC-05:00" the 05:00 would
    // otherwise count as a second time and blank the record.
    const std::optional<QString> cleaned = regexReplacingMatches(zoneOffsetPattern, text, QString());
    if (!cleaned)
        return blankSourceTimeRecord();
    const std::vector<RegexMatch> meridiem = regexMatches(meridiemIntervalPattern, *cleaned);
    const std::vector<RegexMatch> clock = regexMatches(clockIntervalPattern, *cleaned);
    if (meridiem.size() + clock.size() >= 2)
        return blankSourceTimeRecord();
    if (meridiem.size() + clock.size() == 1) {
        const RegexMatch& match = meridiem.empty() ? clock.front() : meridiem.front();
        const RegexRange whole = match.group(0);
        // The interval is cut out and the remainder searched for another clock. "9-11 am, due 5
        // pm" is therefore refused instead of losing the 5 pm.
        const QString rest = cleaned->left(whole.start) + cleaned->mid(whole.end());
        if (matchesPattern(anyClockPattern, rest))
            return blankSourceTimeRecord();
        return meridiem.empty() ? clockInterval(*cleaned, match) : meridiemInterval(*cleaned, match);
    }
    return singleTime(*cleaned);
}

Json parseSourceTimeZone(const QString& text)
{
    const Json blank{{"timezone", "UNKNOWN"}};
    const RegexSearch signs = regexSearch(zoneSignPattern, text);
    const RegexSearch wellFormed = regexSearch(wellFormedOffsetPattern, text);
    const RegexSearch zones = regexSearch(zoneWordPattern, text);
    // The counts and the one-zone test mean nothing on a partial list of matches, so an incomplete
    // search gives up at once.
    if (!signs.complete() || !wellFormed.complete() || !zones.complete())
        return blank;
    // Each signed UTC or GMT must have a well-formed offset. One malformed offset blanks the whole
    // text, even if another zone in it is readable.
    if (signs.matches.size() != wellFormed.matches.size())
        return blank;

    // Keys are compared, not offsets. Repeats and "UTC-5" beside "GMT-05:00" fall together under
    // "UTC-05:00", while "EST (UTC-5)" leaves two keys and is refused.
    std::map<QString, Json> found;
    for (const RegexMatch& match : zones.matches) {
        QString normalised;
        for (const QChar character : matchGroupText(text, match, 0).toUpper()) {
            if (!character.isSpace())
                normalised += character == QChar(0x2212) ? QLatin1Char('-') : character;
        }
        const std::vector<RegexMatch> offset = regexMatches(normalisedOffsetPattern, normalised);
        if (!offset.empty()) {
            const auto hours = asciiDecimal(matchGroupText(normalised, offset.front(), 2));
            const int minutes = minuteOf(matchGroupText(normalised, offset.front(), 3));
            // Offsets up to 14:00 either way are accepted; 14:30 or 5:75 blanks the whole record
            // rather than just skipping this match.
            if (!hours || *hours > 14 || minutes > 59 || (*hours == 14 && minutes != 0))
                return blank;
            int seconds = *hours * 3600 + minutes * 60;
            if (matchGroupText(normalised, offset.front(), 1) == QStringLiteral("-"))
                seconds = -seconds;
            // The sign comes from the computed seconds, so "UTC-0" and "UTC+0" share the key
            // "UTC+00:00". "UTC-5:30" gives -19800 seconds and "UTC-05:30".
            const QString key = QStringLiteral("UTC%1%2:%3")
                                    .arg(seconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                                    .arg(*hours, 2, 10, QLatin1Char('0'))
                                    .arg(minutes, 2, 10, QLatin1Char('0'));
            found[key] = Json{{"utc_offset_seconds", seconds}};
            continue;
        }
        if (!isZoneWord(text, match, normalised))
            continue;
        Json entry = Json::object();
        // "ET" has no entry in the fixed table, because its offset changes with daylight saving.
        // It is still a valid zone, recorded without utc_offset_seconds.
        if (const auto seconds = fixedZoneOffsetSeconds(normalised))
            entry["utc_offset_seconds"] = *seconds;
        found[normalised] = entry;
    }
    if (found.size() != 1)
        return blank;
    Json record = found.begin()->second;
    record["timezone"] = found.begin()->first.toStdString();
    return record;
}

std::optional<int> fixedZoneOffsetSeconds(const QString& zone)
{
    static const std::map<QString, int> offsets{
        {QStringLiteral("EDT"), -14400},
        {QStringLiteral("EST"), -18000},
        {QStringLiteral("UTC"), 0},
        {QStringLiteral("GMT"), 0},
    };
    const auto found = offsets.find(zone);
    if (found == offsets.end())
        return std::nullopt;
    return found->second;
}

} // namespace fw
