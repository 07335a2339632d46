// The saved direct source review overlay over a document and a requirement
// root holding the golden saved review and its saved view: its gates, the
// pins, the agreement with the engine's records, the holds of additional
// reviews, and a stable result with a conflicting additional report.

#include "direct_review_golden.h"
#include "golden_json.h"
#include "requirement_root_fixture.h"
#include "support/requirement_root_builder.h"

#include "requirements/documents/isolated_requirement_document.h"
#include "requirements/documents/saved_direct_source_review_overlay.h"
#include "requirements/reviews/direct_source_review.h"
#include "requirements/reviews/saved_direct_source_view.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::engineReviewRecord;
using test::kAdditionalDirectReviewPath;
using test::kDirectReviewPath;
using test::kDirectViewPath;
const Json kGap{{"state", "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS"}};

struct OverlayFixture {
    test::RequirementRoot root;
    test::GoldenDirectReview golden = test::GoldenDirectReview::load();
    Json document = test::readGoldenJson(QStringLiteral("direct_source_view/document.json"));
    Json profile;
    QByteArray reviewBytes = test::readFixture(QStringLiteral("requirements/direct_source_review/wrapper.json"));

    OverlayFixture()
    {
        const QString reviewPin = root.write(QString::fromLatin1(kDirectReviewPath), reviewBytes);
        const QString viewPin = root.write(QString::fromLatin1(kDirectViewPath),
                                           test::readFixture(QStringLiteral("requirements/direct_source_view/view.json")));
        profile = Json{{"saved_direct_source_review_enabled", true},
                       {"isolated", true},
                       {"course_action_candidates", true},
                       {"allow_new_model_calls", false},
                       {"saved_direct_source_review_read", kDirectReviewPath},
                       {"saved_direct_source_review_sha256", reviewPin.toStdString()},
                       {"saved_direct_source_review_view_read", kDirectViewPath},
                       {"saved_direct_source_review_view_sha256", viewPin.toStdString()}};
        document["formal_task_permission"] = false;
        document["direct_source_review"] = engineReviewRecord(test::readGoldenJson("expected.json"));
        document["validated_relation_display"] =
            Json{{"groups", Json::array({Json{{"lane", "PRIMARY"},
                                              {"member_ids", {"m1"}},
                                              {"members", {document["items"][0]}},
                                              {"relations", Json::array()}},
                                         Json{{"lane", "PRIMARY"},
                                              {"member_ids", {"m2"}},
                                              {"members", {document["items"][1]}},
                                              {"relations", Json::array()}}})}};
    }

    // Lists an additional review with these wrapper bytes and the golden
    // view; the engine's record of it is the given one (none: no record).
    Json addAdditional(const QByteArray& bytes, const std::optional<Json>& record, const char* path = kAdditionalDirectReviewPath)
    {
        const Json entry{{"read", path},
                         {"sha256", root.write(QString::fromLatin1(path), bytes).toStdString()},
                         {"view_read", kDirectViewPath},
                         {"view_sha256", profile["saved_direct_source_review_view_sha256"]}};
        profile["saved_additional_direct_source_reviews"].push_back(entry);
        if (record)
            document["additional_direct_source_reviews"].push_back(Json{{"input_binding", entry}, {"review", *record}});
        return entry;
    }

    // The golden review whose report decides the accepted pair the other way.
    QByteArray contradictingReview()
    {
        test::GoldenDirectReview other = golden;
        other.report["pair_decisions"][0]["source_object_relation"] = "DISTINCT_SOURCE_OBJECT";
        return QByteArray::fromStdString(other.build().dump(2));
    }

    Json apply()
    {
        Json out = document;
        applySavedDirectSourceReview(root.root(), profile, out);
        return out;
    }
};

JsonList gapsOf(const Json& document)
{
    return dictionaryArrayValue(document, "gaps");
}

TEST(SavedDirectSourceReviewOverlay, TheGoldenReviewAndViewGiveTheGoldenKeys)
{
    OverlayFixture f;
    const Json document = f.apply();
    EXPECT_TRUE(gapsOf(document).empty()) << document["gaps"].dump();
    Json keys = Json::object();
    for (const auto& [key, value] : document.items())
        if (key.rfind("validated_", 0) == 0 || key == "direct_source_review_conflicts" || key == "items")
            keys[key] = value;
    test::expectMatchesGolden(keys, QStringLiteral("direct_source_view/expected_overlay_keys.json"));
}

