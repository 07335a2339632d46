/*
 * Assembles the requirement document from saved files below a root folder, starting from the
 * engine output and replacing or adding sections as they are verified. A single-use object carries
 * the profile, the growing document and the intermediate lists through a fixed sequence: identity,
 * pinned digests, observations, reviews, schedule, coverage, candidates and overlays. A failed
 * check throws a small internal failure with a state text, and the public function turns it into
 * an incomplete document. Later steps read what earlier ones stored, so their order is part of the
 * logic.
 */
#include "isolated_requirement_document.h"

#include "automatic_periods.h"
#include "candidate_admission.h"
#include "date_evidence_review.h"
#include "saved_direct_source_review_overlay.h"
#include "saved_relation_display_overlay.h"
#include "source_association_batches_overlay.h"
#include "saved_shared_rule_overlay.h"

#include "core/academic_dates.h"
#include "core/isolated_requirement_profile.h"
#include "core/json_equality.h"
#include "core/store/store_services.h"
#include "requirements/analysis/assessment_source_attributes.h"
#include "requirements/analysis/automatic_source_reviews.h"
#include "requirements/analysis/external_observation_candidates.h"
#include "requirements/analysis/no_activity_exceptions.h"
#include "requirements/analysis/observation_result.h"
#include "requirements/analysis/saved_input_file.h"
#include "requirements/analysis/saved_review_inputs.h"
#include "requirements/analysis/source_read_records.h"
#include "requirements/analysis/source_schedule_projection.h"
#include "requirements/reviews/direct_source_review.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

