/*
 * Turns the bytes of a report file into typed records and checks them, in two separate stages. The
 * decode functions parse the JSON object and read its fields through one Decoding, whose failed
 * flag is shared by the nested decoders, so one bad field rejects the whole file. They check
 * presence and type only; lengths, counts, duplicates and the schema version are left to
 * followsReportRules, which the caller must run on the decoded value before using it. The two
 * stages also keep their errors apart: decoding reports a corrupt file, while a broken rule gives
 * only false.
 */
#include "coverage_diagnostic_records.h"

#include "core/character_count.h"
#include "core/digest_text.h"
#include "core/json_document.h"

#include <QSet>

namespace fw {
namespace {

const QString kErrorDomain = QStringLiteral("Fernwhistle.CoverageDiagnosticError");

// Decoding: every key required, with exactly its type. A missing key, a
// null or a value of another type makes the whole record undecodable.
struct Decoding {
    // Set on the first fault and never reset, so a decoder can read many fields in a row and leave
    // the check to the end. Values returned after a fault are mere placeholders.
    bool failed = false;

    // Notes only that a key is absent; the callers below check the type. The pointer leads into
    // the document, so it must not outlive it.
    const Json* required(const Json& object, std::string_view key)
    {
        const Json* value = member(object, key);
        if (!value)
            failed = true;
        return value;
    }
    QString text(const Json& object, std::string_view key)
    {
        const Json* value = required(object, key);
        const std::optional<std::string> text = value ? lenientString(*value) : std::nullopt;
        // The empty text returned here looks like a field that is really empty; only the flag
        // tells them apart.
        if (!text) {
            failed = true;
            return {};
        }
        return toQString(*text);
    }
    std::int64_t integer(const Json& object, std::string_view key)
    {
        const std::optional<std::int64_t> number = strictIntValue(required(object, key));
        if (!number)
            failed = true;
        // Zero stands in for a refused number, so a real 0 is recognised only by the flag staying
        // clear.
        return number.value_or(0);
    }
    // The array under key; an empty array after a failure.
    const Json& array(const Json& object, std::string_view key)
    {
        // Static because the function returns a reference: a local array would be gone before the
        // caller's loop began. Looping over it simply does nothing.
        static const Json empty = Json::array();
        const Json* value = required(object, key);
        if (!value || !value->is_array()) {
            failed = true;
            return empty;
        }
        return *value;
    }
    // Each element of the array under key read by `decode`, up to the first
    // one refused.
    template <typename T>
    QList<T> each(const Json& object, std::string_view key, T (*decode)(Decoding&, const Json&))
    {
        QList<T> values;
        for (const Json& element : array(object, key)) {
            // The element is appended before the flag is checked, so after a fault the list may
            // end in a half-filled one. decodedDocument then discards the whole value, list
            // included.
            values.append(decode(*this, element));
            if (failed)
                break;
        }
        return values;
    }
    bool isObject(const Json& value)
    {
        if (!value.is_object())
            failed = true;
        // Answers for the whole decoding, not just this value: after an earlier fault it is false
        // even for a proper object, which makes the decoders stop early.
        return !failed;
    }
};

CoverageDiagnosticSource decodeSource(Decoding& d, const Json& object)
{
    CoverageDiagnosticSource source;
    if (!d.isObject(object))
        return source;
    source.id = d.text(object, "id");
    source.name = d.text(object, "name");
    // The elements are plain texts rather than objects, so they are read here directly, with the
    // same stop at the first refused one.
    for (const Json& type : d.array(object, "types")) {
        const std::optional<std::string> text = lenientString(type);
        if (!text) {
            d.failed = true;
            break;
        }
        source.types.append(toQString(*text));
    }
    source.state = d.text(object, "state");
    source.taskState = d.text(object, "task_state");
    source.gradeState = d.text(object, "grade_state");
    source.reason = d.text(object, "reason");
    source.lastCheckedAt = d.text(object, "last_checked_at");
    source.evidenceCount = d.integer(object, "evidence_count");
    source.detailKey = d.text(object, "detail_key");
    return source;
}

CoverageDiagnosticCourse decodeCourse(Decoding& d, const Json& object)
{
    CoverageDiagnosticCourse course;
    if (!d.isObject(object))
        return course;
    course.id = d.text(object, "id");
    course.name = d.text(object, "name");
    course.taskCoverage = d.text(object, "task_coverage");
    course.gradeCoverage = d.text(object, "grade_coverage");
    // The same Decoding goes down into every source, so a source lacking its "reason", for
    // example, makes the entire report undecodable and not just its course.
    course.sources = d.each(object, "sources", decodeSource);
    return course;
}

// A report file's JSON object read into a T by `fill`; the corrupt-file
// error when it is not a JSON object or `fill` finds a field it refuses.
template <typename T, typename Fill>
ReadResult<T> decodedDocument(const QByteArray& bytes, Fill fill)
{
    const std::optional<Json> document = parseJsonObject(bytes);
    if (!document)
        return corruptFileReadError();
    Decoding d;
    T value;
    fill(d, *document, value);
    // The flag is looked at once, after `fill` has finished, and a partly filled value never
    // leaves this function.
    if (d.failed)
        return corruptFileReadError();
    return value;
}

bool allDifferent(const QStringList& ids)
{
    // The set drops repeats: "a", "b", "a" leaves 2 of 3 and fails. An empty list passes.
    return QSet<QString>(ids.begin(), ids.end()).size() == ids.size();
}

bool sourceFollowsRules(const CoverageDiagnosticSource& source)
{
    if (!fitsCharacterLimit(source.id, 160) || !fitsCharacterLimit(source.name, 120)
        || !fitsCharacterLimit(source.reason, 280) || source.types.size() > 8)
        return false;
    for (const QString& type : source.types) {
        if (!fitsCharacterLimit(type, 40))
            return false;
    }
    // The key must have the form of a digest because the reader builds a file name from it; a
    // report with one malformed key is refused here, before any detail is requested.
    return fitsCharacterLimit(source.state, 64) && fitsCharacterLimit(source.taskState, 64)
        && fitsCharacterLimit(source.gradeState, 64) && fitsCharacterLimit(source.lastCheckedAt, 64)
        && isValidDetailKey(source.detailKey);
}

} // namespace

bool followsReportRules(const CoverageDiagnosticSnapshot& snapshot)
{
    // A report needs between 1 and 64 courses. The version must have exactly 64 characters: one of
    // 63 fits the limit but fails the count.
    if (snapshot.schemaVersion != 1 || snapshot.courses.isEmpty() || snapshot.courses.size() > 64
        || !fitsCharacterLimit(snapshot.version, 64) || characterCount(snapshot.version) != 64
        || !fitsCharacterLimit(snapshot.checkedAt, 64)
        || !fitsCharacterLimit(snapshot.validUntil, 64))
        return false;
    // Course ids must be unique across the report, and this is settled before any course is
    // examined more closely.
    QStringList courseIds;
    for (const CoverageDiagnosticCourse& course : snapshot.courses)
        courseIds.append(course.id);
    if (!allDifferent(courseIds))
        return false;
    for (const CoverageDiagnosticCourse& course : snapshot.courses) {
        if (!fitsCharacterLimit(course.id, 160) || !fitsCharacterLimit(course.name, 100)
            || course.sources.size() > 128 || !fitsCharacterLimit(course.taskCoverage, 40)
            || !fitsCharacterLimit(course.gradeCoverage, 40))
            return false;
        // Source ids need to differ only within their own course; two courses may both list the
        // same id. A course with no sources passes.
        QStringList sourceIds;
        for (const CoverageDiagnosticSource& source : course.sources)
            sourceIds.append(source.id);
        if (!allDifferent(sourceIds))
            return false;
        for (const CoverageDiagnosticSource& source : course.sources) {
            if (!sourceFollowsRules(source))
                return false;
        }
    }
    return true;
}

bool followsReportRules(const CoverageDiagnosticDetail& detail)
{
    // These are upper bounds only, so a detail with no evidence and no fields is acceptable.
    if (detail.evidence.size() > 100 || detail.fields.size() > 20 || !fitsCharacterLimit(detail.fallback, 1000))
        return false;
    for (const CoverageDiagnosticDetail::Field& field : detail.fields) {
        if (!fitsCharacterLimit(field.name, 80) || !fitsCharacterLimit(field.value, 500))
            return false;
    }
    // The quote has the widest limit, 900 characters against 300 for the other texts. One text
    // that is too long refuses the whole detail; nothing is shortened to fit.
    for (const CoverageDiagnosticDetail::Evidence& item : detail.evidence) {
        if (!fitsCharacterLimit(item.quote, 900) || !fitsCharacterLimit(item.kind, 300)
            || !fitsCharacterLimit(item.sourceTitle, 300) || !fitsCharacterLimit(item.sourceUrl, 300)
            || !fitsCharacterLimit(item.page, 300))
            return false;
    }
    return true;
}

ReadError CoverageDiagnosticError::unavailable()
{
    return ReadError{kErrorDomain, 1, QStringLiteral("unavailable"), QString()};
}

bool CoverageDiagnosticError::isUnavailable(const ReadError& error)
{
    // Goes by the domain alone, ignoring code and message, so any further error given this domain
    // would count as unavailable too.
    return error.domain == kErrorDomain;
}

bool isValidDetailKey(const QString& key)
{
    // A detail file is named by the digest of its source.
    return isSHA256HexText(key);
}

ReadResult<CoverageDiagnosticSnapshot> decodeCoverageSnapshot(const QByteArray& bytes)
{
    return decodedDocument<CoverageDiagnosticSnapshot>(bytes, [](Decoding& d, const Json& document,
                                                                 CoverageDiagnosticSnapshot& snapshot) {
        // Any integer decodes here; a schema version other than 1 is turned away later by
        // followsReportRules. After a fault the remaining lines still run, but their results are
        // discarded.
        snapshot.schemaVersion = d.integer(document, "schema_version");
        snapshot.version = d.text(document, "version");
        snapshot.checkedAt = d.text(document, "checked_at");
        snapshot.validUntil = d.text(document, "valid_until");
        snapshot.courses = d.each(document, "courses", decodeCourse);
    });
}

ReadResult<CoverageDiagnosticDetail> decodeCoverageDetail(const QByteArray& bytes)
{
    return decodedDocument<CoverageDiagnosticDetail>(bytes, [](Decoding& d, const Json& document,
                                                               CoverageDiagnosticDetail& detail) {
        for (const Json& item : d.array(document, "evidence")) {
            // Leaving the loop does not end the decoding by itself. The flag stays set, so the
            // loop over the fields below also stops at its first element.
            if (!d.isObject(item))
                break;
            // The values fill the members by position, and all five are texts: a changed order in
            // the struct or here would still compile and silently swap them.
            detail.evidence.append({d.text(item, "kind"), d.text(item, "quote"), d.text(item, "source_title"),
                                    d.text(item, "source_url"), d.text(item, "page")});
        }
        detail.evidenceTotal = d.integer(document, "evidence_total");
        for (const Json& field : d.array(document, "fields")) {
            if (!d.isObject(field))
                break;
            detail.fields.append({d.text(field, "name"), d.text(field, "value")});
        }
        // Required even when there is evidence to show; a detail without this key is undecodable.
        detail.fallback = d.text(document, "fallback");
    });
}

} // namespace fw
