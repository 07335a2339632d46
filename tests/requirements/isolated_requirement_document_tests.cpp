// The isolated requirements document: each refusal is the failure document
// of one state and nothing of the engine output; a valid root gives the
// golden document.

#include "golden_json.h"
#include "shared_rule_review_fixture.h"

#include "core/store/store_services.h"
#include "requirements/documents/isolated_requirement_document.h"
#include "support/requirement_root_builder.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::RequirementRootBuilder;
using test::RootBreak;

// Reads the root from disk, so changes to the builder need root.write() first. The last argument
// switches the document on. The reference time is noon UTC on 14 September 2026, which the times
// in the cases below are measured against.
Json build(const RequirementRootBuilder& builder)
{
    return buildIsolatedRequirementDocument(builder.root(), RequirementRootBuilder::referenceTime(), true);
}

QString failureState(const Json& document)
{
    // The text returned for a document that did not fail equals no state, so a refusal that did
    // not happen shows up plainly in the mismatch.
    if (stringValue(document, "status") != QLatin1String("INCOMPLETE"))
        return QStringLiteral("(no failure)");
    return stringValue(dictionaryArrayValue(document, "gaps").at(0), "state");
}

JsonList gapStates(const Json& document)
{
    JsonList states;
    for (const Json& gap : dictionaryArrayValue(document, "gaps"))
        states.push_back(gap);
    return states;
}

Json observationRead(const char* course, const char* connection)
{
    // All entries share the same two paths, so addObservationReads has to supply just one receipt
    // and one profile.
    Json entry{{"course_id", course}, {"receipt_read", "obs/receipt.json"}, {"profile_read", "obs/profile.json"}};
    // A null connection leaves the key out instead of writing a null value.
    if (connection)
        entry["connection_id"] = connection;
    return entry;
}

void addObservationReads(RequirementRootBuilder& root, const JsonList& entries)
{
    // Call before root.write(). The two files are plain JSON, enough to be named and bound as
    // reads but not to be understood as an observation.
    root.profile["observation_reads"] = entries;
    root.setRead(QStringLiteral("obs/receipt.json"), Json{{"receipt", 1}});
    root.setRead(QStringLiteral("obs/profile.json"), Json{{"profile", 1}});
}

TEST(IsolatedRequirementDocument, OffReadsNothingEvenWithoutARoot)
{
    // The root does not exist, so any attempt to read it would show up as a failure state instead
    // of OFF.
    const Json document = buildIsolatedRequirementDocument(QStringLiteral("/no/such/root"),
                                                           RequirementRootBuilder::referenceTime(), false);
    EXPECT_EQ(document, (Json{{"status", "OFF"}, {"items", Json::array()}, {"gaps", Json::array()},
                              {"formal_task_permission", false}}));
}

