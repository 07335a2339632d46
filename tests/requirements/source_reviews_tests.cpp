/*
 * Checks how read names are collected from a profile and how automatic source reviews are admitted
 * or refused. The review tests start from one valid review, health record and capture context,
 * alter a copy, and pass it through the validate helper, which fixes the course list and the
 * clock. A broken admission rule fails the whole list with the corrupt-file code, while a
 * staleness reason only turns the "fresh" flag off. The fixtures therefore have to stay valid
 * together: ids, version and excerpt hash must agree, or a refusal would no longer point at the
 * field a case changed.
 */
#include "requirements/analysis/automatic_source_reviews.h"
#include "requirements/analysis/source_read_records.h"
#include "requirements/reviews/canonical_json.h"

#include "platform/read_error.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

TEST(SourceReadRecords, EachSourceShapeInOrderThenReviewInputs)
{
    // The sources take different branches by the key they carry: official text outranks a saved
    // file, and a record outranks a page but still adds its course. In the fifth source the empty
    // body_read adds nothing, so f1 is followed by its proofs q1 and "".
    const Json profile = Json::parse(R"({
      "sources": [
        {"official_text_read": "t1", "saved_file_read": "ignored", "proof_reads": [{"read": "ignored"}]},
        {"record_read": "r1", "page_read": "ignored", "course_read": "c1"},
        {"page_read": "p1"},
        {},
        {"saved_file_read": "f1", "body_read": "", "proof_reads": [{"read": "q1"}, {}]},
        {"saved_file_read": "f2", "body_read": "b2"},
        {"official_text_read": "t1", "original_bytes_read": "o1"}
      ],
      "review_inputs": [{"receipt_read": "i1"}, {}],
      "schedule_identity_read": "s1"
    })");
    // A missing required name stays in the list as an empty string instead of being dropped, so a
    // gap remains visible: the first source gives t1 and then "" for its absent
    // original_bytes_read. Repeats stay too, as t1 appears again for the last source.
    EXPECT_EQ(collectSourceReadRecords(profile),
              QStringList({"t1", "", "r1", "c1", "p1", "", "f1", "q1", "", "f2", "b2", "t1", "o1", "i1", "", "s1"}));
    // Absent "sources" and "review_inputs" count as empty lists and leave no placeholder.
    EXPECT_EQ(collectSourceReadRecords(Json{{"schedule_identity_read", "s1"}}), QStringList({"s1"}));
}

// The fixed clock makes ages exact: the default review, observed on 2026-03-09 at the same hour,
// is 86400 seconds old, well inside the 604800-second threshold.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
const QString kExcerpt = QStringLiteral("Submit the lab report as a PDF.");

