// A saved provisional source association: the golden saved inputs give the
// golden validated keys; any doubt about the saved review as a whole adds
// the keep-members gap and no validated key; a doubtful edge is held with
// its reason while the others stand.

#include "golden_json.h"
#include "source_association_fixture.h"

#include "core/json_equality.h"
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/member_owned_reference_catalog.h"
#include "requirements/reviews/provisional_source_association.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::SavedAssociationRoot;
using test::SourceAssociationFixture;

const Json kFailureGap{{"state", "PROVISIONAL_SOURCE_ASSOCIATION_UNVERIFIED_KEEP_MEMBERS"}};

struct Outcome {
    Json document;
    RelationshipDateRoles roles;
};

// Takes the document by value because the validator edits it and the date roles in place; the
// test's own copy stays usable for the next call. The seeded caller entry shows afterwards whether
// the roles were kept or replaced.
Outcome validate(const SavedAssociationRoot& root, const Json& profile, Json document)
{
    RelationshipDateRoles roles{{QStringLiteral("caller"), QStringLiteral("kept")}};
    validateProvisionalSourceAssociation(root.root(), profile, document, roles);
    return {document, roles};
}

Outcome validateFixture(const SourceAssociationFixture& fixture)
{
    SavedAssociationRoot root;
    // root.profile(fixture) is what hands the saved inputs to the root, so it has to happen before
    // validate reads them. A new root for each call keeps the files of one run out of another.
    return validate(root, root.profile(fixture), fixture.document());
}

// Copies just the keys that are present, so an empty object means that none of the four results
// was written, and a key holding an empty value still shows up.
Json validatedKeys(const Json& document)
{
    Json keys = Json::object();
    for (const char* key : {"validated_source_associations", "validated_source_action_occurrences",
                            "validated_semantic_adjudications", "validated_action_occurrence_display"}) {
        if (const Json* value = member(document, key))
            keys[key] = *value;
    }
    return keys;
}

// A refusal has three parts: no validated key remains, the gaps list holds exactly the failure
// gap, and the caller's date role survives. The exact list comparison relies on the fixture's
// document starting without gaps, as the passing tests confirm with an empty array.
void expectRefused(const Outcome& outcome, const std::string& label)
{
    EXPECT_EQ(validatedKeys(outcome.document), Json::object()) << label;
    EXPECT_EQ(outcome.document["gaps"], Json::array({kFailureGap})) << label;
    EXPECT_EQ(outcome.roles.count(QStringLiteral("caller")), 1u) << label;
}

// The reviewed saved inputs are kept as files: their pins were taken from
// these very values, so a change in how any pin is computed shows here.
TEST(ProvisionalSourceAssociation, GoldenSavedInputsGiveTheGoldenValidatedKeys)
{
    const SourceAssociationFixture fixture;
    test::expectMatchesGolden(fixture.envelope, QStringLiteral("source_association/envelope.json"));
    test::expectMatchesGolden(fixture.payload, QStringLiteral("source_association/payload.json"));
    test::expectMatchesGolden(fixture.proof, QStringLiteral("source_association/proof.json"));
    test::expectMatchesGolden(fixture.envelope["reference_selection"],
                              QStringLiteral("source_association/selection_record.json"));
    test::expectMatchesGolden(Json(fixture.adjudications), QStringLiteral("source_association/adjudications.json"));
    test::expectMatchesGolden(fixture.provenance, QStringLiteral("source_association/provenance.json"));
    // The whole saved file and the document it is validated against, as the
    // fuzz targets read them.
    test::expectMatchesGolden(fixture.savedFile(), QStringLiteral("source_association/saved_association.json"));
    test::expectMatchesGolden(fixture.document(), QStringLiteral("source_association/document.json"));

    const Outcome outcome = validateFixture(fixture);
    test::expectMatchesGolden(validatedKeys(outcome.document),
                              QStringLiteral("source_association/expected_validated_keys.json"));
    EXPECT_EQ(outcome.document["gaps"], Json::array());
    const Json& results = outcome.document["validated_semantic_adjudications"];
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE") << results[0].dump(2);
    EXPECT_EQ(outcome.document["validated_source_action_occurrences"][0]["state"],
              "VALIDATED_SOURCE_COMMAND_OCCURRENCE_PAIR");
}

