/*
 * Provides the tests and record builders that tie a quote to a location and to a fresh review.
 * Searches run on UTF-16 text, while scalarAt and scalarBefore let them step and look at
 * neighbours by whole Unicode scalars. actionLocationIdentity reduces four identifying members to
 * one comparable text; hasFreshDirectEvidence uses it to pick evidence items and occursExactlyOnce
 * to confirm the quote in a review. Unusable input gives false, an empty text or an unchanged
 * reference.
 */
#include "evidence_primitives.h"

#include "core/regex_search.h"
#include "text_comparisons.h"
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/platform_json.h"

#include <limits>

namespace fw {
namespace {

// The scalar that starts at a UTF-16 index, and its length in units.
std::pair<char32_t, int> scalarAt(const QString& text, qsizetype at)
{
    // The index must lie inside the text. An unpaired surrogate is returned as it stands with
    // length 1, so a caller still moves forward.
    const QChar unit = text[at];
    if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[at + 1]), 2};
    return {unit.unicode(), 1};
}

// The scalar that ends just before a UTF-16 index.
char32_t scalarBefore(const QString& text, qsizetype end)
{
    // The index must be at least 1, which containsWholeWord ensures by testing start first.
    const QChar unit = text[end - 1];
    if (unit.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2], unit);
    return unit.unicode();
}

std::string text(const QString& value)
{
    return value.toStdString();
}

} // namespace

bool occursExactlyOnce(const QString& needle, const QString& text)
{
    if (needle.isEmpty())
        return false;
    const qsizetype first = literalIndexOf(needle, text);
    if (first < 0)
        return false;
    // The second search starts one scalar on, not one needle on: "aa" in "aaa" is found at 0 and
    // again at 1, so it is not unique. Stepping by the scalar's length avoids starting in the
    // middle of a surrogate pair.
    return literalIndexOf(needle, text, first + scalarAt(text, first).second) < 0;
}

QString normalizedWords(const QString& text)
{
    // QString::simplified splits at Unicode whitespace (line breaks and
    // no-break spaces included); toLower is the default case mapping.
    return text.simplified().toLower();
}

bool hasContent(const Json& record, std::string_view key, bool asObject)
{
    const Json* value = member(record, key);
    if (!value)
        return false;
    // Only the expected kind can count as empty. An empty array where an object is asked for
    // therefore still counts as content.
    if (asObject ? value->is_object() : value->is_array())
        return !value->empty();
    // A present value of any other kind still counts as material to heed.
    return true;
}

bool occursOnceAsWord(const QString& needle, const QString& text)
{
    // Uniqueness comes first, so the pattern can only match that one occurrence and its neighbours
    // decide the result.
    return occursExactlyOnce(needle, text)
        && matchesPattern(QStringLiteral("(?<!\\w)") + regexEscapedLiteral(needle) + QStringLiteral("(?!\\w)"), text);
}

