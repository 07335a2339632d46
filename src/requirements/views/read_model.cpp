/*
 * Holds the reading rules that the requirement views share, so that a missing or malformed value
 * has one fallback everywhere. Lookups go through the known-text and list readers and return a
 * default instead of failing. Both row builders run through identifiedRows and differ only in
 * their keys and id prefix.
 */
#include "read_model.h"

#include "core/iso8601.h"

namespace fw {

const QStringList& evidenceIdentityKeys()
{
    static const QStringList keys{QStringLiteral("source_id"), QStringLiteral("version"),
                                  QStringLiteral("evidence_id"), QStringLiteral("location_id")};
    return keys;
}

QTimeZone displayTimeZone(const Json& document)
{
    // An id the system does not know is treated like a missing one.
    if (const auto id = knownText(document, "display_timezone")) {
        const QByteArray name = id->toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(name))
            return QTimeZone(name);
    }
    return QTimeZone::systemTimeZone();
}

QDateTime displayReferenceDate(const Json& document, const QDateTime& now)
{
    // A text that does not parse, for example one with fractional seconds, falls through to now.
    if (const auto text = knownText(document, "display_reference_time"))
        if (const auto date = parseInternetDateTime(*text, FractionalSeconds::Forbidden))
            return *date;
    return now;
}

QDateTime displayReferenceDate(const Json& document)
{
    return displayReferenceDate(document, QDateTime::currentDateTimeUtc());
}

namespace {

std::vector<RequirementViewRow> identifiedRows(const Json& document, std::string_view listKey,
                                               std::string_view idKey, const QString& fallbackPrefix)
{
    std::vector<RequirementViewRow> rows;
    const JsonList records = dictionaryArrayValue(document, listKey);
    rows.reserve(records.size());
    for (std::size_t position = 0; position < records.size(); ++position) {
        // The fallback id uses the zero-based position in the list: a second observation without
        // connection_id becomes "observation-1". It changes when records before it are added or
        // removed, so it is no lasting key.
        const QString id = knownText(records[position], idKey)
                               .value_or(fallbackPrefix + QString::number(position));
        rows.push_back({id, records[position]});
    }
    return rows;
}

} // namespace

std::vector<RequirementViewRow> courseCoverageRows(const Json& document)
{
    return identifiedRows(document, "course_coverage", "course_id", QStringLiteral("unkeyed-course-"));
}

std::vector<RequirementViewRow> sourceObservationRows(const Json& document)
{
    return identifiedRows(document, "source_observations", "connection_id", QStringLiteral("observation-"));
}

// An empty text stays an empty string in the object; whether it counts as known is left to the
// reader.
Json anyValuedDictionary(const TextRecord& record)
{
    Json document = Json::object();
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        document[it.key().toStdString()] = it.value().toStdString();
    return document;
}

bool isFlagSet(const Json& document, std::string_view key)
{
    return strictBoolValue(document, key);
}

QString knownOrEmpty(const Json& document, std::string_view key)
{
    return knownText(document, key).value_or(QString());
}

// Compares optionals, so a known text never agrees with an absent one.
bool agreeOnKey(const Json& left, const Json& right, const QString& key)
{
    const std::string name = key.toStdString();
    return knownText(left, name) == knownText(right, name);
}

QStringList textList(const Json& document, std::string_view key)
{
    return stringArrayValue(document, key).value_or(QStringList());
}

JsonList recordList(const Json& document, std::string_view key)
{
    return dictionaryArrayValue(document, key);
}

// Follows student_presentation, then provenance, then evidence; the field evidence checks use
// these records to confirm that a source was read.
JsonList provenanceEvidence(const Json& item)
{
    return dictionaryArrayValue(objectValue(objectValue(item, "student_presentation"), "provenance"), "evidence");
}

} // namespace fw