TEST(SavedDirectSourceReviewOverlay, TurnedOffItOnlyRemovesEarlierResults)
{
    OverlayFixture f;
    f.profile.erase("saved_direct_source_review_enabled");
    f.document["validated_direct_source_review"] = Json{{"from", "an earlier assembly"}};
    f.document["direct_source_review_conflicts"] = Json::array();
    Json expected = f.document;
    expected.erase("validated_direct_source_review");
    expected.erase("direct_source_review_conflicts");
    EXPECT_EQ(f.apply(), expected);
}

// Each row breaks one gate or one step of reading the current review: one
// gap, no validated review, and nothing applied.
TEST(SavedDirectSourceReviewOverlay, EachGateAndEachStepOfTheCurrentReviewFailsClosed)
{
    struct Case {
        const char* name;
        std::function<void(OverlayFixture&)> change;
    } cases[] = {
        {"not isolated", [](OverlayFixture& f) { f.profile["isolated"] = false; }},
        {"no course action candidates", [](OverlayFixture& f) { f.profile.erase("course_action_candidates"); }},
        {"model calls allowed", [](OverlayFixture& f) { f.profile["allow_new_model_calls"] = true; }},
        {"model calls not stated", [](OverlayFixture& f) { f.profile.erase("allow_new_model_calls"); }},
        {"task permission not stated", [](OverlayFixture& f) { f.document.erase("formal_task_permission"); }},
        {"a path outside inputs",
         [](OverlayFixture& f) {
             f.root.write(QStringLiteral("outputs/review.json"), f.reviewBytes);
             f.profile["saved_direct_source_review_read"] = "outputs/review.json";
         }},
        {"re-indented bytes",
         [](OverlayFixture& f) {
             f.root.write(QString::fromLatin1(kDirectReviewPath),
                          QByteArray::fromStdString(Json::parse(f.reviewBytes.toStdString()).dump(4)));
         }},
        {"an upper-case pin",
         [](OverlayFixture& f) {
             f.profile["saved_direct_source_review_sha256"] =
                 QString::fromStdString(f.profile["saved_direct_source_review_sha256"]).toUpper().toStdString();
         }},
        {"no engine record", [](OverlayFixture& f) { f.document.erase("direct_source_review"); }},
        {"a view the document does not match",
         [](OverlayFixture& f) { f.document["source_health"][0]["fresh"] = false; }},
        {"a view pin without a view", [](OverlayFixture& f) { f.profile["saved_direct_source_review_view_read"] = ""; }},
        {"a review the validator refuses",
         [](OverlayFixture& f) {
             test::GoldenDirectReview broken = f.golden;
             broken.report["formal_task_permission"] = true;
             const QByteArray bytes = QByteArray::fromStdString(broken.build().dump(2));
             f.profile["saved_direct_source_review_sha256"] =
                 f.root.write(QString::fromLatin1(kDirectReviewPath), bytes).toStdString();
         }},
        {"another report pin in the engine record",
         [](OverlayFixture& f) { f.document["direct_source_review"]["report_sha256"] = "0"; }},
        {"another report in the engine record",
         [](OverlayFixture& f) { f.document["direct_source_review"]["original_report"]["extra"] = 1; }},
        {"no report in the engine record",
         [](OverlayFixture& f) { f.document["direct_source_review"].erase("original_report"); }},
        {"another source input pin in the engine record",
         [](OverlayFixture& f) { f.document["direct_source_review"]["source_input_sha256"] = ""; }},
    };
    for (const Case& c : cases) {
        OverlayFixture f;
        c.change(f);
        const Json document = f.apply();
        EXPECT_EQ(gapsOf(document), JsonList{kGap}) << c.name;
        for (const char* key : {"validated_direct_source_review", "validated_additional_direct_source_reviews",
                                "validated_source_associations", "validated_action_occurrence_display"})
            EXPECT_FALSE(document.contains(key)) << c.name << ": " << key;
    }
}