// The underscore is not in these categories although \w includes it: in "quiz_1",
// containsWholeWord accepts "quiz" and occursOnceAsWord does not.
bool isWordScalar(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool containsWholeWord(const QString& needle, const QString& text)
{
    if (needle.isEmpty())
        return false;
    // For "art" in "party art" the first match lies inside "party", so the answer is false even
    // though a free-standing "art" follows.
    const qsizetype start = text.indexOf(needle, 0, Qt::CaseSensitive);
    if (start < 0)
        return false;
    const qsizetype end = start + needle.size();
    if (start > 0 && isWordScalar(scalarBefore(text, start)))
        return false;
    // The end test must come first, since scalarAt may not be called at the end of the text.
    return end >= text.size() || !isWordScalar(scalarAt(text, end).first);
}

// The rename from source_version to version matters: actionLocationIdentity reads version, so it
// yields an empty text for a record that has only source_version.
Json evidenceCitation(const Json& record)
{
    return Json{{"source_id", stdStringValue(record, "source_id")},
                {"version", stdStringValue(record, "source_version")},
                {"evidence_id", stdStringValue(record, "evidence_id")},
                {"location_id", stdStringValue(record, "location_id")},
                {"excerpt", stdStringValue(record, "excerpt")}};
}

Json locatedEvidence(const Json& record, const QString& field, const QString& relationType)
{
    Json evidence = evidenceCitation(record);
    evidence["field"] = text(field);
    evidence["relation_type"] = text(relationType);
    evidence["observed_at"] = stdStringValue(record, "observed_at");
    const Json* sourceURL = member(record, "source_url");
    evidence["source_url"] = sourceURL ? *sourceURL : Json(nullptr);
    return evidence;
}

Json selectingKeys(const Json& record, const std::vector<std::string>& keys)
{
    Json selected = Json::object();
    for (const std::string& key : keys) {
        if (const Json* value = member(record, key))
            selected[key] = *value;
    }
    return selected;
}

QString actionLocationIdentity(const Json& record)
{
    // The excerpt is not among the keys, so different quotes from one location share an identity.
    // That is how a name, a category and a weight can be tied to one place.
    static const std::vector<std::string> keys{"source_id", "version", "evidence_id", "location_id"};
    for (const std::string& key : keys) {
        const Json* value = member(record, key);
        if (!value || !value->is_string() || value->get_ref<const std::string&>().empty())
            return QString();
    }
    const QString digest = canonicalJSONSHA256(selectingKeys(record, keys));
    return digest.isEmpty() ? QString() : QStringLiteral("action-location:") + digest;
}

bool hasFreshDirectEvidence(const QString& candidateID, const QString& quotedText, const QString& locationIdentity,
                            const QStringList& allowedFields, const std::map<QString, Json>& candidatesByID,
                            const JsonList& sourceReviews)
{
    const auto found = candidatesByID.find(candidateID);
    if (found == candidatesByID.end() || quotedText.isEmpty())
        return false;
    const Json& candidate = found->second;
    // Engine flags read 1 and 0 as true and false, like the engine writes them.
    if (lenientBoolValue(candidate, "source_gap") || lenientBoolValue(candidate, "source_stale"))
        return false;
    const QString course = stringValue(candidate, "course_id");
    for (const Json& item : dictionaryArrayValue(candidate, "evidence")) {
        // The item only has to contain the quote; the stricter demand for exactly one occurrence
        // is made of the review below.
        if (!allowedFields.contains(stringValue(item, "field")) || stringValue(item, "relation_type") != QStringLiteral("DIRECT")
            || actionLocationIdentity(item) != locationIdentity || !stringValue(item, "excerpt").contains(quotedText))
            continue;
        for (const Json& review : sourceReviews) {
            // A review calls its version source_version where the evidence item says version. All
            // the members must match within a single review; partial matches from several do not
            // add up.
            if (lenientBoolValue(review, "fresh") && stringValue(review, "course_id") == course
                && stringValue(review, "source_id") == stringValue(item, "source_id")
                && stringValue(review, "source_version") == stringValue(item, "version")
                && stringValue(review, "evidence_id") == stringValue(item, "evidence_id")
                && stringValue(review, "location_id") == stringValue(item, "location_id")
                && occursExactlyOnce(quotedText, stringValue(review, "excerpt")))
                return true;
        }
    }
    return false;
}

bool hasFreshDirectRequirementEvidence(const QString& candidateID, const QString& quotedText,
                                       const QString& locationIdentity, const std::map<QString, Json>& candidatesByID,
                                       const JsonList& sourceReviews)
{
    return hasFreshDirectEvidence(candidateID, quotedText, locationIdentity, {QStringLiteral("requirement")},
                                  candidatesByID, sourceReviews);
}

// False does not prove equality, as it also stands for a missing or unwritable value. Callers may
// rely only on true.
bool jsonValuesDiffer(const Json& left, const Json& right)
{
    const Json* leftValue = member(left, "value");
    const Json* rightValue = member(right, "value");
    if (!leftValue || !rightValue)
        return false;
    try {
        return platformJSONText(*leftValue) != platformJSONText(*rightValue);
    } catch (const PlatformJSONError&) {
        return false;
    }
}

QString decodeHTMLEntities(const QString& text)
{
    QString decoded = text;
    static const std::pair<const char*, const char*> named[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "},
    };
    // The order of the table matters: "&amp;lt;" first becomes "&lt;" and then "<". Numeric
    // references come after this loop, so "&#38;lt;" ends as "&lt;".
    for (const auto& [reference, replacement] : named)
        decoded.replace(QLatin1String(reference), QLatin1String(replacement));

    const RegexSearch numeric = regexSearch(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"), decoded);
    // Last to first, so each replacement leaves the earlier positions intact.
    for (auto match = numeric.matches.rbegin(); match != numeric.matches.rend(); ++match) {
        const QString digits = matchGroupText(decoded, *match, 1);
        const bool hexadecimal = digits.startsWith(QLatin1Char('x'));
        bool fits = false;
        // The x is cut off before reading base 16, so "x41" and "65" both give 65, the letter A. A
        // number too large for the type clears fits and leaves the reference as written.
        const qulonglong value = (hexadecimal ? digits.mid(1) : digits).toULongLong(&fits, hexadecimal ? 16 : 10);
        if (!fits || value > std::numeric_limits<quint32>::max())
            continue;
        // Surrogate code points and values from 0x110000 up are not Unicode scalars and cannot be
        // written as a character.
        if ((value >= 0xD800 && value < 0xE000) || value >= 0x110000)
            continue;
        const RegexRange whole = match->group(0);
        const char32_t scalar = static_cast<char32_t>(value);
        decoded.replace(whole.start, whole.length, QString::fromUcs4(&scalar, 1));
    }
    return decoded;
}

} // namespace fw
