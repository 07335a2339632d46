/*
 * Turns rows of saved external observations into due date candidates that hold a local date and
 * time but no UTC instant. externalObservationCandidates admits results by status, course and
 * observation, then passes their rows to externalRowCandidates. A row with a missing or
 * disagreeing part is skipped alone, so the remaining rows still yield candidates.
 */
#include "external_observation_candidates.h"

#include "core/regex_search.h"
#include "source_date.h"
#include "source_time.h"

namespace fw {
namespace {

// The one quoted due value of a row, or nothing.
std::optional<QString> quotedDueValue(const Json& row)
{
    const JsonList dueEvidence = rowsMatching(dictionaryArrayValue(row, "date_evidence"), "field", QStringLiteral("due_at"));
    // Two due_at entries give nothing even when their values are the same; no choice is made
    // between them.
    if (dueEvidence.size() != 1)
        return std::nullopt;
    const auto values = stringArrayValue(dueEvidence.front(), "values");
    if (!values || values->size() != 1 || values->front().isEmpty())
        return std::nullopt;
    return values->front();
}

} // namespace

JsonList externalRowCandidates(const JsonList& rows, const Json& result, std::int64_t courseID)
{
    JsonList candidates;
    const std::string connection = stdStringValue(result, "connection_id");
    for (const Json& row : rows) {
        const auto quoted = quotedDueValue(row);
        if (!quoted)
            continue;
        const QString availability = stringValue(row, "availability_text");
        // The quote must stand in the availability text, which must also say "due" as a word in
        // any case. "Due 3 May at 23:59" can pass; "Available until 3 May at 23:59" and "overdue"
        // cannot.
        if (!availability.contains(*quoted) || !matchesPattern(QStringLiteral("(?i)\\bdue\\b"), availability))
            continue;
        const std::string assignment = stdStringValue(row, "external_assignment");
        // The assignment forms the candidate's id and object key, so rows without one would share
        // the same key.
        if (assignment.empty() || stringValue(row, "title").isEmpty())
            continue;
        const Json date = parseSourceDate(*quoted, *quoted);
        const Json time = parseSourceTimeOfDay(*quoted);
        // Both parts are required: a quote with a date but no time of day gives no candidate.
        if (date["date_state"] != "LOCAL_DATE_COMPONENTS" || time["time_state"] != "LOCAL_TIME")
            continue;

        Json candidate = date;
        candidate.update(time);
        // Only a real boolean true counts as fresh; a missing member, 1 or "true" gives false.
        const Json* fresh = member(result, "read_fresh");
        // This update comes last, so its members replace any of the same name from the parsers.
        // Connection c1 and assignment 42 give the id "external-local-date:c1/42" and the key
        // "c1/42".
        candidate.update(Json{
            {"id", "external-local-date:" + connection + "/" + assignment},
            {"course_id", std::to_string(courseID)},
            {"label", stdStringValue(row, "title")},
            {"role", "SOURCE_DUE_DATE"},
            {"external_object_key", connection + "/" + assignment},
            {"external_assignment", assignment},
            {"entity_state", "VERIFIED_EXTERNAL_SOURCE_OBJECT"},
            {"raw_quote", quoted->toStdString()},
            {"source_url", stdStringValue(row, "source_url")},
            {"observed_at", stdStringValue(result, "observed_at")},
            {"source_content_sha256", stdStringValue(result, "content_sha256")},
            {"fresh", fresh && fresh->is_boolean() && fresh->get<bool>()},
            {"qualification", "SAVED_EXTERNAL_OBSERVATION"},
            {"timezone", "UNKNOWN"},
            {"utc_start", nullptr},
            {"utc_end", nullptr},
            {"formal_task_permission", false},
            {"personal_state", "UNKNOWN"},
            {"availability_state", stdStringValue(row, "status")},
            {"finding_ref", ""},
        });
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

JsonList externalObservationCandidates(const JsonList& observationResults)
{
    JsonList candidates;
    for (const Json& result : observationResults) {
        const Json* observation = member(result, "observation");
        const auto course = strictIntValue(member(result, "course_id"));
        if (stringValue(result, "status") != QStringLiteral("SOURCE_OBSERVATION_ONLY") || !observation
            || !observation->is_object() || !course)
            continue;
        for (Json& candidate : externalRowCandidates(dictionaryArrayValue(*observation, "rows"), result, *course))
            candidates.push_back(std::move(candidate));
    }
    return candidates;
}

} // namespace fw