TEST(ProvisionalSourceAssociation, DateRoleKeysAreTheAdjudicationsProposalDigests)
{
    const Outcome outcome = validateFixture(SourceAssociationFixture());
    const Json adjudications = test::readGoldenJson(QStringLiteral("source_association/adjudications.json"));
    // One entry remains after a successful run, so the seeded caller role is gone: validated roles
    // replace the caller's map instead of being added to it.
    ASSERT_EQ(outcome.roles.size(), 1u);
    EXPECT_EQ(outcome.roles.begin()->first, QString::fromStdString(adjudications[0]["proposal_sha256"]));
    EXPECT_EQ(outcome.roles.begin()->second, QStringLiteral("SOURCE_DUE_DATE"));
}

TEST(ProvisionalSourceAssociation, RebuiltCatalogMatchesTheSavedCatalogPin)
{
    const Json payload = test::readGoldenJson(QStringLiteral("source_association/payload.json"));
    const Json proof = test::readGoldenJson(QStringLiteral("source_association/proof.json"));
    const Json selection = test::readGoldenJson(QStringLiteral("source_association/selection_record.json"));
    const std::optional<Json> catalog = memberOwnedReferenceCatalog(payload, proof);
    ASSERT_TRUE(catalog.has_value());
    // The catalog is rebuilt from payload and proof alone, and its canonical digest must equal the
    // one saved in the selection record. A change in the order or content of the references would
    // therefore appear here.
    EXPECT_EQ(canonicalJSONSHA256(*catalog), QString::fromStdString(selection["catalog_sha256"]));
    EXPECT_EQ((*catalog)["references"].size(), 8u);
}

// The pin covers the file's bytes, not its JSON value.
TEST(ProvisionalSourceAssociation, OneChangedWhitespaceByteOrAnUpperCasePinRefuses)
{
    const SourceAssociationFixture fixture;
    SavedAssociationRoot root;
    const Json profile = root.profile(fixture);
    ASSERT_EQ(validate(root, profile, fixture.document()).document["gaps"], Json::array());

    const QByteArray bytes = QByteArray::fromStdString(fixture.savedFile().dump(2));
    // The profile keeps its old pin, and the added line feed leaves the JSON value the same while
    // the digest changes.
    root.write(QStringLiteral("inputs/source_association.json"), bytes + "\n");
    expectRefused(validate(root, profile, fixture.document()), "trailing line feed");

    root.write(QStringLiteral("inputs/source_association.json"), bytes);
    Json upper = profile;
    // The pin is the digest of exactly the bytes just written back, so letter case is the sole
    // difference from a matching pin.
    upper["saved_source_association_sha256"] = sha256Hex(bytes).toUpper().toStdString();
    expectRefused(validate(root, upper, fixture.document()), "upper-case pin");
}

TEST(ProvisionalSourceAssociation, DisabledRemovesOldResultsAndAddsNoGap)
{
    const SourceAssociationFixture fixture;
    SavedAssociationRoot root;
    Json document = fixture.document();
    // A result already in the document before the call. It must go even when validation is
    // switched off, or readers would take it for a validated one.
    document["validated_source_associations"] = Json{{"engine", "wrote this"}};
    Json profile = root.profile(fixture);
    profile["saved_source_association_enabled"] = false;
    const Outcome outcome = validate(root, profile, document);
    EXPECT_EQ(validatedKeys(outcome.document), Json::object());
    EXPECT_EQ(outcome.document["gaps"], Json::array());
}

