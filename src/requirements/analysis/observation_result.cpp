/*
 * Accepts a saved observation result only after a flat run of checks, then returns the parsed
 * document with `read_fresh` set. The public call runs readResult inside readingSavedInputs, so a
 * failed check leaves by exception and comes out as a read error. The order runs from the outside
 * in: file hashes and contracts, permissions and identity, clock stamps, then, for a successful
 * observation alone, its content hash and rows.
 */
#include "observation_result.h"

#include "core/academic_dates.h"
#include "core/url_components.h"
#include "requirements/reviews/platform_json.h"
#include "saved_input_file.h"
#include "zoned_date_time.h"

#include <set>

namespace fw {
namespace {

// Inclusive: an attempt of exactly 180 seconds passes, one of 181 refuses the result.
constexpr double longestAttemptSeconds = 180;
// Also inclusive, but age only turns `read_fresh` off; an older result is still returned.
constexpr double freshObservationSeconds = 900;

// A permission flag must be present and false; the number 0 reads as false
// the way the platform bridges JSON numbers to booleans.
bool isPresentAndFalse(const Json& document, std::string_view key)
{
    const Json* value = member(document, key);
    // The null test is separate so that a present JSON null cannot pass, whatever lenientBool
    // makes of it.
    return value && lenientBool(*value) == false && !value->is_null();
}

QDateTime requireDate(const Json& document, std::string_view key)
{
    const auto date = parseDate(stringValue(document, key));
    requireInput(date.has_value());
    return *date;
}

void requireRows(const Json& observation, const Json& entry)
{
    const Json* rowsValue = member(observation, "rows");
    const auto rows = rowsValue ? lenientDocumentList(*rowsValue) : std::nullopt;
    // An empty list passes but a missing one does not; 500 rows pass and 501 fail.
    requireInput(rows && rows->size() <= static_cast<std::size_t>(mostObservationRows));
    requireInput(isSameOriginSourceURL(stringValue(observation, "source_url"), entry));
    std::set<QString> assignments;
    for (const Json& row : *rows) {
        requireInput(!stringValue(row, "title").isEmpty());
        const QString assignment = stringValue(row, "external_assignment");
        // insert reports false for a repeat, so rows A1, A2, A1 fail at the third.
        requireInput(!assignment.isEmpty() && assignments.insert(assignment).second);
        requireInput(isSameOriginSourceURL(stringValue(row, "source_url"), entry));
        for (const char* key : {"due_at", "open_at", "close_at"}) {
            const Json* value = member(row, key);
            // Dates are optional here: a missing or non-string value is skipped, while a string
            // must state its own zone.
            if (value && value->is_string())
                requireInput(explicitlyZonedDateTime(QString::fromStdString(value->get<std::string>())).has_value());
        }
    }
}

Json readResult(const QString& root, const Json& entry, const QDateTime& referenceTime)
{
    const QByteArray resultBytes = readSavedInputFile(root, stringValue(entry, "receipt_read"));
    const QByteArray profileBytes = readSavedInputFile(root, stringValue(entry, "profile_read"));
    // Hashed as raw bytes, because parsing and writing again could change spacing or key order and
    // so the digest.
    requireInput(sha256Hex(resultBytes) == stringValue(entry, "receipt_sha256"));
    Json result = parseSavedObject(resultBytes);
    const Json profile = parseSavedObject(profileBytes);
    requireInput(stringValue(result, "contract") == QStringLiteral("isolated-source-observation-result-1"));
    requireInput(stringValue(profile, "contract") == QStringLiteral("isolated-source-observation-1"));
    requireInput(strictBoolValue(member(profile, "isolated")));
    requireInput(sha256Hex(profileBytes) == stringValue(entry, "profile_sha256"));
    requireInput(isPresentAndFalse(result, "formal_task_permission"));
    requireInput(isPresentAndFalse(result, "completion_write_permission"));

    const QString connection = stringValue(entry, "connection_id");
    requireInput(stringValue(result, "connection_id") == connection && stringValue(profile, "connection_id") == connection);
    const auto course = strictIntValue(member(result, "course_id"));
    // The entry holds the id as text: the integer 42 matches "42" but not "042". `course` is set
    // from here on, so a profile without the id fails the next comparison.
    requireInput(course && QString::number(*course) == stringValue(entry, "course_id"));
    requireInput(strictIntValue(member(profile, "course_id")) == course);
    const QString origin = stringValue(entry, "source_origin");
    requireInput(stringValue(result, "source_origin") == origin && stringValue(profile, "source_origin") == origin);
    // The pinned origin must already be in the form httpsOriginString gives, since
    // isSameOriginSourceURL later compares that form as plain text.
    requireInput(httpsOriginString(origin) == origin);
    const QString producer = stringValue(result, "producer");
    requireInput(producer == QStringLiteral("NATIVE_EXTERNAL_READER") || producer == QStringLiteral("OFFLINE_FIXTURE_REPLAY"));

    const QDateTime started = requireDate(result, "started_at");
    const QDateTime attempted = requireDate(result, "attempted_at");
    requireInput(started <= attempted && attempted <= referenceTime
                 && secondsBetween(started, attempted) <= longestAttemptSeconds);

    const QString status = stringValue(result, "status");
    if (status == QStringLiteral("READ_FAILED_UNKNOWN")) {
        // An honest record that nothing was observed claims nothing at all.
        for (const char* key : {"observation", "observed_at", "content_sha256"})
            requireInput(!result.contains(key));
        result["read_fresh"] = false;
        return result;
    }
    requireInput(status == QStringLiteral("SOURCE_OBSERVATION_ONLY"));
    const Json* observation = member(result, "observation");
    requireInput(observation && observation->is_object());
    requireInput(strictBoolValue(member(*observation, "student_view")));
    const QString externalCourse = stringValue(entry, "external_course");
    requireInput(!externalCourse.isEmpty() && stringValue(*observation, "external_course") == externalCourse);
    const QDateTime observed = requireDate(result, "observed_at");
    // Since `attempted_at` was held to the reference time above, the age computed for `read_fresh`
    // cannot be negative.
    requireInput(observed == attempted);
    QString contentSHA256;
    try {
        // This hash covers the observation as written out again from its parsed form, not file
        // bytes; a failure to write keeps its own error.
        contentSHA256 = platformJSONSHA256(*observation);
    } catch (const PlatformJSONError&) {
        throw SavedInputFailure{jsonWriteReadError()};
    }
    requireInput(contentSHA256 == stringValue(result, "content_sha256"));
    requireRows(*observation, entry);

    // Replaces any value the file carried. A native read aged 900 seconds is fresh, one aged 901
    // is not, and a fixture replay never is.
    result["read_fresh"] = producer == QStringLiteral("NATIVE_EXTERNAL_READER")
        && secondsBetween(observed, referenceTime) <= freshObservationSeconds;
    return result;
}

} // namespace

bool isSameOriginSourceURL(const QString& address, const Json& entry)
{
    const auto parts = urlComponents(address);
    return parts && !parts->hasQuery && !parts->hasFragment
        && httpsOriginString(address) == stringValue(entry, "source_origin");
}

ReadResult<Json> readObservationResult(const QString& requirementRoot, const Json& entry,
                                       const QDateTime& referenceTime)
{
    return readingSavedInputs<Json>([&] { return readResult(requirementRoot, entry, referenceTime); });
}

} // namespace fw