TEST(IsolatedRequirementDocument, EachRefusalIsTheFailureDocumentOfItsState)
{
    // The three hooks act at different times: edit changes the builder in memory, damage is handed
    // to write(), and after changes the files once they are on disk.
    struct Case {
        const char* name;
        std::function<void(RequirementRootBuilder&)> edit;
        RootBreak damage;
        const char* state;
        std::function<void(RequirementRootBuilder&)> after = nullptr;
    };
    const auto none = [](RequirementRootBuilder&) {};
    // Close neighbours in this table part on small differences. An engine output of "[]" is read
    // but unverified, while "7" counts as unavailable input. A pinned read that is merely
    // re-indented is a changed source, because the pin covers bytes, and a pin in upper-case
    // letters does not match either.
    const Case cases[] = {
        {"engine output missing", none, RootBreak::MissingEngineOutput, "ISOLATED_INPUT_UNAVAILABLE"},
        {"engine output not JSON", none, RootBreak::EngineOutputNotJSON, "ISOLATED_INPUT_UNAVAILABLE"},
        {"engine output a list", none, RootBreak::None, "ISOLATED_DOCUMENT_UNVERIFIED",
         [](RequirementRootBuilder& root) { root.writeFile(QStringLiteral("outputs/isolated_requirements.json"), "[]"); }},
        {"engine output a number", none, RootBreak::None, "ISOLATED_INPUT_UNAVAILABLE",
         [](RequirementRootBuilder& root) { root.writeFile(QStringLiteral("outputs/isolated_requirements.json"), "7"); }},
        {"profile unreadable", none, RootBreak::None, "ISOLATED_INPUT_UNAVAILABLE",
         [](RequirementRootBuilder& root) { root.writeFile(QStringLiteral("isolated_requirement_profile.json"), "{"); }},
        {"no formal task permission key", [](auto& root) { root.output.erase("formal_task_permission"); },
         RootBreak::None, "ISOLATED_DOCUMENT_UNVERIFIED"},
        {"all clear asserted", [](auto& root) { root.output["cannot_assert_all_clear"] = false; }, RootBreak::None,
         "ISOLATED_DOCUMENT_UNVERIFIED"},
        {"other mode", [](auto& root) { root.output["mode"] = "CANDIDATE"; }, RootBreak::None,
         "ISOLATED_DOCUMENT_UNVERIFIED"},
        {"other user", [](auto& root) { root.output["user"] = "student-2"; }, RootBreak::None,
         "ISOLATED_DOCUMENT_UNVERIFIED"},
        {"foreign profile digest", none, RootBreak::ForeignProfileDigest, "ISOLATED_DOCUMENT_UNVERIFIED"},
        {"a named read without pin", none, RootBreak::UnpinnedRead, "SOURCE_BINDINGS_CHANGED"},
        {"a pin the profile does not name", none, RootBreak::ForeignPin, "SOURCE_BINDINGS_CHANGED"},
        {"observation read without receipt",
         [](auto& root) {
             addObservationReads(root, {Json{{"course_id", "101"}, {"profile_read", "obs/profile.json"}}});
             // The entry names no receipt, so the receipt must not stay among the reads: a pin the
             // profile does not name ends in the same state and would hide what is tested here.
             root.reads.erase(QStringLiteral("obs/receipt.json"));
         },
         RootBreak::None, "SOURCE_BINDINGS_CHANGED"},
        {"re-indented pinned read", none, RootBreak::ReindentedPinnedRead, "SOURCE_CHANGED_REINTERPRETATION_REQUIRED"},
        {"upper-case pins", none, RootBreak::UpperCasePins, "SOURCE_CHANGED_REINTERPRETATION_REQUIRED"},
        {"pinned read removed", none, RootBreak::None, "ISOLATED_INPUT_UNAVAILABLE",
         [](RequirementRootBuilder& root) { QFile::remove(root.root() + QStringLiteral("/reads/announcement.json")); }},
        {"observation of another course",
         [](auto& root) { addObservationReads(root, {observationRead("999", "c-1")}); }, RootBreak::None,
         "OBSERVATION_COURSE_UNBOUND"},
        {"automatic review of another course",
         [](auto& root) { root.output["automatic_source_reviews"][0]["course_id"] = "999"; }, RootBreak::None,
         "ISOLATED_INPUT_UNAVAILABLE"},
        {"captured context without a saved direct review",
         [](auto& root) {
             root.output["automatic_source_reviews"][0]["projection_origin"] = "EXACT_TASK_CAPTURE_CONTEXT_ONLY";
         },
         RootBreak::None, "ISOLATED_INPUT_UNAVAILABLE"},
        {"coverage without a coverage read", [](auto& root) { root.profile.erase("coverage_read"); }, RootBreak::None,
         "COURSE_COVERAGE_UNBOUND"},
        {"coverage document of other records",
         [](auto& root) {
             // The contract is the right one, but the empty course list differs from the records
             // in the engine output.
             root.setRead(QStringLiteral("inputs/course_coverage.json"),
                          Json{{"contract", "isolated-course-coverage-1"}, {"courses", Json::array()}});
         },
         RootBreak::None, "COURSE_COVERAGE_BINDING_CHANGED"},
        {"coverage document of another contract",
         [](auto& root) {
             // The reverse of the case above: the records agree with the engine output and the
             // contract alone is wrong.
             root.setRead(QStringLiteral("inputs/course_coverage.json"),
                          Json{{"contract", "course-coverage-2"}, {"courses", root.output["course_coverage"]}});
         },
         RootBreak::None, "COURSE_COVERAGE_BINDING_CHANGED"},
        {"coverage checked in the future",
         [](auto& root) { root.output["course_coverage"][0]["checked_at"] = "2026-09-14T12:00:01Z"; }, RootBreak::None,
         "COURSE_COVERAGE_UNVERIFIED"},
        {"coverage of a course outside the run",
         [](auto& root) { root.output["course_coverage"][0]["course_id"] = "999"; }, RootBreak::None,
         "COURSE_COVERAGE_UNVERIFIED"},
        {"coverage claiming a check made now",
         [](auto& root) { root.output["course_coverage"][0]["current_state"] = "CHECKED"; }, RootBreak::None,
         "COURSE_COVERAGE_UNVERIFIED"},
        {"source health without source", [](auto& root) { root.output["source_health"][1].erase("source_id"); },
         RootBreak::None, "SOURCE_HEALTH_UNVERIFIED"},
        {"candidate with a due date of null", [](auto& root) { root.output["items"][0]["due_at"] = nullptr; },
         RootBreak::None, "CANDIDATE_AUTHORITY_UNVERIFIED"},
    };
    for (const Case& c : cases) {
        // A new root per case, so no damage carries over to the next one.
        RequirementRootBuilder root;
        c.edit(root);
        root.write(c.damage);
        // Most cases leave this hook null, and calling an empty std::function throws.
        if (c.after)
            c.after(root);
        const Json document = build(root);
        EXPECT_EQ(failureState(document), QString::fromLatin1(c.state)) << c.name;
        // The state alone would not notice engine data left beside it; comparing the whole
        // document does.
        EXPECT_EQ(document, incompleteRequirementDocument(QString::fromLatin1(c.state))) << c.name;
    }
}