// Each row breaks one admission step while every earlier step holds, in the
// order the steps run.
TEST(ProvisionalSourceAssociation, AdmissionRefusalsInStepOrder)
{
    // fixture changes the saved inputs before anything is written, while inputs changes the
    // profile, the document or files on disk afterwards. A row that uses just one of them passes
    // none or same for the other.
    struct Case {
        const char* name;
        std::function<void(SourceAssociationFixture&)> fixture;
        std::function<void(Json& profile, Json& document, SavedAssociationRoot& root)> inputs;
    };
    const auto none = [](SourceAssociationFixture&) {};
    const auto same = [](Json&, Json&, SavedAssociationRoot&) {};
    const std::vector<Case> cases{
        {"isolated as a text", none, [](Json& p, Json&, SavedAssociationRoot&) { p["isolated"] = "true"; }},
        {"allow_new_model_calls absent", none, [](Json& p, Json&, SavedAssociationRoot&) { p.erase("allow_new_model_calls"); }},
        {"course actions off", none, [](Json& p, Json&, SavedAssociationRoot&) { p["course_action_candidates"] = false; }},
        {"document formal permission", none, [](Json&, Json& d, SavedAssociationRoot&) { d["formal_task_permission"] = true; }},
        {"path outside inputs", none,
         [](Json& p, Json&, SavedAssociationRoot& r) {
             // The file really exists at the new path with the fixture's own saved content, so the
             // row is refused for the place and not for a missing file.
             r.write(QStringLiteral("data/source_association.json"),
                     QByteArray::fromStdString(SourceAssociationFixture().savedFile().dump(2)));
             p["saved_source_association_read"] = "data/source_association.json";
         }},
        {"dot-dot component", none,
         [](Json& p, Json&, SavedAssociationRoot&) { p["saved_source_association_read"] = "inputs/../inputs/source_association.json"; }},
        {"file is a list", none,
         [](Json& p, Json&, SavedAssociationRoot& r) {
             // The pin is renewed to fit the new bytes, so the digest check passes and the list in
             // place of an object is what gets refused.
             const QByteArray bytes("[]");
             r.write(QStringLiteral("inputs/source_association.json"), bytes);
             p["saved_source_association_sha256"] = sha256Hex(bytes).toStdString();
         }},
        {"proposal list order differs", none,
         [](Json&, Json& d, SavedAssociationRoot&) {
             // Swapped in the document alone. The saved file keeps its order, so this shows that
             // the two copies are compared with list order included.
             Json& candidates = d["provisional_source_associations"]["payload"]["candidates"];
             std::swap(candidates[0], candidates[1]);
         }},
        {"envelope contract", [](SourceAssociationFixture& f) { f.envelope["contract"] = "auditable-source-association-2"; }, same},
        {"proposal contract", none,
         [](Json&, Json& d, SavedAssociationRoot&) { d["provisional_source_associations"]["contract"] = "other"; }},
        {"envelope without grouping_permission", [](SourceAssociationFixture& f) { f.envelope.erase("grouping_permission"); }, same},
        {"proposal grants grouping", none,
         [](Json&, Json& d, SavedAssociationRoot&) { d["provisional_source_associations"]["grouping_permission"] = true; }},
        {"reclassified as passed", [](SourceAssociationFixture& f) { f.envelope["original_reclassified_as_passed"] = true; }, same},
        {"fingerprints only in the document", none,
         [](Json&, Json& d, SavedAssociationRoot&) { d["input_fingerprints"] = Json{{"a", "b"}}; }},
        {"upper-case response pin",
         [](SourceAssociationFixture& f) {
             f.envelope["original_response_sha256"] =
                 QString::fromStdString(f.envelope["original_response_sha256"]).toUpper().toStdString();
         },
         same},
        {"two facts",
         [](SourceAssociationFixture& f) {
             // The text and its pin are renewed together, which leaves the second fact as the only
             // thing wrong with the response.
             Json response = f.response;
             response["facts"].push_back(response["facts"][0]);
             const std::string text = response.dump();
             f.envelope["original_response_utf8"] = text;
             f.envelope["original_response_sha256"] = test::stdPin(text);
         },
         same},
        {"selection without wire version", [](SourceAssociationFixture& f) { f.envelope.erase("wire_version"); }, same},
        {"two candidates for one item",
         [](SourceAssociationFixture& f) {
             // Both candidates now claim quiz-a. The wire version and the reference selection are
             // removed together, because the row above shows that a selection without its version
             // is refused by itself.
             f.payload["candidates"][1]["original_id"] = "quiz-a";
             f.envelope.erase("wire_version");
             f.envelope.erase("reference_selection");
         },
         same},
        {"item without id", none, [](Json&, Json& d, SavedAssociationRoot&) { d["items"][1].erase("id"); }},
        {"edges differ from the derived edges", none,
         [](Json&, Json& d, SavedAssociationRoot&) { d["provisional_source_associations"]["edges"] = Json::array(); }},
        {"held differs from the derived rejected", none,
         [](Json&, Json& d, SavedAssociationRoot&) { d["provisional_source_associations"]["held"] = Json::array({Json{{"x", 1}}}); }},
    };
    for (const Case& c : cases) {
        SourceAssociationFixture fixture;
        c.fixture(fixture);
        // Changes made to the built envelope and payload reach both copies.
        fixture.proposal["envelope"] = fixture.envelope;
        fixture.proposal["payload"] = fixture.payload;
        SavedAssociationRoot root;
        // The profile is taken after the fixture is complete and before c.inputs runs, so rows
        // that change the document leave the saved file behind and the two disagree.
        Json profile = root.profile(fixture);
        Json document = fixture.document();
        c.inputs(profile, document, root);
        expectRefused(validate(root, profile, document), c.name);
    }
}