namespace fw {
namespace {

// Relative to the root, like the read paths in the profile.
const QString kEngineOutputPath = QStringLiteral("outputs/isolated_requirements.json");

// A refusal of the whole document; caught below, never leaves this file.
struct AssemblyFailure {
    // Holds only the pointer, so it must be given text that outlives the throw; the callers use
    // string literals.
    const char* state;
};

// Marked as not returning so that functions such as readOnce can end in it without a return value.
[[noreturn]] void fail(const char* state)
{
    throw AssemblyFailure{state};
}

void require(bool condition, const char* state)
{
    if (!condition)
        fail(state);
}

// Takes the value out of a result or refuses the document. The state given here is what gets
// reported, so the result's own error is dropped.
template <typename T>
T valueOr(ReadResult<T> result, const char* state)
{
    if (!result)
        fail(state);
    return std::move(result).value();
}

// The flag must be present. With an expected value of false, a missing key still fails, so silence
// is not read as a denial.
bool presentFlag(const Json& document, std::string_view key, bool expected)
{
    const Json* value = member(document, key);
    return value && lenientBool(*value) == std::optional<bool>(expected);
}

bool isTrue(const Json& record, std::string_view key)
{
    const Json* value = member(record, key);
    return value && lenientBool(*value) == std::optional<bool>(true);
}

// The first list is taken by value and extended, so the caller's list stays as it was; its
// elements come before those of the second.
JsonList concatenated(JsonList first, const JsonList& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Meant for one run: the members start empty and are filled as the steps proceed, so a second run
// on the same object would find old observations, source health and cached bytes.
class Assembly {
public:
    Assembly(QString root, QDateTime referenceTime) : m_root(std::move(root)), m_now(std::move(referenceTime)) {}

    Json run()
    {
        const auto loaded = loadIsolatedRequirementProfile(m_root);
        require(bool(loaded), "ISOLATED_INPUT_UNAVAILABLE");
        m_profile = loaded.value().profile;
        // The next two checks need this document: checkIdentity confirms that the fingerprints are
        // an object of texts, and checkPins then uses them without testing again.
        readEngineOutput();
        checkIdentity(loaded.value().profileSHA256);
        checkPins();
        const QStringList courseList = stringArrayValue(m_profile, "courses").value_or(QStringList());
        // Must be set before the observations and the coverage are read, as both refuse a course
        // that is not in this set.
        m_courses = QSet<QString>(courseList.begin(), courseList.end());
        readObservations();
        const auto expanded = expandedSourceContext();
        // Only reviews that passed validation go on from here; the schedule, the admission, the
        // group membership and the source attributes all use this list.
        m_blocks = valueOr(validateAutomaticSourceReviews(m_document, m_courses, m_now, expanded),
                           "ISOLATED_INPUT_UNAVAILABLE");
        const JsonList savedInputs = valueOr(readSavedReviewInputs(m_root, m_profile, m_now), "ISOLATED_INPUT_UNAVAILABLE");
        // Saved inputs come first, then the validated automatic reviews. The exceptions for weeks
        // without activity read this key later, so it has to be in place before candidates are
        // admitted.
        m_document["saved_source_reviews"] = concatenated(savedInputs, m_blocks);
        projectSchedule();
        checkCourseCoverage();
        indexSourceHealth();
        // The engine's gaps start the list and go through admission before it is written back to
        // the document.
        JsonList gaps = engineGaps();
        admitCandidates(gaps);
        stampReferenceTime();
        // Built after admission, so it works on the admitted items rather than on the raw ones of
        // the engine output.
        m_document["validated_assessment_source_attributes"] =
            buildAssessmentSourceAttributes(m_document, m_blocks, m_now);
        // Removed before the overlays run, so a value that came with the engine output cannot pass
        // for one written by them.
        m_document.erase("validated_relation_display");
        applyOverlays();
        return m_document;
    }

private:
    // Each file is read once: the coverage document is parsed from the very
    // bytes its pin was checked on.
    QByteArray readOnce(const QString& relative)
    {
        // A cached file is returned without touching the disk, so a file that changes during the
        // run cannot be checked in one state and parsed in another.
        if (const auto found = m_read.constFind(relative); found != m_read.constEnd())
            return found.value();
        try {
            const QByteArray bytes = readSavedInputFile(m_root, relative);
            m_read.insert(relative, bytes);
            return bytes;
        } catch (const SavedInputFailure&) {
            fail("ISOLATED_INPUT_UNAVAILABLE");
        }
    }

    void readEngineOutput()
    {
        const auto parsed = parseJsonValue(readOnce(kEngineOutputPath));
        // Only an object or a list is JSON a document can be; a list is a
        // document of the wrong shape.
        require(parsed && (parsed->is_object() || parsed->is_array()), "ISOLATED_INPUT_UNAVAILABLE");
        require(parsed->is_object(), "ISOLATED_DOCUMENT_UNVERIFIED");
        m_document = *parsed;
    }

    void checkIdentity(const QString& profileDigest)
    {
        const Json& d = m_document;
        const Json* fingerprints = member(d, "input_fingerprints");
        // Every digest has to be a string, because checkPins takes each one as text; a single
        // number or null among them refuses the document here.
        bool textFingerprints = fingerprints && fingerprints->is_object();
        if (textFingerprints) {
            for (const auto& [path, digest] : fingerprints->items())
                textFingerprints = textFingerprints && digest.is_string();
        }
        // The document must name the same profile, profile digest and user as the loaded profile.
        // It must also state outright that it grants no formal task permission and cannot assert
        // that all is clear.
        require(stringValue(d, "contract") == QLatin1String("isolated-requirement-app-1")
                    && stringValue(d, "mode") == QLatin1String("ISOLATED_CANDIDATE_ONLY")
                    && stringValue(d, "profile_id") == stringValue(m_profile, "profile_id")
                    && stringValue(d, "profile_sha256") == profileDigest
                    && stringValue(d, "user") == stringValue(m_profile, "user")
                    && presentFlag(d, "formal_task_permission", false) && presentFlag(d, "cannot_assert_all_clear", true)
                    && textFingerprints,
                "ISOLATED_DOCUMENT_UNVERIFIED");
    }

    // Every read the profile names must be pinned, and nothing else.
    void checkPins()
    {
        // The expected paths are gathered from three places in the profile: its source reads, the
        // optional coverage file, and two files per observation.
        QStringList expected = collectSourceReadRecords(m_profile);
        const QString coverage = stringValue(m_profile, "coverage_read");
        if (!coverage.isEmpty())
            expected << coverage;
        for (const Json& entry : dictionaryArrayValue(m_profile, "observation_reads"))
            expected << stringValue(entry, "receipt_read") << stringValue(entry, "profile_read");
        const Json& fingerprints = *member(m_document, "input_fingerprints");
        QSet<QString> pinned;
        for (const auto& [path, digest] : fingerprints.items())
            pinned.insert(toQString(path));
        // Comparing sets catches both directions: a profile read without a pin and a pin the
        // profile does not name. This is settled before any digest is compared, so `at` below
        // finds each path.
        require(QSet<QString>(expected.begin(), expected.end()) == pinned, "SOURCE_BINDINGS_CHANGED");
        // Several entries may name the same file; the set comparison ignores that, and each file
        // then needs only one digest check.
        expected.removeDuplicates();
        for (const QString& path : expected) {
            const QByteArray bytes = readOnce(path);
            // A different digest means the file is no longer the one the engine output was made
            // from, so its conclusions are not reused.
            require(sha256Hex(bytes) == toQString(fingerprints.at(path.toStdString()).get<std::string>()),
                    "SOURCE_CHANGED_REINTERPRETATION_REQUIRED");
        }
    }

    void readObservations()
    {
        QSet<QString> connections;
        for (const Json& entry : dictionaryArrayValue(m_profile, "observation_reads")) {
            const QString connection = stringValue(entry, "connection_id");
            // Each entry needs a course of the profile and a connection not seen before. A
            // repeated connection refuses the document, so one connection cannot supply two
            // observations.
            require(m_courses.contains(stringValue(entry, "course_id")) && !connections.contains(connection),
                    "OBSERVATION_COURSE_UNBOUND");
            connections.insert(connection);
            m_observations.push_back(valueOr(readObservationResult(m_root, entry, m_now), "ISOLATED_INPUT_UNAVAILABLE"));
        }
        m_document["source_observations"] = m_observations;
    }

    // A review taken from a task's captured context counts only through the
    // pinned, validated saved direct source review that rebinds it.
    std::optional<Json> expandedSourceContext()
    {
        const JsonList reviews = dictionaryArrayValue(m_document, "automatic_source_reviews");
        const bool needed = std::any_of(reviews.begin(), reviews.end(), [](const Json& review) {
            return stringValue(review, "projection_origin") == QLatin1String("EXACT_TASK_CAPTURE_CONTEXT_ONLY");
        });
        // Without such a review nothing is read, and the profile does not need the saved direct
        // review to be enabled.
        if (!needed)
            return std::nullopt;
        require(isTrue(m_profile, "saved_direct_source_review_enabled"), "ISOLATED_INPUT_UNAVAILABLE");
        const QByteArray bytes = readOnce(stringValue(m_profile, "saved_direct_source_review_read"));
        // This pin comes from the profile, not from the fingerprints of the engine output, so it
        // is checked here before the bytes are parsed.
        require(sha256Hex(bytes) == stringValue(m_profile, "saved_direct_source_review_sha256"),
                "ISOLATED_INPUT_UNAVAILABLE");
        const auto review = parseJsonObject(bytes);
        require(review.has_value(), "ISOLATED_INPUT_UNAVAILABLE");
        Json context = m_document;
        // Validation works on a copy holding the automatic reviews as they stand, because the
        // document itself gets its validated list only later in the run.
        context["saved_source_reviews"] = reviews;
        Json validated;
        // Whatever the validation throws becomes a refusal of the document, so a review that fails
        // it is not skipped silently.
        try {
            validated = validateDirectSourceReview(*review, context);
        } catch (...) {
            fail("ISOLATED_INPUT_UNAVAILABLE");
        }
        const Json* rebound = member(validated, "expanded_source_context_rebound");
        // A review that validates but carries no rebound context is of no use here and is refused
        // as well.
        require(rebound && rebound->is_object(), "ISOLATED_INPUT_UNAVAILABLE");
        return *rebound;
    }

    void projectSchedule()
    {
        Json schedule = valueOr(projectSourceSchedule(m_root, m_profile, m_now), "ISOLATED_INPUT_UNAVAILABLE");
        const Json automatic = projectAutomaticPeriods(m_document, m_blocks);
        // The order is saved entries, then automatic periods, then candidates from external
        // observations. The observations must have been read by now, or the last part would be
        // empty.
        schedule["entries"] = concatenated(
            concatenated(dictionaryArrayValue(schedule, "entries"), dictionaryArrayValue(automatic, "entries")),
            externalObservationCandidates(m_observations));
        schedule["alternatives"] =
            concatenated(dictionaryArrayValue(schedule, "alternatives"), dictionaryArrayValue(automatic, "alternatives"));
        schedule["credit_windows"] = concatenated(dictionaryArrayValue(schedule, "credit_windows"),
                                                  dictionaryArrayValue(automatic, "credit_windows"));
        // Set rather than joined, unlike the lists above: the gaps are those of the automatic
        // periods.
        schedule["gaps"] = dictionaryArrayValue(automatic, "gaps");
        // Copied before the schedule is moved into the document on the next line; admission uses
        // this copy.
        m_scheduleEntries = dictionaryArrayValue(schedule, "entries");
        m_document["source_schedule_projection"] = std::move(schedule);
    }

    void checkCourseCoverage()
    {
        JsonList records = dictionaryArrayValue(m_document, "course_coverage");
        const QString coverageRead = stringValue(m_profile, "coverage_read");
        if (coverageRead.isEmpty()) {
            // Coverage records need a file to prove them, so records without a named file are
            // refused, while having neither is accepted.
            require(records.empty(), "COURSE_COVERAGE_UNBOUND");
        } else {
            const auto parsed = parseJsonValue(readOnce(coverageRead));
            require(parsed && (parsed->is_object() || parsed->is_array()), "ISOLATED_INPUT_UNAVAILABLE");
            const Json* courses = member(*parsed, "courses");
            // The document's records must equal the file's list exactly. A missing `courses` key
            // counts as an empty list and so fits only a document without records.
            require(parsed->is_object()
                        && stringValue(*parsed, "contract") == QLatin1String("isolated-course-coverage-1")
                        && jsonValuesEqual(courses ? *courses : Json::array(), Json(records)),
                    "COURSE_COVERAGE_BINDING_CHANGED");
        }
        QSet<QString> seen;
        static const QStringList states{QStringLiteral("CHECKED"), QStringLiteral("PARTIAL"),
                                        QStringLiteral("INACCESSIBLE"), QStringLiteral("STALE"),
                                        QStringLiteral("NOT_CHECKED")};
        for (Json& record : records) {
            const QString course = stringValue(record, "course_id");
            const auto checkedAt = parseDate(stringValue(record, "checked_at"));
            // One record per course, each for a known course and with a check time that is
            // readable and not after the reference time. The time is tested for presence before it
            // is compared, so an unreadable one refuses the document.
            require(m_courses.contains(course) && !seen.contains(course) && !stringValue(record, "course_code").isEmpty()
                        && stringValue(record, "basis") == QLatin1String("SAVED_EVIDENCE")
                        && stringValue(record, "current_state") == QLatin1String("NOT_CHECKED")
                        && states.contains(stringValue(record, "state")) && checkedAt && *checkedAt <= m_now,
                    "COURSE_COVERAGE_UNVERIFIED");
            seen.insert(course);
            // Age is measured in seconds against the reference time, and an age equal to the limit
            // is not yet stale. The new state replaces the recorded one, whatever it was. This has
            // to follow the comparison with the file, since a changed record would no longer equal
            // it.
            if (static_cast<double>(checkedAt->msecsTo(m_now)) / 1000.0 > kCourseCoverageStaleSeconds)
                record["state"] = "STALE";
        }
        m_document["course_coverage"] = records;
    }

    void indexSourceHealth()
    {
        for (const Json& record : dictionaryArrayValue(m_document, "source_health")) {
            const QString source = stringValue(record, "source_id");
            // An empty or repeated source id is refused, because the index holds one record per
            // source and a second insert would silently replace the first.
            require(!source.isEmpty() && !m_sourceHealth.contains(source), "SOURCE_HEALTH_UNVERIFIED");
            m_sourceHealth.insert(source, record);
        }
    }

    JsonList engineGaps() const
    {
        JsonList gaps;
        const Json* engine = member(m_document, "gaps");
        if (!engine || !engine->is_array())
            return gaps;
        for (const Json& gap : *engine) {
            // Gaps end up as objects: the text "X" becomes an object whose `state` is "X". Empty
            // texts and values of other types are dropped, and a missing list gives an empty one.
            if (gap.is_object())
                gaps.push_back(gap);
            else if (gap.is_string() && !gap.get_ref<const std::string&>().empty())
                gaps.push_back(Json{{"state", gap}});
        }
        return gaps;
    }

    void admitCandidates(JsonList& gaps)
    {
        const CandidateAdmissionInputs inputs{m_profile, m_courses, m_blocks, m_sourceHealth,
                                              m_scheduleEntries, m_now, m_document};
        const auto admitted = admitRequirementCandidates(dictionaryArrayValue(m_document, "items"), inputs, gaps);
        // No result here refuses the whole document instead of leaving out single items.
        require(admitted.has_value(), "CANDIDATE_AUTHORITY_UNVERIFIED");
        // Group membership is resolved on the admitted items first, and the exceptions for weeks
        // without activity then work on that result. Both lists are written back only at the end,
        // so admission still sees the engine's own items in the document.
        JsonList items = resolveItemsGroupMembership(*admitted, m_blocks);
        items = applyNoActivityThisWeekExceptions(items, dictionaryArrayValue(m_document, "saved_source_reviews"));
        m_document["items"] = items;
        m_document["gaps"] = gaps;
    }

    // An engine text naming the same instant in another form stays as written.
    void stampReferenceTime()
    {
        // The comparison is between instants, not texts: 10:00 at +02:00 equals a reference time
        // of 08:00 UTC and is kept. A text that cannot be read or names another instant is
        // replaced by the UTC form with milliseconds.
        const auto written = parseDate(stringValue(m_document, "display_reference_time"));
        if (written && *written == m_now)
            return;
        m_document["display_reference_time"] =
            m_now.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
    }

    // Each overlay sees what the earlier ones wrote.
    void applyOverlays()
    {
        applySavedRelationDisplay(m_root, m_profile, m_document, m_now);
        applyAdditionalSourceAssociationBatches(m_root, m_profile, m_document);
        applySavedSharedRuleReview(m_root, m_profile, m_document);
        applySavedDirectSourceReview(m_root, m_profile, m_document);
    }

    QString m_root;
    QDateTime m_now;
    Json m_profile;
    Json m_document;
    // Keyed by relative path and filled by readOnce; failed reads are not stored, as they end the
    // run.
    QHash<QString, QByteArray> m_read;
    QSet<QString> m_courses;
    JsonList m_observations;
    // The validated automatic source reviews, not the saved inputs that are joined to them in the
    // document.
    JsonList m_blocks;
    JsonList m_scheduleEntries;
    SourceHealthIndex m_sourceHealth;
};

} // namespace

// When disabled, it returns before any file is touched. Otherwise a new assembly is made for each
// call, so no cached bytes survive from one build to the next and changed files are noticed.
Json buildIsolatedRequirementDocument(const QString& root, const QDateTime& referenceTime, bool enabled)
{
    if (!enabled)
        return requirementsOffDocument();
    try {
        return Assembly(root, referenceTime).run();
    } catch (const AssemblyFailure& failure) {
        // The state text is passed on, so the caller can tell a changed source from a missing
        // input.
        return incompleteRequirementDocument(QString::fromLatin1(failure.state));
    } catch (...) {
        // Whatever else goes wrong, the store gets a document that asserts
        // nothing rather than an exception or half a document.
        return incompleteRequirementDocument(QStringLiteral("ISOLATED_INPUT_UNAVAILABLE"));
    }
}

} // namespace fw
