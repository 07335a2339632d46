#pragma once

// The golden saved direct source review (tests/data/requirements/
// direct_source_review) taken apart into its decoded pieces, so a test can
// change one thing and rebuild a wrapper whose pins all agree again: the
// raw pins of the three texts, the report's copy of the source input pin
// and the provenance's copies. Only the change under test is then wrong.

#include "core/json_document.h"
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/direct_source_review.h"
#include "support/test_paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace fw::test {

inline Json readGoldenJson(const char* name)
{
    QFile file(testDataPath(QStringLiteral("requirements/direct_source_review/") + QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return Json::parse(file.readAll().toStdString());
}

inline const std::string kReportOpeningFence = "```json\n";
inline const std::string kReportClosingFence = "\n```";

struct GoldenDirectReview {
    Json wrapper;
    Json document;
    Json sourceInput;
    Json schema;
    Json report;
    bool fenceReport = true;

    static GoldenDirectReview load()
    {
        GoldenDirectReview golden;
        golden.wrapper = readGoldenJson("wrapper.json");
        golden.document = readGoldenJson("document.json");
        golden.sourceInput = Json::parse(golden.wrapper["source_input_utf8"].get<std::string>());
        golden.schema = Json::parse(golden.wrapper["schema_utf8"].get<std::string>());
        std::string report = golden.wrapper["report_utf8"].get<std::string>();
        report = report.substr(kReportOpeningFence.size(),
                               report.size() - kReportOpeningFence.size() - kReportClosingFence.size());
        golden.report = Json::parse(report);
        return golden;
    }

    static QString pin(const std::string& text)
    {
        return sha256Hex(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }

    // The wrapper with every pin recomputed from the current pieces.
    Json build() const
    {
        Json out = wrapper;
        const std::string sourceText = sourceInput.dump(2) + "\n";
        const std::string schemaText = schema.dump(2) + "\n";
        Json pinnedReport = report;
        const std::string sourcePin = pin(sourceText).toStdString();
        if (pinnedReport.is_object())
            pinnedReport["source_input_sha256"] = sourcePin;
        std::string reportText = pinnedReport.dump(2);
        if (fenceReport)
            reportText = kReportOpeningFence + reportText + kReportClosingFence;
        out["source_input_utf8"] = sourceText;
        out["source_input_sha256"] = sourcePin;
        out["schema_utf8"] = schemaText;
        out["schema_sha256"] = pin(schemaText).toStdString();
        out["report_utf8"] = reportText;
        out["report_sha256"] = pin(reportText).toStdString();
        Json& provenance = out["provenance"];
        provenance["source_input_sha256"] = sourcePin;
        provenance["schema_sha256"] = out["schema_sha256"];
        provenance["report_first_response_sha256"] = out["report_sha256"];
        return out;
    }

    // A block row of the source input, by its id.
    Json& blockRow(const char* id)
    {
        for (Json& row : sourceInput["blocks"]) {
            if (row[0] == id)
                return row;
        }
        throw std::out_of_range(id);
    }

    // Widens the captured context by one newly captured block, b3, with
    // its binding, source health and fresh saved source review.
    void addExpandedContext()
    {
        const std::string text = "Quizzes open at 9 am and close when the timer ends.";
        const std::string capture = pin(text).toStdString();
        sourceInput["source_bindings"]["cap"] = Json{
            {"source_id", "src-capture"},      {"source_version", capture},
            {"evidence_id", "ev-cap"},         {"observed_at", "2026-03-02T07:00:00Z"},
            {"fresh", true},                   {"source_url", "https://lms.example.edu/courses/101/pages/quizzes"},
            {"raw_capture_sha256", capture},   {"representation", "HTML_TEXT"},
            {"source_body_currentness", "CAPTURED_AFTER_REVIEW_INPUT"},
            {"capture_provenance", {{"new_capture_not_old_version_replacement", true}}}};
        sourceInput["blocks"].push_back(Json::array({"b9", "cap", "loc-3", {{"paragraph", 2}}, capture, text}));
        sourceInput["expanded_source_context"] = Json{
            {"original_block_ids", {"b1", "b2", "b3"}},
            {"added_block_ids", {"b9"}},
            {"version", "expanded-1"},
            {"scope", "COURSE_PAGES_AFTER_REVIEW"},
            {"added_context_has_endpoint_owned_refs", false},
            {"old_fixed55_input_versions_or_Gold_changed", false},
            {"complete_form_coverage", false},
            {"complete_course_coverage", false},
            {"product_source_health_or_reader_clock_changed", false},
            {"source_object_and_date_role_claims_must_label_original_vs_added_evidence", true},
            {"added_capture_file_sha256", capture}};
        document["source_health"].push_back(Json{{"source_id", "src-capture"},
                                                 {"freshness_threshold_seconds", 86400},
                                                 {"fresh", true},
                                                 {"read_status", "SUCCESS_WITH_CONTENT"},
                                                 {"content_version", capture}});
        document["saved_source_reviews"].push_back(Json{{"fresh", true},
                                                        {"course_id", "course-101"},
                                                        {"source_id", "src-capture"},
                                                        {"source_version", capture},
                                                        {"evidence_id", "ev-cap"},
                                                        {"location_id", "loc-3"},
                                                        {"location", {{"paragraph", 2}}},
                                                        {"excerpt", text}});
    }

    // A reviewed assessment attribute of the course next to the members,
    // which makes the typed ownership checks apply.
    void addReviewedAttribute()
    {
        const Json evidence = Json::array({Json{{"source_id", "src-syllabus"},
                                                {"version", "v3"},
                                                {"evidence_id", "ev-syl"},
                                                {"location_id", "loc-1"},
                                                {"excerpt", "due Friday"}}});
        sourceInput["source_attribute_inventory"] = Json::array({Json{{"candidate_id", "att1"},
                                                                      {"name", "Quiz deadline rule"},
                                                                      {"fact_type", "DEADLINE_RULE"},
                                                                      {"owned_source_evidence", evidence}}});
        document["source_attributes"] = Json::array({Json{{"candidate_id", "att1"},
                                                          {"course_id", "course-101"},
                                                          {"candidate_history", {{"name", "Quiz deadline rule"},
                                                                                 {"fact_type", "DEADLINE_RULE"}}},
                                                          {"evidence", evidence}}});
        report["question_reviews"][0]["reviewed_member_ids"].push_back("att1");
    }
};

// Where a requirement root keeps its saved direct source reviews.
inline const char* const kDirectReviewPath = "inputs/direct_source_review.json";
inline const char* const kDirectViewPath = "inputs/direct_source_view.json";
inline const char* const kAdditionalDirectReviewPath = "inputs/additional_direct_source_review.json";

// The engine's record of a review: the three members the overlay compares.
inline Json engineReviewRecord(const Json& validated)
{
    return Json{{"original_report", validated.at("original_report")},
                {"report_sha256", validated.at("report_sha256")},
                {"source_input_sha256", validated.at("source_input_sha256")}};
}

// Turns the overlay on in `profile` with the current review and its view
// and one additional review against the same view, each pinned by the
// digest of the bytes the root holds at its path. Returns the additional
// review's binding, which the engine's record repeats.
inline Json pinSavedDirectReviews(Json& profile, const QByteArray& review, const QByteArray& view,
                                  const QByteArray& additional)
{
    const std::string viewPin = sha256Hex(view).toStdString();
    profile["saved_direct_source_review_enabled"] = true;
    profile["saved_direct_source_review_read"] = kDirectReviewPath;
    profile["saved_direct_source_review_sha256"] = sha256Hex(review).toStdString();
    profile["saved_direct_source_review_view_read"] = kDirectViewPath;
    profile["saved_direct_source_review_view_sha256"] = viewPin;
    const Json binding{{"read", kAdditionalDirectReviewPath},
                       {"sha256", sha256Hex(additional).toStdString()},
                       {"view_read", kDirectViewPath},
                       {"view_sha256", viewPin}};
    profile["saved_additional_direct_source_reviews"] = Json::array({binding});
    return binding;
}

// The engine's records of the current and the additional review: what the
// validator makes of each against the same reviewed candidates.
inline void recordDirectReviews(Json& output, const Json& reviewed, const QByteArray& review,
                                const QByteArray& additional, const Json& binding)
{
    const auto validated = [&](const QByteArray& bytes) {
        return engineReviewRecord(validateDirectSourceReview(Json::parse(bytes.toStdString()), reviewed));
    };
    output["direct_source_review"] = validated(review);
    output["additional_direct_source_reviews"] =
        Json::array({Json{{"input_binding", binding}, {"review", validated(additional)}}});
}

// The golden document's automatic source reviews as the engine writes them:
// course pages placed where their saved reviews were located, read on the
// morning of 1 March (the assignment page an hour later).
inline Json engineAutomaticReviews(const Json& golden)
{
    Json automatic = Json::array();
    for (Json review : golden["automatic_source_reviews"]) {
        for (const Json& saved : golden["saved_source_reviews"])
            if (saved["location_id"] == review["location_id"] && saved.contains("location"))
                review["location"] = saved["location"];
        review["name"] = "Course page";
        review["kind"] = "PAGE";
        review["projection_origin"] = "AUTOMATIC_ALL_LOCATED_BLOCKS";
        review["formal_task_permission"] = false;
        review["personal_state"] = "UNKNOWN";
        review["read_status"] = "SUCCESS_WITH_CONTENT";
        review["observed_at"] = review["source_id"] == "src-assign" ? "2026-03-01T09:00:00Z" : "2026-03-01T08:00:00Z";
        automatic.push_back(review);
    }
    return automatic;
}

} // namespace fw::test