TEST(IsolatedRequirementDocument, OneObservationWithoutConnectionPassesTheConnectionCheck)
{
    RequirementRootBuilder root;
    // Course 101 belongs to the run, so the absent connection is the one thing that could be
    // refused at this step.
    addObservationReads(root, {observationRead("101", nullptr)});
    root.write();
    // It gets as far as reading the observation, which these bytes are not.
    EXPECT_EQ(failureState(build(root)), QStringLiteral("ISOLATED_INPUT_UNAVAILABLE"));
}

TEST(IsolatedRequirementDocument, ARepeatedConnectionIsUnboundAfterTheFirstObservationIsRead)
{
    const Json entry = test::readGoldenJson(QStringLiteral("observation_results/entry.json"));
    // The two runs differ just in the repeated entry. The single one gets past the connection
    // check and is refused later, so the differing states show where the repeated one stopped.
    for (const bool repeated : {false, true}) {
        RequirementRootBuilder root;
        root.profile["observation_reads"] = repeated ? Json::array({entry, entry}) : Json::array({entry});
        for (const char* file : {"observations/result.json", "observations/profile.json"}) {
            QFile fixture(test::testDataPath(QStringLiteral("requirements/observation_results/") + QLatin1String(file)));
            ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
            // Copied as raw bytes, since parsing and writing the JSON again could change the
            // digest.
            root.reads[QString::fromLatin1(file)] = fixture.readAll();
        }
        root.write();
        // The observation is fresh at its own time, when the engine's other
        // records are still in the future: the checks after it refuse.
        const QDateTime observed = QDateTime::fromString(QStringLiteral("2025-09-03T12:05:00Z"), Qt::ISODate);
        // Calls the function directly because build() fixes the reference time, and this
        // observation needs its own.
        EXPECT_EQ(failureState(buildIsolatedRequirementDocument(root.root(), observed, true)),
                  repeated ? QStringLiteral("OBSERVATION_COURSE_UNBOUND") : QStringLiteral("ISOLATED_INPUT_UNAVAILABLE"));
    }
}

