/*
 * Checks the engine's automatic source reviews against the source health records and returns
 * stamped copies, or an error for the whole list. Each review is paired with its health record by
 * `source_id`, then passes a chain of requirements on origin, course, id, permission, version and
 * time. Reviews that claim a captured task context need a further proof based on the hash of their
 * excerpt. Freshness is worked out last and is no ground for refusal: a stale review is still
 * admitted, marked as not fresh.
 */
#include "automatic_source_reviews.h"

#include "saved_input_file.h"

#include "core/academic_dates.h"
#include "requirements/reviews/canonical_json.h"

namespace fw {
namespace {

// Limits the threshold a source may declare. A larger one is not cut down to this value; it makes
// the review not fresh.
constexpr qint64 kLongestFreshnessSeconds = 604800;

JsonList documentList(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    // An absent or unreadable list counts as empty. For the reviews that means an empty success;
    // for the health records it means that no review finds its source and the list is refused.
    return value ? lenientDocumentList(*value).value_or(JsonList{}) : JsonList{};
}

// Flags read as the engine writes them: false or 0; absent, true or any
// other value refuses.
bool isPresentFalse(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && lenientBool(*value) == std::optional<bool>(false);
}

bool sameLocation(const Json& binding, const Json& review)
{
    return stringValue(binding, "source_id") == stringValue(review, "source_id")
        && stringValue(binding, "source_version") == stringValue(review, "source_version")
        && stringValue(binding, "evidence_id") == stringValue(review, "evidence_id")
        && stringValue(binding, "location_id") == stringValue(review, "location_id");
}

// The review's excerpt is exactly the captured text of a validated context
// that inherits nothing and grants nothing, at one of its added bindings.
bool provesCapturedContext(const Json& review, const std::optional<Json>& context)
{
    if (!context || stringValue(*context, "contract") != QLatin1String("validated-expanded-source-context-1"))
        return false;
    for (const char* flag : {"endpoint_reference_inheritance", "formal_task_permission", "canonical_permission",
                             "field_recovery_permission"}) {
        if (!isPresentFalse(*context, flag))
            return false;
    }
    if (stringValue(review, "source_body_currentness") != QLatin1String("FROZEN_CAPTURE_ONLY_NOT_REMOTE_REFRESH"))
        return false;
    const QString capture = stringValue(*context, "capture_sha256");
    // The digest covers the excerpt's UTF-8 bytes, so even one changed space breaks the match.
    if (dataSHA256Hex(stringValue(review, "excerpt").toUtf8()) != capture)
        return false;
    for (const Json& binding : documentList(*context, "added_source_bindings")) {
        // One and the same binding must agree on both place and text; a location from one and a
        // hash from another prove nothing.
        if (sameLocation(binding, review) && stringValue(binding, "literal_text_sha256") == capture)
            return true;
    }
    return false;
}

// A missing or non-numeric threshold becomes 0, which the `threshold > 0` test below turns into
// not fresh.
double thresholdSeconds(const Json& health)
{
    const Json* value = member(health, "freshness_threshold_seconds");
    return value && value->is_number() ? value->get<double>() : 0.0;
}

} // namespace

ReadResult<JsonList> validateAutomaticSourceReviews(const Json& document, const QSet<QString>& courseIDs,
                                                    const QDateTime& now, const std::optional<Json>& capturedContext)
{
    const JsonList reviews = documentList(document, "automatic_source_reviews");
    if (reviews.empty())
        return JsonList{};
    const JsonList health = documentList(document, "source_health");
    // `admitted` leaves the lambda only after the last review has passed, so no partial list can
    // be returned.
    return readingSavedInputs<JsonList>([&] {
        JsonList admitted;
        QSet<QString> seenIDs;
        for (const Json& review : reviews) {
            const QString sourceID = stringValue(review, "source_id");
            // All records of the source are gathered, not just the first, because two records for
            // one source are ambiguous and must refuse.
            JsonList matching;
            for (const Json& record : health) {
                if (stringValue(record, "source_id") == sourceID)
                    matching.push_back(record);
            }
            const QString origin = stringValue(review, "projection_origin");
            // Origin and kind must both match to make the claim. The captured-context origin with
            // another kind is no claim, and it fails the origin requirement further down.
            const bool claimsCapturedContext = origin == QLatin1String("EXACT_TASK_CAPTURE_CONTEXT_ONLY")
                && stringValue(review, "kind") == QLatin1String("TASK_CAPTURED_SOURCE_CONTEXT");
            const bool proven = claimsCapturedContext && provesCapturedContext(review, capturedContext);
            requireInput(!claimsCapturedContext || proven);
            requireInput(courseIDs.contains(stringValue(review, "course_id")));
            const QString id = stringValue(review, "id");
            requireInput(!id.isEmpty() && !seenIDs.contains(id));
            seenIDs.insert(id);
            requireInput(isPresentFalse(review, "formal_task_permission"));
            requireInput(stringValue(review, "personal_state") == QLatin1String("UNKNOWN"));
            requireInput(proven || origin == QLatin1String("AUTOMATIC_ALL_LOCATED_BLOCKS"));
            // Must come before `front()`, which needs a record to exist.
            requireInput(!stringValue(review, "excerpt").isEmpty() && matching.size() == 1);
            const Json& source = matching.front();
            requireInput(stringValue(source, "content_version") == stringValue(review, "source_version"));
            const std::optional<QDateTime> observed = parseDate(stringValue(review, "observed_at"));
            // Refusing future observations also keeps the age computed below from being negative.
            requireInput(observed && *observed <= now);

            Json stamped = review;
            stamped["title"] = stdStringValue(review, "name");
            stamped["submission_state"] = "UNKNOWN";
            // With a threshold of 3600, an age of 3600.0 seconds is fresh and 3600.5 is not; a
            // threshold of 604801 is not fresh at any age.
            const double threshold = thresholdSeconds(source);
            // Milliseconds, so half a second past the threshold is past it.
            const double ageSeconds = static_cast<double>(observed->msecsTo(now)) / 1000.0;
            // The engine's own word can only lower freshness, never raise it.
            stamped["fresh"] = lenientBoolValue(review, "fresh")
                && stringValue(source, "read_status") == QLatin1String("SUCCESS_WITH_CONTENT") && threshold > 0
                && threshold <= kLongestFreshnessSeconds && ageSeconds <= threshold;
            admitted.push_back(std::move(stamped));
        }
        return admitted;
    });
}

} // namespace fw