// Baseline that passes without a capture context, because its origin is the all-blocks one. Its
// source_id and source_version match the record from health(), and its course is the one validate
// allows.
Json review()
{
    return Json{{"id", "r1"},
                {"course_id", "221"},
                {"source_id", "s1"},
                {"source_version", "v1"},
                {"evidence_id", "e1"},
                {"location_id", "l1"},
                {"excerpt", kExcerpt.toStdString()},
                {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                {"formal_task_permission", false},
                {"personal_state", "UNKNOWN"},
                {"observed_at", "2026-03-09T12:00:00Z"},
                {"name", "Lab report"},
                {"fresh", true}};
}

Json health()
{
    return Json{{"source_id", "s1"}, {"content_version", "v1"}, {"read_status", "SUCCESS_WITH_CONTENT"},
                {"freshness_threshold_seconds", 604800}};
}

// The captured variant needs all three changed fields together plus a matching context. Changing
// the origin alone is refused, as one of the cases below shows.
Json capturedReview()
{
    Json r = review();
    r["projection_origin"] = "EXACT_TASK_CAPTURE_CONTEXT_ONLY";
    r["kind"] = "TASK_CAPTURED_SOURCE_CONTEXT";
    r["source_body_currentness"] = "FROZEN_CAPTURE_ONLY_NOT_REMOTE_REFRESH";
    return r;
}

Json context()
{
    // The pin is computed from kExcerpt, so the binding hash follows when the excerpt constant is
    // edited. Changing the excerpt in a review alone breaks the match, even by one trailing blank.
    const std::string pin = dataSHA256Hex(kExcerpt.toUtf8()).toStdString();
    return Json{{"contract", "validated-expanded-source-context-1"},
                {"endpoint_reference_inheritance", false},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", 0},
                {"capture_sha256", pin},
                {"added_source_bindings",
                 {{{"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"},
                   {"literal_text_sha256", pin}}}}};
}

// The defaults supply one matching health record and no context, so a caller spells out only what
// its case is about. A captured review passed without a third argument is refused.
ReadResult<JsonList> validate(const JsonList& reviews, const JsonList& healthRecords = {health()},
                              const std::optional<Json>& capturedContext = std::nullopt)
{
    return validateAutomaticSourceReviews(Json{{"automatic_source_reviews", reviews}, {"source_health", healthRecords}},
                                          {QStringLiteral("221")}, kNow, capturedContext);
}

TEST(AutomaticSourceReviews, AdmittedReviewsAreStamped)
{
    Json unnamed = review();
    // Each review in a list needs an id of its own, so the copies are renamed before they are
    // validated together.
    unnamed["id"] = "r2";
    unnamed.erase("name");
    Json captured = capturedReview();
    captured["id"] = "r3";
    const ReadResult<JsonList> admitted = validate({review(), unnamed, captured}, {health()}, context());
    ASSERT_TRUE(admitted);
    ASSERT_EQ(admitted.value().size(), 3u);
    EXPECT_EQ(admitted.value()[0]["title"], "Lab report");
    EXPECT_EQ(admitted.value()[0]["submission_state"], "UNKNOWN");
    EXPECT_EQ(admitted.value()[0]["fresh"], true);
    EXPECT_EQ(admitted.value()[1]["title"], "");
    // Comparing the whole object proves that the input fields come through unchanged, with only
    // the title, the submission state and the recomputed flag stamped on top.
    Json expected = review();
    expected.update(Json{{"title", "Lab report"}, {"submission_state", "UNKNOWN"}, {"fresh", true}});
    EXPECT_EQ(admitted.value()[0], expected);
    // An empty list is admitted even without health records, since there is no review that would
    // need one.
    EXPECT_TRUE(validate({}, {}));
}

TEST(AutomaticSourceReviews, OneViolationRefusesTheWholeList)
{
    struct Case {
        const char* name;
        // The callback receives all three inputs by reference, so a case can break the review, the
        // health list or the context, or replace the review outright.
        std::function<void(Json& review, JsonList& health, std::optional<Json>& context)> change;
    };
    // The cases differ from an admissible input by one rule. Those about the context first swap in
    // capturedReview(), because the plain review passes without any context and the change would
    // go unnoticed. The time case sits one second past kNow, at 12:00:01, which pins the boundary.
    const QList<Case> cases = {
        {"captured claim without context", [](Json& r, JsonList&, std::optional<Json>& c) { r = capturedReview(); c.reset(); }},
        {"exact origin of another kind",
         [](Json& r, JsonList&, std::optional<Json>&) { r["projection_origin"] = "EXACT_TASK_CAPTURE_CONTEXT_ONLY"; }},
        {"context of another contract",
         [](Json& r, JsonList&, std::optional<Json>& c) { r = capturedReview(); (*c)["contract"] = "other"; }},
        {"context canonical permission absent",
         [](Json& r, JsonList&, std::optional<Json>& c) { r = capturedReview(); c->erase("canonical_permission"); }},
        {"context canonical permission true",
         [](Json& r, JsonList&, std::optional<Json>& c) { r = capturedReview(); (*c)["canonical_permission"] = true; }},
        {"remote refresh currentness",
         [](Json& r, JsonList&, std::optional<Json>&) { r = capturedReview(); r["source_body_currentness"] = "REMOTE"; }},
        {"excerpt with a trailing blank",
         [](Json& r, JsonList&, std::optional<Json>&) { r = capturedReview(); r["excerpt"] = (kExcerpt + " ").toStdString(); }},
        {"binding at another location",
         [](Json& r, JsonList&, std::optional<Json>& c) { r = capturedReview(); (*c)["added_source_bindings"][0]["location_id"] = "l2"; }},
        {"no bindings",
         [](Json& r, JsonList&, std::optional<Json>& c) { r = capturedReview(); (*c)["added_source_bindings"] = Json::array(); }},
        {"unknown course", [](Json& r, JsonList&, std::optional<Json>&) { r["course_id"] = "999"; }},
        {"empty id", [](Json& r, JsonList&, std::optional<Json>&) { r["id"] = ""; }},
        {"permission absent", [](Json& r, JsonList&, std::optional<Json>&) { r.erase("formal_task_permission"); }},
        {"permission true", [](Json& r, JsonList&, std::optional<Json>&) { r["formal_task_permission"] = true; }},
        {"personal state known", [](Json& r, JsonList&, std::optional<Json>&) { r["personal_state"] = "DONE"; }},
        {"other origin", [](Json& r, JsonList&, std::optional<Json>&) { r["projection_origin"] = "MODEL"; }},
        {"empty excerpt", [](Json& r, JsonList&, std::optional<Json>&) { r["excerpt"] = ""; }},
        {"no health record", [](Json&, JsonList& h, std::optional<Json>&) { h.clear(); }},
        {"two health records", [](Json&, JsonList& h, std::optional<Json>&) { h.push_back(health()); }},
        {"other version", [](Json&, JsonList& h, std::optional<Json>&) { h[0]["content_version"] = "v2"; }},
        {"observed after now", [](Json& r, JsonList&, std::optional<Json>&) { r["observed_at"] = "2026-03-10T12:00:01Z"; }},
        {"observed unreadable", [](Json& r, JsonList&, std::optional<Json>&) { r["observed_at"] = "yesterday"; }},
    };
    for (const Case& c : cases) {
        // Fresh copies for every case keep one mutation from leaking into the next.
        Json bad = review();
        JsonList healthRecords = {health()};
        std::optional<Json> capturedContext = context();
        c.change(bad, healthRecords, capturedContext);
        // The good review already uses r1, so an unchanged id would be refused as a duplicate and
        // hide the rule under test. The check runs after the change so that the empty-id case
        // keeps its empty id.
        if (stringValue(bad, "id") == QLatin1String("r1"))
            bad["id"] = "bad";
        // The good review first: nothing of the list survives.
        const ReadResult<JsonList> result = validate({review(), bad}, healthRecords, capturedContext);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().code, fileReadCorruptFileCode) << c.name;
    }
    // The same valid review given twice is refused, which is why the lists above use distinct ids.
    EXPECT_FALSE(validate({review(), review()}));
    // The captured review itself passes with its context, so the cases above
    // fail for the rule they break.
    Json captured = capturedReview();
    captured["id"] = "bad";
    EXPECT_TRUE(validate({review(), captured}, {health()}, context()));
}

