#pragma once

// The golden saved direct source review (tests/data/requirements/
// direct_source_review) taken apart into its decoded pieces, so a test can
// change one thing and rebuild a wrapper whose pins all agree again: the
// raw pins of the three texts, the report's copy of the source input pin
// and the provenance's copies. Only the change under test is then wrong.

#include "core/json_document.h"
#include "requirements/reviews/canonical_json.h"
#include "support/test_paths.h"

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
        return dataSHA256Hex(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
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

} // namespace fw::test