// The engine's record and the review validated here agree on the report
// object (none on either side agrees), the report pin and the source input
// pin; texts missing on both sides agree as empty.
TEST(SavedDirectSourceReviewOverlay, TheEngineRecordAgreesOnlyOnTheSameReportAndPins)
{
    const Json report{{"contract", "r"}, {"pair_decisions", Json::array({Json{{"left_member_id", "m1"}}})}};
    const Json full{{"original_report", report}, {"report_sha256", "aa"}, {"source_input_sha256", "bb"}};
    const auto without = [&](std::initializer_list<const char*> keys) {
        Json record = full;
        for (const char* key : keys)
            record.erase(key);
        return record;
    };
    const auto with = [&](const char* key, const Json& value) {
        Json record = full;
        record[key] = value;
        return record;
    };
    struct Case {
        const char* name;
        Json engine;
        Json validated;
        bool agrees;
    } cases[] = {
        {"the same record", full, full, true},
        {"neither holds a report nor a report pin", without({"original_report", "report_sha256"}),
         without({"original_report", "report_sha256"}), true},
        {"neither holds a report", without({"original_report"}), without({"original_report"}), true},
        {"a null report against none", with("original_report", nullptr), without({"original_report"}), true},
        {"a text report against a list", with("original_report", "{}"), with("original_report", Json::array()), true},
        {"no report in the engine record", without({"original_report"}), full, false},
        {"no report in the validated review", full, without({"original_report"}), false},
        {"a report as text against the object", with("original_report", report.dump()), full, false},
        {"a null report against the object", with("original_report", nullptr), full, false},
        {"an empty report against the object", with("original_report", Json::object()), full, false},
        {"the report with its keys in another order",
         with("original_report", Json::parse(R"({"pair_decisions":[{"left_member_id":"m1"}],"contract":"r"})")),
         full, true},
        {"no report pin in the engine record", without({"report_sha256"}), full, false},
        {"no source input pin on either side", without({"source_input_sha256"}), without({"source_input_sha256"}),
         true},
        {"a source input pin as a number", with("source_input_sha256", 7), without({"source_input_sha256"}), true},
        {"another source input pin", with("source_input_sha256", "BB"), full, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directReviewAgreesWithEngineRecord(c.engine, c.validated), c.agrees) << c.name;
}

TEST(SavedDirectSourceReviewOverlay, NoViewValidatesAgainstTheLiveDocument)
{
    OverlayFixture f;
    f.profile["saved_direct_source_review_view_read"] = "";
    f.profile["saved_direct_source_review_view_sha256"] = "";
    const Json document = f.apply();
    EXPECT_TRUE(gapsOf(document).empty()) << document["gaps"].dump();
    EXPECT_TRUE(document.contains("validated_direct_source_review"));
}

// A malformed list of additional reviews fails the whole overlay after the
// current review was written; nothing of the additional reviews is kept.
TEST(SavedDirectSourceReviewOverlay, AMalformedAdditionalListFailsTheOverlayAfterTheCurrentReview)
{
    struct Case {
        const char* name;
        std::function<void(OverlayFixture&)> change;
    } cases[] = {
        {"a list that is an object",
         [](OverlayFixture& f) { f.profile["saved_additional_direct_source_reviews"] = Json::object(); }},
        {"a list holding a text",
         [](OverlayFixture& f) { f.profile["saved_additional_direct_source_reviews"] = Json::array({"x"}); }},
        {"an entry with a fifth key",
         [](OverlayFixture& f) {
             f.addAdditional(f.reviewBytes + "\n", std::nullopt);
             f.profile["saved_additional_direct_source_reviews"][0]["note"] = "";
         }},
        {"an entry repeating the current pin",
         [](OverlayFixture& f) { f.addAdditional(f.reviewBytes, std::nullopt); }},
        {"two entries with one pin",
         [](OverlayFixture& f) {
             f.addAdditional(f.reviewBytes + "\n", std::nullopt);
             f.addAdditional(f.reviewBytes + "\n", std::nullopt, "inputs/copy.json");
         }},
    };
    for (const Case& c : cases) {
        OverlayFixture f;
        c.change(f);
        const Json document = f.apply();
        EXPECT_EQ(gapsOf(document), JsonList{kGap}) << c.name;
        EXPECT_TRUE(document.contains("validated_direct_source_review")) << c.name;
        EXPECT_FALSE(document.contains("validated_additional_direct_source_reviews")) << c.name;
        EXPECT_FALSE(document.contains("validated_source_associations")) << c.name;
    }
}

TEST(SavedDirectSourceReviewOverlay, AnAdditionalReviewThatFailsIsHeldAloneAndTheOthersGoOn)
{
    OverlayFixture f;
    const Json validated = test::readGoldenJson("expected.json");
    // The same review in other bytes: accepted, and it agrees entirely.
    f.addAdditional(f.reviewBytes + "\n", engineReviewRecord(validated));
    // Valid, but the document keeps no engine record for it.
    const Json unrecorded = f.addAdditional(f.reviewBytes + "\n\n", std::nullopt, "inputs/unrecorded.json");
    // Its file is not what its pin says.
    Json mispinned = f.addAdditional(f.reviewBytes + " ", engineReviewRecord(validated), "inputs/mispinned.json");
    f.root.write(QStringLiteral("inputs/mispinned.json"), f.reviewBytes + "  ");
    // The engine recorded it without the report the review holds.
    Json unreported = engineReviewRecord(validated);
    unreported.erase("original_report");
    const Json withoutReport = f.addAdditional(f.reviewBytes + "\t", unreported, "inputs/unreported.json");
    const Json document = f.apply();

    EXPECT_EQ(document["validated_additional_direct_source_reviews"].size(), 1u);
    EXPECT_EQ(gapsOf(document),
              (JsonList{Json{{"input_binding", unrecorded}, {"state", "ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS"}},
                        Json{{"input_binding", mispinned}, {"state", "ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS"}},
                        Json{{"input_binding", withoutReport},
                             {"state", "ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS"}}}));
    // The golden report decides its one pair twice, differently but without
    // contradiction: each copy of the report disagrees with the other
    // report's second decision, which blocks nothing, and the current
    // review still reaches the associations.
    const JsonList records = dictionaryArrayValue(document, "direct_source_review_conflicts");
    EXPECT_EQ(records.size(), 2u);
    for (const Json& record : records)
        EXPECT_EQ(record["pair_display_blocked"], false);
    EXPECT_EQ(document["validated_source_associations"]["edges"].size(), 1u);
}

// The current report holds the pair as one source object, the additional
// report as two: no report is trusted, the pair gets no edge, its conflict
// is a gap, and applying the same inputs again gives the same bytes.
TEST(SavedDirectSourceReviewOverlay, AContradictingAdditionalReportBlocksThePairAndTheResultIsStable)
{
    OverlayFixture f;
    const QByteArray contradicting = f.contradictingReview();
    const Json narrowed = validateSavedDirectSourceView(
        f.root.root(), f.document, QString::fromLatin1(kDirectViewPath),
        QString::fromStdString(f.profile["saved_direct_source_review_view_sha256"]));
    const Json other = validateDirectSourceReview(Json::parse(contradicting.toStdString()), narrowed);
    f.addAdditional(contradicting, engineReviewRecord(other));

    const Json document = f.apply();
    ASSERT_EQ(document["validated_additional_direct_source_reviews"].size(), 1u) << document["gaps"].dump();
    JsonList conflicts;
    for (const Json& record : dictionaryArrayValue(document, "direct_source_review_conflicts"))
        if (record["pair_display_blocked"] == true)
            conflicts.push_back(record);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0]["state"], "DIRECT_REVIEW_PAIR_CONFLICT_KEEP_SEPARATE");
    EXPECT_EQ(conflicts[0]["older_report_sha256"], other["report_sha256"]);
    EXPECT_EQ(conflicts[0]["older_decision"]["source_object_relation"], "DISTINCT_SOURCE_OBJECT");
    EXPECT_EQ(conflicts[0]["newer_decision"]["source_object_relation"], "SAME_SOURCE_OBJECT");
    EXPECT_EQ(gapsOf(document), conflicts);
    EXPECT_EQ(document["validated_source_associations"]["edges"], Json::array());
    Json keys = Json::object();
    for (const auto& [key, value] : document.items())
        if (key.rfind("validated_", 0) == 0 || key == "direct_source_review_conflicts" || key == "gaps")
            keys[key] = value;
    test::expectMatchesGolden(keys, QStringLiteral("direct_source_view/expected_conflict_keys.json"));
    EXPECT_EQ(f.apply().dump(), document.dump());
}