TEST(AutomaticSourceReviews, FreshnessIsRecomputedNeverRejects)
{
    struct Case {
        const char* name;
        const char* observedAt;
        // Kept as Json so that a case can supply a fraction or a string, not just a whole number.
        Json threshold;
        const char* readStatus;
        Json claimed;
        bool fresh;
    };
    // Age and threshold may be equal, but the threshold must be a number above 0 and at most
    // 604800: 604801 gives false for a review only an hour old. The fractional case has an age of
    // 0.5 s against 0.4, so dropping the milliseconds would make the age 0 and wrongly pass. The
    // engine's claim can only lower the result; a numeric 1 counts as true, the word "true" does
    // not.
    const QList<Case> cases = {
        {"age equal to the seven-day threshold", "2026-03-03T12:00:00Z", 604800, "SUCCESS_WITH_CONTENT", true, true},
        {"observed now", "2026-03-10T12:00:00Z", 60, "SUCCESS_WITH_CONTENT", true, true},
        {"threshold beyond seven days", "2026-03-10T11:00:00Z", 604801, "SUCCESS_WITH_CONTENT", true, false},
        {"threshold zero", "2026-03-10T12:00:00Z", 0, "SUCCESS_WITH_CONTENT", true, false},
        {"threshold not a number", "2026-03-10T12:00:00Z", "600", "SUCCESS_WITH_CONTENT", true, false},
        {"older than the threshold", "2026-03-10T11:59:59.500Z", 0.4, "SUCCESS_WITH_CONTENT", true, false},
        {"read without content", "2026-03-10T11:00:00Z", 604800, "SUCCESS_EMPTY", true, false},
        {"engine said stale", "2026-03-10T11:00:00Z", 604800, "SUCCESS_WITH_CONTENT", false, false},
        {"engine said 1", "2026-03-10T11:00:00Z", 604800, "SUCCESS_WITH_CONTENT", 1, true},
        {"engine said a word", "2026-03-10T11:00:00Z", 604800, "SUCCESS_WITH_CONTENT", "true", false},
    };
    for (const Case& c : cases) {
        Json r = review();
        r["observed_at"] = c.observedAt;
        r["fresh"] = c.claimed;
        Json h = health();
        h["freshness_threshold_seconds"] = c.threshold;
        h["read_status"] = c.readStatus;
        const ReadResult<JsonList> result = validate({r}, {h});
        ASSERT_TRUE(result) << c.name;
        // The expected value is a boolean, so a claim of 1 has to come out as true and not be
        // copied through as a number.
        EXPECT_EQ(result.value()[0]["fresh"], c.fresh) << c.name;
    }
}

} // namespace
} // namespace fw
