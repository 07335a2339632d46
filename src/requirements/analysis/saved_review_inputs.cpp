/*
 * Turns the receipts listed in a profile's review_inputs into one flat list of source rows.
 * readAll checks each receipt's size, hash, course and read time, then passes it by kind to
 * readAssignments, readQuiz or readOfficialText. These check the content and build rows, the first
 * two through nativeRecordRow, and finishSavedSourceRow stamps the shared fields and appends. The
 * set of row ids and the row list are shared across all inputs of a call, so ids must be unique
 * over the whole profile. A failed requirement throws, and the public entry then returns an error
 * in place of the rows gathered so far.
 */
#include "saved_review_inputs.h"

#include "core/academic_dates.h"
#include "core/url_components.h"
#include "saved_input_file.h"
#include "table_row_dates.h"
#include "zoned_date_time.h"

#include <set>

namespace fw {
namespace {

// Seven days of 86400 seconds each.
constexpr double freshReadSeconds = 604800;

// What every row of one review input shares, and the identifiers and rows
// of the whole call.
struct ReadContext {
    QString courseID;
    QString readAt;
    bool fresh = false;
    QString receiptSHA256;
    // Both pointers refer to locals of readAll and must be set before a row is finished; a context
    // must not outlive that call.
    std::set<QString>* rowIDs = nullptr;
    JsonList* rows = nullptr;
};

std::string text(const QString& value)
{
    return value.toStdString();
}

void finishSavedSourceRow(Json row, const ReadContext& context)
{
    const QString id = stringValue(row, "id");
    // Inserting doubles as the duplicate test: an id already used by any earlier input of this
    // call refuses the whole read, as does an empty one.
    requireInput(!id.isEmpty() && context.rowIDs->insert(id).second);
    requireInput(isPlainHttpsAddress(stringValue(row, "source_url")));
    row["course_id"] = text(context.courseID);
    row["observed_at"] = text(context.readAt);
    // A recent read is not enough: a row whose clock_basis is SNAPSHOT_CAPTURE is not fresh
    // whatever its age. Native rows set no clock_basis, so for them the receipt's age decides.
    row["fresh"] = context.fresh && stringValue(row, "clock_basis") != QStringLiteral("SNAPSHOT_CAPTURE");
    row["source_receipt_sha256"] = text(context.receiptSHA256);
    row["formal_task_permission"] = false;
    context.rows->push_back(std::move(row));
}

// The default value means unproven. workflowState may be filled even then, while submittedAt is
// filled only together with proven.
struct SubmissionProof {
    bool proven = false;
    QString workflowState;
    QString submittedAt;
};

void nativeRecordRow(const Json& record, bool quiz, std::int64_t identifier, const QString& sourceURL,
                     const SubmissionProof& submission, const ReadContext& context)
{
    // The same three keys drive the check and the summary. A missing or null date is allowed, and
    // so is an empty text; a value of another type, or a text that explicitlyZonedDateTime does
    // not accept, refuses the read.
    static const char* const dateKeys[] = {"unlock_at", "due_at", "lock_at"};
    for (const char* key : dateKeys) {
        const Json* value = member(record, key);
        if (!value || value->is_null())
            continue;
        requireInput(value->is_string());
        const QString written = QString::fromStdString(value->get<std::string>());
        requireInput(written.isEmpty() || explicitlyZonedDateTime(written).has_value());
    }

    // The unproven wording states that personal completion was not inferred, so the excerpt agrees
    // with the UNKNOWN submission_state set below.
    QString summary = submission.proven
        ? QStringLiteral("平台保存记录：") + submission.workflowState + QStringLiteral("；submitted_at=")
            + submission.submittedAt
        : QStringLiteral("平台保存记录；个人完成情况未推断。");
    for (const char* key : dateKeys) {
        const QString written = stringValue(record, key);
        if (!written.isEmpty())
            summary += QStringLiteral("；") + QString::fromLatin1(key) + QLatin1Char('=') + written;
    }

    // The quiz marker keeps the two id spaces apart: in course 42, assignment 7 becomes
    // saved-native:42:7 and quiz 7 becomes saved-native:42:quiz:7. Without it the two would
    // collide in the duplicate test.
    Json row{
        {"id", text(QStringLiteral("saved-native:") + context.courseID + (quiz ? QStringLiteral(":quiz:") : QStringLiteral(":"))
                    + QString::number(identifier))},
        {"kind", quiz ? "NATIVE_QUIZ" : "NATIVE_ASSIGNMENT"},
        {"title", text(stringValue(record, quiz ? "title" : "name"))},
        {"source_url", text(sourceURL)},
        {"assignment_id", quiz ? Json(nullptr) : Json(identifier)},
        {"quiz_id", nullptr},
        {"unlock_at", text(stringValue(record, "unlock_at"))},
        {"due_at", text(stringValue(record, "due_at"))},
        {"lock_at", text(stringValue(record, "lock_at"))},
        {"submission_state", submission.proven ? "SUBMITTED" : "UNKNOWN"},
        {"submitted_at", submission.proven ? text(submission.submittedAt) : std::string()},
        {"native_workflow_state", text(submission.workflowState)},
        {"external_status_inferred", false},
        {"excerpt", text(summary)},
    };
    // An assignment record may carry a quiz_id of its own, which is copied as written; without
    // that key the null set above stays.
    if (quiz) {
        row["quiz_id"] = identifier;
    } else if (const Json* ownQuiz = member(record, "quiz_id")) {
        row["quiz_id"] = *ownQuiz;
    }
    finishSavedSourceRow(std::move(row), context);
}

// The checks every read through the read-only Canvas client shares.
void requireReadOnlyClientRead(const Json& receipt, const QString& origin)
{
    requireInput(strictIntValue(member(receipt, "status")) == 200);
    // The origin must come back unchanged from httpsOriginString, because callers build the
    // expected page addresses by appending to it.
    requireInput(httpsOriginString(origin) == origin);
    requireInput(stringValue(receipt, "producer") == QStringLiteral("EXISTING_CANVAS_CLIENT_READ_ONLY"));
}

SubmissionProof submissionProof(const Json& record, std::int64_t identifier, const QDateTime& readAt)
{
    const Json submission = objectValue(record, "submission");
    SubmissionProof proof;
    proof.workflowState = stringValue(submission, "workflow_state");
    const QString submittedAt = stringValue(submission, "submitted_at");
    const auto submittedInstant = parseDate(submittedAt);
    static const QStringList submittedStates{QStringLiteral("submitted"), QStringLiteral("graded"),
                                             QStringLiteral("pending_review")};
    // All conditions must hold: the submission names this very assignment, its state is in the
    // list, and its time parses and is not later than the read. A miss does not throw; the row is
    // still produced, with submission_state UNKNOWN.
    proof.proven = strictIntValue(member(submission, "assignment_id")) == identifier
        && submittedStates.contains(proof.workflowState) && submittedInstant && *submittedInstant <= readAt;
    if (proof.proven)
        proof.submittedAt = submittedAt;
    return proof;
}

std::set<std::int64_t> requestedAssignmentIDs(const Json& input)
{
    std::set<std::int64_t> ids;
    const Json* list = member(input, "assignment_ids");
    if (!list || !list->is_array())
        return ids;
    // Repeated ids collapse, so [5, 5] asks for 5 once. One element that is not an integer empties
    // the whole set instead of leaving a partial request.
    for (const Json& element : *list) {
        const auto id = strictIntValue(&element);
        if (!id)
            return {};
        ids.insert(*id);
    }
    return ids;
}

void readAssignments(const Json& input, const Json& receipt, const QDateTime& readAt, const ReadContext& context)
{
    const QString& course = context.courseID;
    const QString origin = stringValue(receipt, "origin");
    requireInput(stringValue(receipt, "api_path") == QStringLiteral("/api/v1/courses/") + course + QStringLiteral("/assignments"));
    requireReadOnlyClientRead(receipt, origin);

    const std::set<std::int64_t> requested = requestedAssignmentIDs(input);
    std::set<std::int64_t> met;
    const Json* payload = member(receipt, "payload");
    if (payload && payload->is_array()) {
        for (const Json& record : *payload) {
            const auto id = strictIntValue(member(record, "id"));
            // This test comes before the checks below, so a malformed record outside the request
            // cannot refuse the read.
            if (!id || !requested.count(*id))
                continue; // records nobody asked for are ignored, not refused
            const auto recordCourse = strictIntValue(member(record, "course_id"));
            requireInput(recordCourse && QString::number(*recordCourse) == course);
            // The address is rebuilt from checked parts and must equal the record's html_url
            // exactly.
            const QString address = origin + QStringLiteral("/courses/") + course + QStringLiteral("/assignments/")
                + QString::number(*id);
            requireInput(stringValue(record, "html_url") == address);
            // A second record with the same id is refused here, before a row is built for it.
            requireInput(met.insert(*id).second);
            nativeRecordRow(record, false, *id, address, submissionProof(record, *id, readAt), context);
        }
    }
    // Each requested id must have been met: a request for {5, 7} with only 5 in the payload is
    // refused. A missing payload is caught here too when anything was requested.
    requireInput(met == requested);
}

// A course identifier written as a number or as text.
std::optional<QString> writtenCourseID(const Json& value)
{
    // 42 and "42" both give "42", so either form compares equal to the profile's text.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (const auto number = strictIntValue(&value))
        return QString::number(*number);
    return std::nullopt;
}

void readQuiz(const Json& input, const Json& receipt, const ReadContext& context)
{
    const QString& course = context.courseID;
    const auto quizID = strictIntValue(member(input, "quiz_id"));
    // The id has to be present before the payload comparison below, where two empty optionals
    // would otherwise count as equal.
    requireInput(quizID.has_value());
    const QString origin = stringValue(receipt, "origin");
    requireReadOnlyClientRead(receipt, origin);
    requireInput(stringValue(receipt, "api_path")
                 == QStringLiteral("/api/v1/courses/") + course + QStringLiteral("/quizzes/") + QString::number(*quizID));
    // The receipt may leave out course_id, since api_path already names the course; when present
    // it must match, and a value that is neither text nor integer is refused.
    if (const Json* receiptCourse = member(receipt, "course_id"))
        requireInput(writtenCourseID(*receiptCourse) == course);
    const Json* payload = member(receipt, "payload");
    requireInput(payload && payload->is_object());
    requireInput(strictIntValue(member(*payload, "id")) == quizID);
    const QString address =
        origin + QStringLiteral("/courses/") + course + QStringLiteral("/quizzes/") + QString::number(*quizID);
    requireInput(stringValue(*payload, "html_url") == address);
    // No submission is read for a quiz, so the default proof is passed and the row's
    // submission_state is UNKNOWN.
    nativeRecordRow(*payload, true, *quizID, address, SubmissionProof{}, context);
}

void readOfficialText(const Json& input, const Json& receipt, const ReadContext& context)
{
    requireInput(stringValue(receipt, "contract") == QStringLiteral("saved-official-text-1"));
    requireInput(stringValue(receipt, "course_id") == context.courseID);
    requireInput(!stringValue(receipt, "original_artifact_sha256").isEmpty());
    requireInput(!stringValue(receipt, "provenance_kind").isEmpty());
    const QString savedText = stringValue(receipt, "text");
    const JsonList selections = dictionaryArrayValue(input, "selections");
    for (std::size_t index = 0; index < selections.size(); ++index) {
        const Json& selection = selections[index];
        const QString excerpt = stringValue(selection, "excerpt");
        // The excerpt must occur literally in the receipt's saved text, so a profile cannot
        // introduce wording that the receipt does not hold.
        requireInput(!excerpt.isEmpty() && savedText.contains(excerpt));
        JsonList dateRows;
        const QString tableRow = stringValue(selection, "table_row");
        // Date rows are optional: without a table_row the list stays empty, but once one is named,
        // a failure to read its dates ends the whole read.
        if (!tableRow.isEmpty()) {
            ReadResult<JsonList> records = tableRowDateRecords(savedText, excerpt, tableRow);
            if (!records)
                throw SavedInputFailure{records.error()};
            dateRows = std::move(records).value();
        }
        // The index separates selections of one receipt, even with equal excerpts. Listing the
        // same receipt twice for a course repeats index 0 and is refused as a duplicate id.
        Json row{
            {"id", text(QStringLiteral("saved-text:") + context.courseID + QLatin1Char(':') + context.receiptSHA256
                        + QLatin1Char(':') + QString::number(index))},
            {"kind", "OFFICIAL_SOURCE_TEXT"},
            {"title", text(stringValue(selection, "title"))},
            {"source_url", text(stringValue(receipt, "source_url"))},
            {"excerpt", text(excerpt)},
            {"source_title", text(stringValue(receipt, "title"))},
            {"provenance_kind", text(stringValue(receipt, "provenance_kind"))},
            {"original_artifact_sha256", text(stringValue(receipt, "original_artifact_sha256"))},
            {"source_version", text(stringValue(receipt, "source_version"))},
            {"clock_basis", text(stringValue(receipt, "clock_basis"))},
            {"submission_state", "UNKNOWN"},
            {"date_timezone", "UNKNOWN"},
            {"source_date_rows", dateRows},
        };
        finishSavedSourceRow(std::move(row), context);
    }
}

JsonList readAll(const QString& root, const Json& profile, const QDateTime& referenceTime)
{
    const JsonList inputs = dictionaryArrayValue(profile, "review_inputs");
    // The count is limited before any receipt is opened.
    requireInput(inputs.size() <= static_cast<std::size_t>(mostReviewInputs));
    const QStringList courses = stringArrayValue(profile, "courses").value_or(QStringList());
    std::set<QString> rowIDs;
    JsonList rows;
    for (const Json& input : inputs) {
        const QByteArray bytes = readSavedInputFile(root, stringValue(input, "receipt_read"));
        // This limit for receipts applies on top of whatever the bounded reader already enforces.
        requireInput(bytes.size() <= largestReviewReceiptBytes);
        const QString receiptSHA256 = stringValue(input, "receipt_sha256");
        // The hash is compared before parsing, so only bytes that match the profile's pin are
        // interpreted.
        requireInput(sha256Hex(bytes) == receiptSHA256);
        const QString course = stringValue(input, "course_id");
        requireInput(courses.contains(course));
        const Json receipt = parseSavedObject(bytes);
        const QString readAtText = stringValue(receipt, "read_at");
        const auto readAt = parseDate(readAtText);
        // A read time after the reference time is refused, which also keeps the age computed below
        // from being negative and passing as fresh.
        requireInput(readAt && *readAt <= referenceTime);

        // The limit is inclusive: a read 604800 seconds old is fresh, one of 604801 is not. The
        // rows carry the read time as the receipt wrote it, not a reformatted value.
        const ReadContext context{course, readAtText, secondsBetween(*readAt, referenceTime) <= freshReadSeconds,
                                  receiptSHA256, &rowIDs, &rows};
        const QString kind = stringValue(input, "kind");
        // An unknown kind refuses the whole profile instead of being skipped, so a new kind needs
        // a branch here.
        if (kind == QStringLiteral("NATIVE_ASSIGNMENTS"))
            readAssignments(input, receipt, *readAt, context);
        else if (kind == QStringLiteral("NATIVE_QUIZ"))
            readQuiz(input, receipt, context);
        else if (kind == QStringLiteral("SAVED_OFFICIAL_TEXT"))
            readOfficialText(input, receipt, context);
        else
            failCorruptInput();
    }
    return rows;
}

} // namespace

ReadResult<JsonList> readSavedReviewInputs(const QString& requirementRoot, const Json& profile,
                                           const QDateTime& referenceTime)
{
    // The rows are local to readAll, so a throw part way through discards those already built. A
    // profile with no inputs gives an empty list, not an error.
    return readingSavedInputs<JsonList>([&] { return readAll(requirementRoot, profile, referenceTime); });
}

} // namespace fw