// The whole assembly over a requirement root whose engine output holds the
// golden candidates and sources: the current review and a contradicting
// additional one, each with the saved view, are proven again; the pair they
// contradict each other on gets no edge, and building the document twice
// gives the same bytes.
TEST(SavedDirectSourceReviewOverlay, TheAssembledRootWithTwoReviewsAndAContradictionIsStable)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-02T08:00:00Z"), Qt::ISODate);
    OverlayFixture f;
    test::RequirementRootBuilder root;
    const Json golden = f.document;
    const Json courses = Json::array({"course-101", "course-202"});
    root.profile["courses"] = courses;
    root.profile.erase("coverage_read");
    root.setRead(QStringLiteral("reads/announcement.json"),
                 Json{{"source_id", "ann-1"}, {"title", "Lab week"}, {"read_at", "2026-03-01T08:00:00Z"}});
    root.output.erase("course_coverage");
    root.output["courses"] = courses;
    root.output["display_reference_time"] = golden["display_reference_time"];
    const Json automatic = test::engineAutomaticReviews(golden);
    root.output["automatic_source_reviews"] = automatic;
    Json health = golden["source_health"];
    for (Json& entry : health)
        entry["last_successful_at"] = "2026-03-01T08:00:00Z";
    Json announcement = root.output["source_health"][0];
    announcement["last_successful_at"] = "2026-03-01T08:00:00Z";
    health.push_back(announcement);
    root.output["source_health"] = health;
    // The candidates the reviews decide; the essay of the other course
    // cites nothing and could not stand as a candidate. m2's date cited an
    // older version of its page, which would withdraw it.
    Json items = Json::array({golden["items"][0], golden["items"][1]});
    items[1]["evidence"][2]["version"] = "v7";
    for (Json& item : items) {
        item["candidate_id"] = item["id"];
        item["verification_state"] = "NEEDS_CONFIRMATION";
        item["mandatory"] = false;
    }
    root.output["items"] = items;
    root.output["source_attributes"] = Json::array();

    const Json view{{"contract", "saved-direct-source-view-1"},
                    {"course_id", "course-101"},
                    {"automatic_source_reviews", {automatic[0], automatic[1], automatic[2]}},
                    {"source_health", {health[0], health[1]}},
                    {"source_attributes", Json::array()}};
    const QByteArray viewBytes = QByteArray::fromStdString(view.dump(2));
    // The reviews saw m2's date evidence bound to its current page.
    f.golden.sourceInput["complete_source_context"]["candidate_inventory"][1]["unbound_source_evidence"] = 0;
    const QByteArray reviewBytes = QByteArray::fromStdString(f.golden.build().dump(2));
    const QByteArray contradicting = f.contradictingReview();
    root.profile["course_action_candidates"] = true;
    root.profile["allow_new_model_calls"] = false;
    const Json entry = test::pinSavedDirectReviews(root.profile, reviewBytes, viewBytes, contradicting);
    // The engine's records are what the validator makes of each review
    // against the same candidates.
    Json reviewed = golden;
    reviewed["items"] = items;
    test::recordDirectReviews(root.output, reviewed, reviewBytes, contradicting, entry);
    root.write();

    root.writeFile(QString::fromLatin1(kDirectReviewPath), reviewBytes);
    root.writeFile(QString::fromLatin1(kAdditionalDirectReviewPath), contradicting);
    root.writeFile(QString::fromLatin1(kDirectViewPath), viewBytes);

    const Json document = buildIsolatedRequirementDocument(root.root(), now, true);
    ASSERT_TRUE(document.contains("validated_direct_source_review")) << document["gaps"].dump();
    ASSERT_EQ(document["validated_additional_direct_source_reviews"].size(), 1u) << document["gaps"].dump();
    // The contradiction blocks the one pair the current review settled.
    EXPECT_EQ(document["validated_source_associations"]["edges"], Json::array());
    for (const Json& gap : dictionaryArrayValue(document, "gaps"))
        EXPECT_NE(gap["state"], "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS");
    EXPECT_EQ(buildIsolatedRequirementDocument(root.root(), now, true).dump(), document.dump());
    // The temporary root and its pins vary per run.
    Json stable = document;
    stable.erase("profile_sha256");
    stable.erase("input_fingerprints");
    test::expectMatchesGolden(stable, QStringLiteral("direct_source_view/expected_assembled_document.json"));
}

} // namespace
} // namespace fw