// A proof part that owns nothing: no label and no references.
Json emptyDimension()
{
    return Json{{"label", ""}, {"refs", Json::array()}};
}

// Re-derives the engine's edges after a test changed them in the built
// envelope: the saved file and the document's copy agree again.
void syncProposal(SourceAssociationFixture& fixture)
{
    fixture.proposal["envelope"] = fixture.envelope;
    Json edges = Json::array();
    // Possible duplicates stay out of the edges; the test that has them puts them into the
    // proposal's unresolved list itself. The order of the remaining relationships is kept, since
    // JSON arrays compare position by position.
    for (const Json& edge : fixture.envelope["derived_validation"]["relationships"]) {
        if (edge["relation"] != "POSSIBLE_DUPLICATE")
            edges.push_back(edge);
    }
    fixture.proposal["edges"] = edges;
}

TEST(ProvisionalSourceAssociation, EdgeHeldReasons)
{
    // An endpoint refusal carries just its reason, while a proof refusal also names the two item
    // ids. The held lists are compared whole, so this difference matters.
    const Json endpoints{{"reason", "SOURCE_EDGE_ENDPOINTS_UNVERIFIED"}};
    const Json notRebound{{"left_id", "quiz-a"}, {"right_id", "quiz-b"}, {"reason", "SOURCE_EDGE_PROOF_NOT_REBOUND"}};
    // beforeBuild changes what the fixture derives its envelope from, while afterBuild changes the
    // derived result that build() has already written.
    struct Case {
        const char* name;
        std::function<void(SourceAssociationFixture&)> beforeBuild;
        std::function<void(SourceAssociationFixture&)> afterBuild;
        Json held;
    };
    const auto none = [](SourceAssociationFixture&) {};
    // change is taken and captured by value because the returned function runs later, after the
    // argument is gone. It syncs the proposal after the edit, so the saved file and the document
    // agree and the edge reaches the proof check.
    const auto onDerivedEdge = [](std::function<void(Json&)> change) {
        return [change](SourceAssociationFixture& f) {
            change(f.envelope["derived_validation"]["relationships"][0]);
            syncProposal(f);
        };
    };
    // The fixture starts with one relationship, between quiz-a and quiz-b. Stating it twice holds
    // both copies, which is why that row lists endpoints two times and leaves no edge: neither
    // copy is preferred.
    const std::vector<Case> cases{
        {"accepted", none, none, Json::array()},
        {"the model said it twice",
         [](SourceAssociationFixture& f) { f.relationships.push_back(f.relationships[0]); }, none,
         Json::array({endpoints, endpoints})},
        {"left equals right", [](SourceAssociationFixture& f) { f.relationships[0]["right"] = "c1"; }, none,
         Json::array({endpoints})},
        {"items of two courses", [](SourceAssociationFixture& f) { f.items[1]["course_id"] = "202"; }, none,
         Json::array({endpoints})},
        {"time labels differ",
         [](SourceAssociationFixture& f) { f.relationships[0]["right_proof"]["time"]["label"] = "March 5"; }, none,
         Json::array({notRebound})},
        {"edge rewrites the summary", none, onDerivedEdge([](Json& e) { e["summary"] = "other"; }), Json::array({notRebound})},
        {"edge date role differs", none, onDerivedEdge([](Json& e) { e["date_role"] = "UNKNOWN"; }), Json::array({notRebound})},
        {"edge state", none, onDerivedEdge([](Json& e) { e["state"] = "ACCEPTED"; }), Json::array({notRebound})},
        {"no grouping_or_removal_applied", none, onDerivedEdge([](Json& e) { e.erase("grouping_or_removal_applied"); }),
         Json::array({notRebound})},
        {"no field_recovery_permission", none, onDerivedEdge([](Json& e) { e.erase("field_recovery_permission"); }),
         Json::array({notRebound})},
        {"targets in another order",
         [](SourceAssociationFixture& f) {
             // Both sides still name A and B. The items and the payload candidates are changed
             // alike so that they agree with each other, and the order of the targets is what
             // holds the edge.
             f.items[0]["targets"] = Json::array({"A", "B"});
             f.items[1]["targets"] = Json::array({"B", "A"});
             f.payload["candidates"][0]["targets"] = Json::array({"A", "B"});
             f.payload["candidates"][1]["targets"] = Json::array({"B", "A"});
         },
         none, Json::array({notRebound})},
        {"source read failed", [](SourceAssociationFixture& f) { f.sourceHealth[0]["read_status"] = "FAILED"; }, none,
         Json::array({notRebound})},
        {"complementary, time owned by one side",
         [](SourceAssociationFixture& f) {
             // In the complementary kind one side lacks the time. With the right time emptied the
             // edge is accepted; the next row leaves both times in place and the edge is held.
             f.relationships[0]["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION";
             f.relationships[0]["right_proof"]["time"] = emptyDimension();
             f.payload["complementary_action_evidence"] = true;
         },
         none, Json::array()},
        {"complementary, time owned by both sides",
         [](SourceAssociationFixture& f) {
             f.relationships[0]["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION";
             f.payload["complementary_action_evidence"] = true;
         },
         none, Json::array({notRebound})},
    };
    for (const Case& c : cases) {
        // The order is fixed: build() turns the changed relationships into the envelope, and
        // afterBuild then edits what it produced.
        SourceAssociationFixture fixture;
        c.beforeBuild(fixture);
        fixture.build();
        c.afterBuild(fixture);
        const Outcome outcome = validateFixture(fixture);
        // Stops before the next line, because a const document can't be subscripted with a key it
        // does not have.
        ASSERT_TRUE(member(outcome.document, "validated_source_associations")) << c.name << outcome.document["gaps"].dump();
        const Json& result = outcome.document["validated_source_associations"];
        EXPECT_EQ(result["held"], c.held) << c.name;
        // With an empty held list exactly one edge passes, and with anything held none does. A
        // held edge adds no gap, unlike a refusal of the whole review.
        EXPECT_EQ(result["edges"].size(), c.held.empty() ? 1u : 0u) << c.name;
        EXPECT_EQ(outcome.document["gaps"], Json::array()) << c.name;
    }
}

// A same-object edge whose match has no date role, is a GENERAL_OBJECT and
// carries empty action and time on both sides passes only as UNKNOWN.
TEST(ProvisionalSourceAssociation, GeneralObjectEdgeNeedsTheUnknownDateRole)
{
    for (const char* role : {"UNKNOWN", ""}) {
        SourceAssociationFixture fixture;
        Json& relationship = fixture.relationships[0];
        relationship["relation"] = "SOURCE_OBJECT_ASPECT";
        relationship["occurrence_kind"] = "GENERAL_OBJECT";
        relationship.erase("date_role");
        for (const char* side : {"left_proof", "right_proof"}) {
            relationship[side]["action"] = emptyDimension();
            relationship[side]["time"] = emptyDimension();
        }
        fixture.build();
        // Set after build(), which fills the derived relationships, and followed by syncProposal
        // so that the document carries the same role. UNKNOWN gives one edge and none held; the
        // empty text gives no edge and one held.
        fixture.envelope["derived_validation"]["relationships"][0]["date_role"] = role;
        syncProposal(fixture);
        const Json result = validateFixture(fixture).document["validated_source_associations"];
        EXPECT_EQ(result["edges"].size(), std::string(role).empty() ? 0u : 1u) << role << result.dump(2);
        EXPECT_EQ(result["held"].size(), std::string(role).empty() ? 1u : 0u) << role;
    }
}

// A failed adjudication read is refused late: the association results stay,
// the gap is added and the caller's date roles are kept.
TEST(ProvisionalSourceAssociation, AdjudicationInputFailuresKeepTheAssociationResults)
{
    const SourceAssociationFixture fixture;
    SavedAssociationRoot root;
    Json profile = root.profile(fixture);

    // Switching adjudication off is no failure: no adjudication key, no gap, and the caller's
    // roles stay because nothing replaces them.
    profile["saved_source_adjudication_enabled"] = false;
    Outcome outcome = validate(root, profile, fixture.document());
    EXPECT_EQ(member(outcome.document, "validated_semantic_adjudications"), nullptr);
    EXPECT_EQ(outcome.roles.count(QStringLiteral("caller")), 1u);
    EXPECT_EQ(outcome.document["gaps"], Json::array());

    profile["saved_source_adjudication_enabled"] = true;
    profile["saved_source_adjudication_sha256"] = std::string(64, '0');
    outcome = validate(root, profile, fixture.document());
    // These two keys come from the association step and are kept, which separates this late
    // refusal from those in expectRefused, where no validated key remains.
    EXPECT_TRUE(member(outcome.document, "validated_source_associations"));
    EXPECT_TRUE(member(outcome.document, "validated_source_action_occurrences"));
    EXPECT_EQ(member(outcome.document, "validated_semantic_adjudications"), nullptr);
    EXPECT_EQ(outcome.document["gaps"], Json::array({kFailureGap}));
    EXPECT_EQ(outcome.roles.count(QStringLiteral("caller")), 1u);

    // The provenance must be an object, the adjudications a list of objects.
    const QByteArray list("[1]");
    // The pin is renewed below to fit this file, so the digest passes and the number inside the
    // list is what causes the gap.
    root.write(QStringLiteral("inputs/source_adjudications.json"), list);
    profile["saved_source_adjudication_sha256"] = sha256Hex(list).toStdString();
    outcome = validate(root, profile, fixture.document());
    EXPECT_EQ(outcome.document["gaps"], Json::array({kFailureGap}));
}

TEST(ProvisionalSourceAssociation, AGapsValueOfAnotherTypeBecomesTheFailureGapAlone)
{
    const SourceAssociationFixture fixture;
    SavedAssociationRoot root;
    Json profile = root.profile(fixture);
    // A profile that is not isolated forces a refusal, which has to write a gap into a document
    // whose gaps is a text. The text is dropped, as there is no list to append to.
    profile["isolated"] = false;
    Json document = fixture.document();
    document["gaps"] = "engine text";
    EXPECT_EQ(validate(root, profile, document).document["gaps"], Json::array({kFailureGap}));
}

// A possible duplicate proven on both sides becomes an unresolved identity
// record; a review flag stays only while every quote is located in a freshly
// reviewed block.
TEST(ProvisionalSourceAssociation, UnresolvedPairsAndReviewFlagsMustBeLocated)
{
    SourceAssociationFixture fixture;
    // Copied before anything is appended to relationships. The duplicate differs from the first
    // relationship in its relation and kind, and in having an empty action and time on both sides.
    Json duplicate = fixture.relationships[0];
    duplicate["relation"] = "POSSIBLE_DUPLICATE";
    duplicate["occurrence_kind"] = "LISTED_INSTANCE";
    for (const char* side : {"left_proof", "right_proof"}) {
        duplicate[side]["action"] = emptyDimension();
        duplicate[side]["time"] = emptyDimension();
    }
    Json unproven = duplicate;
    // The left object label no longer fits, so this second duplicate proves nothing and must be
    // missing from the unresolved list expected below.
    unproven["left_proof"]["object"]["label"] = "Quiz 9";
    fixture.relationships.push_back(duplicate);
    fixture.relationships.push_back(unproven);
    fixture.build();
    // The quote Quiz 3 is located in block b2 with this spelling. The copy with a small q and the
    // one with no evidence at all must both be dropped.
    const Json located{{"flag", "LATE_POLICY"}, {"evidence", Json::array({Json{{"block", "b2"}, {"quote", "Quiz 3"}}})}};
    Json otherCase = located;
    otherCase["evidence"][0]["quote"] = "quiz 3";
    Json noEvidence = located;
    noEvidence["evidence"] = Json::array();
    const Json flags = Json::array({located, otherCase, noEvidence});
    // Set after build() and in both the envelope and the proposal, since syncProposal copies the
    // envelope and the edges but not the flags or the unresolved list.
    fixture.envelope["derived_validation"]["validated_review_flags"] = flags;
    syncProposal(fixture);
    fixture.proposal["review_flags"] = flags;
    Json derivedDuplicates = Json::array();
    // Collects the derived duplicates that syncProposal left out of the edges, so that the
    // proposal's unresolved list mirrors the saved envelope.
    for (const Json& edge : fixture.envelope["derived_validation"]["relationships"]) {
        if (edge["relation"] == "POSSIBLE_DUPLICATE")
            derivedDuplicates.push_back(edge);
    }
    fixture.proposal["unresolved"] = derivedDuplicates;

    const Json result = validateFixture(fixture).document["validated_source_associations"];
    // Two duplicates went in and one record comes out. It names the ids and states both
    // permissions as false, so an unresolved pair can't be read as leave to create a task or fill
    // fields.
    EXPECT_EQ(result["unresolved"], Json::array({Json{{"state", "UNRESOLVED_IDENTITY"},
                                                      {"names", Json::array({"Quiz 3", "Quiz 3"})},
                                                      {"left_id", "quiz-a"},
                                                      {"right_id", "quiz-b"},
                                                      {"formal_task_permission", false},
                                                      {"field_recovery_permission", false}}}))
        << result.dump(2);
    EXPECT_EQ(result["review_flags"], Json::array({located}));
    // Possible duplicates of other kinds are neither edges nor held.
    EXPECT_EQ(result["edges"].size(), 1u);
    EXPECT_EQ(result["held"], Json::array());
}

} // namespace
} // namespace fw
