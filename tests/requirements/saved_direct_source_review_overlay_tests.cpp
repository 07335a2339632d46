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

const char* const kReviewPath = "inputs/direct_source_review.json";
const char* const kViewPath = "inputs/direct_source_view.json";
const char* const kAdditionalPath = "inputs/additional_direct_source_review.json";
const Json kGap{{"state", "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS"}};

// The engine's record of a review: the three members the overlay compares.
Json engineRecord(const Json& validated)
{
    return Json{{"original_report", validated.at("original_report")},
                {"report_sha256", validated.at("report_sha256")},
                {"source_input_sha256", validated.at("source_input_sha256")}};
}

struct OverlayFixture {
    test::RequirementRoot root;
    test::GoldenDirectReview golden = test::GoldenDirectReview::load();
    Json document = test::readGoldenJson(QStringLiteral("direct_source_view/document.json"));
    Json profile;
    QByteArray reviewBytes = test::readFixture(QStringLiteral("requirements/direct_source_review/wrapper.json"));

    OverlayFixture()
    {
        const QString reviewPin = root.write(QString::fromLatin1(kReviewPath), reviewBytes);
        const QString viewPin = root.write(QString::fromLatin1(kViewPath),
                                           test::readFixture(QStringLiteral("requirements/direct_source_view/view.json")));
        profile = Json{{"saved_direct_source_review_enabled", true},
                       {"isolated", true},
                       {"course_action_candidates", true},
                       {"allow_new_model_calls", false},
                       {"saved_direct_source_review_read", kReviewPath},
                       {"saved_direct_source_review_sha256", reviewPin.toStdString()},
                       {"saved_direct_source_review_view_read", kViewPath},
                       {"saved_direct_source_review_view_sha256", viewPin.toStdString()}};
        document["formal_task_permission"] = false;
        document["direct_source_review"] = engineRecord(test::readGoldenJson("expected.json"));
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
    Json addAdditional(const QByteArray& bytes, const std::optional<Json>& record, const char* path = kAdditionalPath)
    {
        const Json entry{{"read", path},
                         {"sha256", root.write(QString::fromLatin1(path), bytes).toStdString()},
                         {"view_read", kViewPath},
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
             f.root.write(QString::fromLatin1(kReviewPath),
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
                 f.root.write(QString::fromLatin1(kReviewPath), bytes).toStdString();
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
    f.addAdditional(f.reviewBytes + "\n", engineRecord(validated));
    // Valid, but the document keeps no engine record for it.
    const Json unrecorded = f.addAdditional(f.reviewBytes + "\n\n", std::nullopt, "inputs/unrecorded.json");
    // Its file is not what its pin says.
    Json mispinned = f.addAdditional(f.reviewBytes + " ", engineRecord(validated), "inputs/mispinned.json");
    f.root.write(QStringLiteral("inputs/mispinned.json"), f.reviewBytes + "  ");
    const Json document = f.apply();

    EXPECT_EQ(document["validated_additional_direct_source_reviews"].size(), 1u);
    EXPECT_EQ(gapsOf(document),
              (JsonList{Json{{"input_binding", unrecorded}, {"state", "ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS"}},
                        Json{{"input_binding", mispinned}, {"state", "ADDITIONAL_DIRECT_REVIEW_UNVERIFIED_KEEP_MEMBERS"}}}));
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
        f.root.root(), f.document, QString::fromLatin1(kViewPath),
        QString::fromStdString(f.profile["saved_direct_source_review_view_sha256"]));
    const Json other = validateDirectSourceReview(Json::parse(contradicting.toStdString()), narrowed);
    f.addAdditional(contradicting, engineRecord(other));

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
    root.profile["saved_direct_source_review_enabled"] = true;
    root.profile["saved_direct_source_review_read"] = kReviewPath;
    root.profile["saved_direct_source_review_sha256"] = sha256Hex(reviewBytes).toStdString();
    root.profile["saved_direct_source_review_view_read"] = kViewPath;
    root.profile["saved_direct_source_review_view_sha256"] = sha256Hex(viewBytes).toStdString();
    const Json entry{{"read", kAdditionalPath},
                     {"sha256", sha256Hex(contradicting).toStdString()},
                     {"view_read", kViewPath},
                     {"view_sha256", sha256Hex(viewBytes).toStdString()}};
    root.profile["saved_additional_direct_source_reviews"] = Json::array({entry});
    // The engine's records are what the validator makes of each review
    // against the same candidates.
    Json reviewed = golden;
    reviewed["items"] = items;
    const auto validated = [&](const QByteArray& bytes) {
        return validateDirectSourceReview(Json::parse(bytes.toStdString()), reviewed);
    };
    const Json other = validated(contradicting);
    root.output["direct_source_review"] = engineRecord(validated(reviewBytes));
    root.output["additional_direct_source_reviews"] =
        Json::array({Json{{"input_binding", entry}, {"review", engineRecord(other)}}});
    root.write();
    root.writeFile(QString::fromLatin1(kReviewPath), reviewBytes);
    root.writeFile(QString::fromLatin1(kAdditionalPath), contradicting);
    root.writeFile(QString::fromLatin1(kViewPath), viewBytes);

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
