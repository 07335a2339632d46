/*
 * Checks one task against saved submission records and returns either the task as given or a copy
 * marked as submitted. The second function picks out the records for the task's assignment with
 * the first, then tests the one that is left. Neither changes its arguments or keeps state, so the
 * caller must store the returned task.
 */
#include "completion_verification.h"

#include "core/academic_dates.h"

namespace fw {
namespace {
constexpr qint64 kSevenDaysSeconds = 604800;
}

// The course id is compared as text and the assignment id as a number, so a record that holds
// either in another form may not match. The URL must be equal character for character.
JsonList nativeAssignmentRecords(const JsonList& records, std::int64_t courseID, std::int64_t assignmentID,
                                 const Json& task)
{
    JsonList kept;
    const QString course = QString::number(courseID);
    const QString url = stringValue(task, "canvas_url");
    for (const Json& record : records) {
        if (stringValue(record, "kind") == QStringLiteral("NATIVE_ASSIGNMENT")
            && stringValue(record, "course_id") == course && intValue(record, "assignment_id") == assignmentID
            && stringValue(record, "source_url") == url)
            kept.push_back(record);
    }
    return kept;
}

// Each failed condition returns the task unchanged, so doubt never alters a state.
Json completionVerificationState(const Json& task, const JsonList& records, const std::optional<QDateTime>& generatedAt,
                                 const QDateTime& now)
{
    if (lenientBoolValue(task, "external_verification_required"))
        return task;
    if (stringValue(task, "type") == QStringLiteral("official_schedule_requirement"))
        return task;
    static const QStringList keptStates{QStringLiteral("user_completed"), QStringLiteral("ignored"),
                                        QStringLiteral("not_applicable"), QStringLiteral("completion_conflict")};
    if (keptStates.contains(stringValue(task, "completion_state")))
        return task;
    const auto course = intValue(task, "canvas_course_id");
    const auto assignment = intValue(task, "canvas_assignment_id");
    // This tests whether the ids are present, not their value: an id of 0 goes on to the matching.
    if (!course || !assignment)
        return task;
    const JsonList matching = nativeAssignmentRecords(records, *course, *assignment, task);
    // With two matches nothing tells which one holds, so neither is used.
    if (matching.size() != 1)
        return task;
    const Json& record = matching.front();
    if (!lenientBoolValue(record, "fresh") || stringValue(record, "submission_state") != QStringLiteral("SUBMITTED"))
        return task;
    // An observation at exactly `generatedAt` is refused, while one at exactly `now`, or exactly
    // 604,800,000 ms old, still counts.
    const auto observed = parseDate(stringValue(record, "observed_at"));
    // The exact age, to the millisecond: secsTo would drop the fraction and
    // let a submission 604,800.5 seconds old pass for seven days.
    if (!observed || !generatedAt || !(*observed > *generatedAt) || *observed > now
        || observed->msecsTo(now) > kSevenDaysSeconds * 1000)
        return task;
    Json verified = task;
    verified["completion_state"] = "verified_submitted";
    verified["completion_verification"] = Json{
        {"source", "保存的 Canvas 记录"},
        {"observed_at", stdStringValue(record, "observed_at")},
        {"submitted_at", stdStringValue(record, "submitted_at")},
        {"source_url", stdStringValue(record, "source_url")},
        {"source_receipt_sha256", stdStringValue(record, "source_receipt_sha256")},
        {"display_only", true},
    };
    return verified;
}

} // namespace fw