TEST(IsolatedRequirementDocument, ValidRootGivesTheGoldenDocument)
{
    RequirementRootBuilder root;
    // A key the checks do not ask for, added so that the golden document shows what becomes of it.
    root.output["engine_note"] = "kept as written";
    root.output["validated_relation_display"] = Json{{"groups", Json::array()}};
    root.output["validated_shared_rule_review"] = Json{{"state", "ACCEPTED"}};
    root.write();
    Json document = build(root);
    // The temporary root and its pins vary per run.
    EXPECT_EQ(stringValue(document, "profile_sha256").size(), 64);
    document.erase("profile_sha256");
    document.erase("input_fingerprints");
    test::expectMatchesGolden(document, QStringLiteral("document/expected_document.json"));
}

// A root whose syllabus blocks a saved shared rule review cites: the
// overlays run on the assembled document and lay the validated review and
// its attributes over it; the relation display, enabled without a saved
// input, adds its keep-members gap.
TEST(IsolatedRequirementDocument, TheOverlaysLayTheSavedReviewsOverTheDocument)
{
    test::SharedRuleReviewFixture review;
    const char* observed = "2026-09-14T08:00:00Z";
    RequirementRootBuilder root;
    Json reviews = Json::array();
    // block refers into review.proof, so the new time stays there. This must happen before
    // review.file() is called below, or the saved review would carry the old time.
    for (auto& [id, block] : review.proof["blocks"].items()) {
        block["observed_at"] = "2026-09-14T08:00:00.000Z";
        // The row repeats the block's ids, version and text, so that the review's citations find
        // their counterpart in the document. The time is the same instant as in the block, written
        // without milliseconds.
        reviews.push_back(Json{{"id", "asr-" + id},
                               {"name", "Syllabus"},
                               {"kind", "SYLLABUS"},
                               {"course_id", "101"},
                               {"source_id", block["source_id"]},
                               {"source_version", block["source_version"]},
                               {"evidence_id", block["evidence_id"]},
                               {"location_id", block["location_id"]},
                               {"excerpt", block["text"]},
                               {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                               {"formal_task_permission", false},
                               {"personal_state", "UNKNOWN"},
                               {"observed_at", observed},
                               {"fresh", true}});
    }
    root.output["automatic_source_reviews"] = reviews;
    // Read at 08:00 and judged at 12:00, the source is 4 hours or 14400 seconds old, well inside
    // the threshold of 86400.
    root.output["source_health"] = Json::array({Json{{"source_id", "src-syllabus"},
                                                     {"content_version", "v7"},
                                                     {"last_successful_at", observed},
                                                     {"freshness_threshold_seconds", 86400},
                                                     {"read_status", "SUCCESS_WITH_CONTENT"},
                                                     {"fresh", true}}});
    // Taken from the review's own document, so the item the review speaks of is the one in the
    // engine output.
    Json quiz = review.document["items"][0];
    quiz["candidate_id"] = "item-quiz-3";
    quiz["verification_state"] = "NEEDS_CONFIRMATION";
    quiz["mandatory"] = false;
    // Replaces the builder's candidates; the quiz is the one item left for the overlays to work
    // on.
    root.output["items"] = Json::array({quiz});
    // These bytes serve for both the digest and the file. Serialising a second time with other
    // settings would break the pin.
    const QByteArray saved = QByteArray::fromStdString(review.file().dump(2));
    root.profile["course_action_candidates"] = true;
    root.profile["allow_new_model_calls"] = false;
    root.profile["saved_shared_rule_enabled"] = true;
    root.profile["saved_shared_rule_read"] = "inputs/shared_rule_review.json";
    root.profile["saved_shared_rule_sha256"] = sha256Hex(saved).toStdString();
    root.profile["saved_relation_display_enabled"] = true;
    root.write();
    // Written directly and not through setRead, so the file is bound by saved_shared_rule_sha256
    // and is not one of the builder's reads.
    root.writeFile(QStringLiteral("inputs/shared_rule_review.json"), saved);

    Json document = build(root);
    document.erase("profile_sha256");
    document.erase("input_fingerprints");
    test::expectMatchesGolden(document, QStringLiteral("document/with_saved_reviews.json"));
    // member gives a null pointer for an absent key. The golden check passes by definition while
    // goldens are regenerated, so this line still guards the overlay in that mode.
    EXPECT_TRUE(member(document, "validated_shared_rule_review")) << document.dump(2);

    // The pin covers the saved file's bytes: the same review re-indented, or
    // a pin in upper case, is not the reviewed file.
    const auto sharedRuleRefused = [&] {
        const Json refused = build(root);
        // A refused review does not fail the document: its result is left out and its gap is added
        // at the end.
        EXPECT_EQ(member(refused, "validated_shared_rule_review"), nullptr);
        EXPECT_EQ(refused["gaps"].back(), (Json{{"state", "SHARED_RULE_REVIEW_UNVERIFIED_KEEP_MEMBERS"}}));
    };
    // Indented by 4 instead of 2, which gives the same review in other bytes while the pin still
    // names the old ones.
    root.writeFile(QStringLiteral("inputs/shared_rule_review.json"), QByteArray::fromStdString(review.file().dump(4)));
    sharedRuleRefused();
    root.profile["saved_shared_rule_sha256"] = sha256Hex(saved).toUpper().toStdString();
    // The pin lives in the profile, so the profile must be written again before it takes effect.
    root.write();
    // Puts the pinned bytes back, which leaves the letter case of the pin as the one difference.
    root.writeFile(QStringLiteral("inputs/shared_rule_review.json"), saved);
    sharedRuleRefused();
}

TEST(IsolatedRequirementDocument, CourseCoverageTurnsStaleOnlyAfterSevenDays)
{
    struct Case {
        qint64 ageSeconds;
        const char* state;
    };
    // Seven days are 7 * 86400 = 604800 seconds. At exactly that age the coverage still counts as
    // checked, and one second more makes it stale. Age 0 is the other edge: a check made at the
    // reference time is accepted, while one second later is refused in the table above.
    for (const Case c : {Case{604800, "CHECKED"}, Case{604801, "STALE"}, Case{0, "CHECKED"}}) {
        RequirementRootBuilder root;
        root.output["course_coverage"][0]["checked_at"] =
            RequirementRootBuilder::referenceTime().addSecs(-c.ageSeconds).toString(Qt::ISODate).toStdString();
        root.write();
        const JsonList coverage = dictionaryArrayValue(build(root), "course_coverage");
        // ASSERT, because the next line reads the first element.
        ASSERT_EQ(coverage.size(), 1u) << c.ageSeconds;
        EXPECT_EQ(stringValue(coverage[0], "state"), QString::fromLatin1(c.state)) << c.ageSeconds;
    }
}

TEST(IsolatedRequirementDocument, NoCoverageReadAndNoRecordsGiveAnEmptyList)
{
    RequirementRootBuilder root;
    // Both sides have to go: records without a coverage read are refused as
    // COURSE_COVERAGE_UNBOUND in the table above.
    root.profile.erase("coverage_read");
    root.output.erase("course_coverage");
    root.write();
    // The key is present with an empty list; a missing key would read as null and not be equal.
    EXPECT_EQ(build(root)["course_coverage"], Json::array());
}

TEST(IsolatedRequirementDocument, EngineGapsKeepTextsAndObjectsBeforeTheCandidateGaps)
{
    RequirementRootBuilder root;
    // A text becomes an object with that state and an object is kept with its extra keys, while
    // the empty text, the number and the null are dropped. Five entries therefore leave two gaps.
    root.output["gaps"] = Json::array({"ENGINE_GAP", "", 3, Json{{"state", "OBJECT_GAP"}, {"extra", 1}}, nullptr});
    root.write();
    // The last gap is not from the list written here: it comes from the builder's candidate cand-2
    // and follows the engine's own gaps.
    EXPECT_EQ(gapStates(build(root)),
              (JsonList{Json{{"state", "ENGINE_GAP"}}, Json{{"state", "OBJECT_GAP"}, {"extra", 1}},
                        Json{{"state", "SOURCE_STALE_OR_CHANGED"}, {"candidate_id", "cand-2"}}}));
}

TEST(IsolatedRequirementDocument, ReferenceTimeTextStaysOnlyWhenItNamesTheSameInstant)
{
    struct Case {
        const char* written;
        const char* expected;
    };
    // 14:00 at +02:00 is 12:00 UTC, the reference instant, so that text stays with its offset. A
    // text one second off, or an empty one, is replaced by the reference time written with
    // milliseconds.
    for (const Case c : {Case{"2026-09-14T12:00:00Z", "2026-09-14T12:00:00Z"},
                         Case{"2026-09-14T14:00:00+02:00", "2026-09-14T14:00:00+02:00"},
                         Case{"2026-09-14T12:00:01Z", "2026-09-14T12:00:00.000Z"},
                         Case{"", "2026-09-14T12:00:00.000Z"}}) {
        RequirementRootBuilder root;
        root.output["display_reference_time"] = c.written;
        root.write();
        EXPECT_EQ(stringValue(build(root), "display_reference_time"), QString::fromLatin1(c.expected)) << c.written;
    }
}

TEST(IsolatedRequirementDocument, EnabledOverlaysWithoutTheirValidatorsAddTheirGapsAndNoResults)
{
    RequirementRootBuilder root;
    // The overlays are switched on without naming a saved file or digest, so there is nothing they
    // could validate.
    root.profile["saved_relation_display_enabled"] = true;
    root.profile["saved_source_association_enabled"] = true;
    root.profile["saved_shared_rule_enabled"] = true;
    root.profile["saved_direct_source_review_enabled"] = true;
    // The engine output claims results under the overlays' own keys. They must not reach the
    // document, where they would pass for validated ones.
    for (const char* key : {"validated_source_associations", "validated_semantic_adjudications",
                            "validated_shared_rule_review", "validated_direct_source_review",
                            "validated_additional_direct_source_reviews"})
        root.output[key] = Json{{"engine", "wrote this"}};
    root.write();
    const Json document = build(root);
    // Also asks for validated_relation_display, which the engine output did not set here, so the
    // overlay must not add an empty result either.
    for (const char* key : {"validated_relation_display", "validated_source_associations",
                            "validated_semantic_adjudications", "validated_shared_rule_review",
                            "validated_direct_source_review", "validated_additional_direct_source_reviews"})
        EXPECT_EQ(member(document, key), nullptr) << key;
    const JsonList gaps = gapStates(document);
    QStringList states;
    for (const Json& gap : gaps)
        states << stringValue(gap, "state");
    // Four switches give four gaps although six result keys are checked. The test looks for each
    // state by name, so other gaps and their order do not matter.
    for (const char* state : {"SAVED_RELATION_DISPLAY_UNVERIFIED_KEEP_MEMBERS",
                              "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS",
                              "SHARED_RULE_REVIEW_UNVERIFIED_KEEP_MEMBERS", "DIRECT_SOURCE_REVIEW_UNVERIFIED_KEEP_MEMBERS"})
        EXPECT_TRUE(states.contains(QString::fromLatin1(state))) << state << ": " << states.join(',').toStdString();
}

} // namespace
} // namespace fw
