// Typed action adjudications and their per-relation context reviews: the
// golden adjudication is accepted; each row breaks one check, with every
// earlier check still holding, and the pair is held with that check's one
// reason.

#include "source_association_fixture.h"

#include "requirements/reviews/per_relation_context_review.h"
#include "requirements/reviews/typed_action_adjudication.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using test::SourceAssociationFixture;

// The accepted record the association validator makes of the fixture's edge.
Json acceptedRecord(const SourceAssociationFixture& fixture)
{
    // Reads the relationship and items as they are at the call, so call it after build(). Item 0
    // is the left endpoint and item 1 the right, an order the rows below rely on when they change
    // one member by index.
    const Json& relationship = fixture.relationships.front();
    return Json{{"relation", relationship["relation"]},
                {"occurrence_kind", relationship["occurrence_kind"]},
                {"left_id", fixture.items[0]["id"]},
                {"right_id", fixture.items[1]["id"]},
                {"members", Json::array({fixture.items[0], fixture.items[1]})},
                {"proof_dimensions", {{"left", relationship["left_proof"]}, {"right", relationship["right_proof"]}}},
                {"state", "NEEDS_SEMANTIC_REVIEW"}};
}

Json adjudicate(const SourceAssociationFixture& fixture, const Json& adjudication, const JsonList& accepted)
{
    // Relationships, envelope, proof blocks and provenance come straight from the fixture, so a
    // change made to them after build() reaches the validator as well.
    Json document = fixture.document();
    return validateTypedActionAdjudication(adjudication, accepted, fixture.relationships, fixture.envelope,
                                           fixture.proof["blocks"], document, fixture.provenance);
}

// The same course action, with a model response that needed no context.
SourceAssociationFixture completeResponseFixture()
{
    // A new fixture is usable as constructed, as the golden test shows, but build() has to run
    // again once its parts are changed. With an empty request list no context review is needed.
    SourceAssociationFixture fixture;
    fixture.responseExtras["missing_context_requests"] = Json::array();
    fixture.build();
    return fixture;
}

TEST(TypedActionAdjudication, TheGoldenAdjudicationIsAccepted)
{
    // Covers both ways to acceptance: the default response asks for context and relies on the
    // review in the provenance, while the complete response needs none.
    for (const SourceAssociationFixture& fixture : {SourceAssociationFixture(), completeResponseFixture()}) {
        const Json result = adjudicate(fixture, fixture.adjudications[0], {acceptedRecord(fixture)});
        EXPECT_EQ(result["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE") << result.dump(2);
        EXPECT_EQ(result["pair_display_permission"], true);
        EXPECT_EQ(result["reasons"], Json::array());
        EXPECT_EQ(result["adjudication"], fixture.adjudications[0]);
        EXPECT_EQ(result["provenance_mode"], "EVALUATION_FIXTURE");
        // This record comes only with a supported POSSIBLE_DUPLICATE, which has its own test
        // below.
        EXPECT_FALSE(result.contains("derived_consumption"));
        EXPECT_EQ(result["formal_task_permission"], false);
    }
}

// The two hooks differ in reach. What build() derives follows a change made in parts, whereas a
// change made in built leaves hashes already taken as they were, which is how a row creates a
// mismatch.
struct Row {
    const char* reason;
    // Changes the fixture's parts before it is built.
    std::function<void(SourceAssociationFixture&)> parts;
    // Changes the built adjudication, accepted records or provenance.
    std::function<void(SourceAssociationFixture&, Json& adjudication, JsonList& accepted)> built;
};

// completeResponse decides whether the context review takes part: with true, rows aimed at later
// checks cannot be held by it.
void runRows(const std::vector<Row>& rows, bool completeResponse)
{
    for (const Row& row : rows) {
        SourceAssociationFixture fixture;
        if (completeResponse)
            fixture.responseExtras["missing_context_requests"] = Json::array();
        row.parts(fixture);
        fixture.build();
        Json adjudication = fixture.adjudications[0];
        JsonList accepted{acceptedRecord(fixture)};
        // The adjudication and accepted list are copies made after build(), so a row can break one
        // side while the fixture's own side stays as it was.
        row.built(fixture, adjudication, accepted);
        const Json result = adjudicate(fixture, adjudication, accepted);
        EXPECT_EQ(result["state"], "HELD_KEEP_SEPARATE") << row.reason;
        // The whole array is compared, so a row that trips a second check fails here even if the
        // expected reason is present.
        EXPECT_EQ(result["reasons"], Json::array({row.reason})) << row.reason << "\n" << result.dump(2);
        EXPECT_EQ(result["pair_display_permission"], false) << row.reason;
        EXPECT_FALSE(result.contains("adjudication")) << row.reason;
    }
}

// Call this after the last change to the provenance. With the old hash the pair would be held as
// REVIEWER_PROVENANCE_UNBOUND whatever the row meant to test, and a later check such as
// REFERENCE_SELECTION_VERIFIER_INPUT_UNBOUND would not be reached.
void repinProvenance(SourceAssociationFixture& fixture, Json& adjudication)
{
    adjudication["provenance_sha256"] = sortedJSONSHA256(fixture.provenance).toStdString();
}

// runRows calls both hooks without testing them, and calling an empty std::function throws, so a
// row with nothing to change passes this instead.
const auto noParts = [](SourceAssociationFixture&) {};

// The rows stand in the order of the checks. Types count as well as values: canonical_permission
// as the text "false" is refused. A reviewer name of spaces, tabs and line breaks counts as no
// name.
TEST(TypedActionAdjudication, OneRowPerCheckBeforeTheContextReview)
{
    using F = SourceAssociationFixture;
    // Uses the default response, which still asks for context. Otherwise the last row could not be
    // held for its erased review, because a complete response passes without one.
    runRows(
        {
            {"ADJUDICATION_SCHEMA", noParts, [](F&, Json& a, JsonList&) { a["note"] = "a 19th key"; }},
            {"ADJUDICATION_SCHEMA", noParts, [](F&, Json& a, JsonList&) { a.erase("verdict"); }},
            {"ADJUDICATION_SCHEMA", noParts, [](F&, Json& a, JsonList&) { a["contract"] = "typed-action-semantic-adjudication-2"; }},
            {"ADJUDICATION_AUTHORITY", noParts, [](F&, Json& a, JsonList&) { a["canonical_permission"] = "false"; }},
            {"ADJUDICATION_AUTHORITY", noParts, [](F&, Json& a, JsonList&) { a["semantic_authority"] = "PROOF"; }},
            {"ORIGINAL_PROPOSAL_INPUT_CHANGED", noParts,
             [](F&, Json& a, JsonList&) { a["original_response_sha256"] = std::string(64, 'a'); }},
            {"ORIGINAL_PROPOSAL_INPUT_CHANGED", noParts,
             [](F&, Json& a, JsonList&) { a["source_input_sha256"] = std::string(64, 'a'); }},
            {"REVIEWER_PROVENANCE_UNBOUND", noParts, [](F&, Json& a, JsonList&) { a["reviewer"]["name"] = " \n\t"; }},
            {"REVIEWER_PROVENANCE_UNBOUND", noParts, [](F&, Json& a, JsonList&) { a["provenance_sha256"] = std::string(64, 'a'); }},
            {"REVIEWER_PROVENANCE_UNBOUND", noParts,
             [](F& f, Json& a, JsonList&) {
                 // The hash is made to match again, so the changed name alone holds the pair.
                 f.provenance["reviewer"]["name"] = "verifier-2";
                 repinProvenance(f, a);
             }},
            {"REVIEWER_PROVENANCE_UNBOUND", noParts,
             [](F& f, Json& a, JsonList&) {
                 // The golden result shows EVALUATION_FIXTURE as the accepted mode; MANUAL is
                 // refused here even though the hash fits.
                 f.provenance["mode"] = "MANUAL";
                 repinProvenance(f, a);
             }},
            {"REVIEWER_PROVENANCE_UNBOUND", noParts,
             [](F& f, Json& a, JsonList&) {
                 f.provenance["reference"] = "";
                 repinProvenance(f, a);
             }},
            {"REFERENCE_SELECTION_VERIFIER_INPUT_UNBOUND", noParts,
             [](F& f, Json& a, JsonList&) {
                 // With the reviewer details intact and the hash renewed, a wrong response hash
                 // gets a reason of its own.
                 f.provenance["proposal_first_response_sha256"] = std::string(64, 'b');
                 repinProvenance(f, a);
             }},
            {"INDEPENDENT_RELATION_CONTEXT_REVIEW_REQUIRED", noParts,
             [](F& f, Json& a, JsonList&) {
                 f.provenance.erase("relation_context_review");
                 repinProvenance(f, a);
             }},
        },
        false);
}

// Rows here start from a complete response, so the context review is out of the way. The first
// ones break the link between adjudication, proposal and accepted record; the later ones leave
// that link whole and change the members, source versions, periods or verdict.
TEST(TypedActionAdjudication, OneRowPerCheckAfterTheContextReview)
{
    using F = SourceAssociationFixture;
    // Relation is set on the relationship and on the adjudication base together. If only one
    // changed, the pair would be held earlier, as the row that changes occurrence_kind in the
    // adjudication alone shows.
    const auto relationshipRelation = [](const char* relation, const char* dateRole) {
        // Copies the pointers, not the text, so the arguments must outlive the lambda; the rows
        // pass string literals, which last for the whole program.
        return [=](F& f) {
            f.relationships[0]["relation"] = relation;
            f.relationships[0]["date_role"] = dateRole;
            f.adjudicationBase["relation"] = relation;
        };
    };
    const auto asPossibleDuplicate = [](F&, Json&, JsonList& accepted) { accepted[0]["relation"] = "POSSIBLE_DUPLICATE"; };
    // Changes one side of the accepted record, 0 for left and 1 for right. The rows use both,
    // since trouble on either side must hold the pair.
    const auto member = [](std::size_t index, std::function<void(Json&)> change) {
        return [=](F&, Json&, JsonList& accepted) { change(accepted[0]["members"][index]); };
    };
    // Some rows show less obvious rules. Pushing the same relationship twice makes its hash
    // ambiguous, so it binds neither. A pending flag of 1 counts like true. A source version too
    // many is refused just as a wrong one is. A third member brings back the two-candidates reason
    // although candidate_ids is untouched. The verdict 5 is no text, so nothing follows the prefix
    // in SEMANTIC_VERDICT_.
    runRows(
        {
            {"EXACT_TWO_CURRENT_CANDIDATES_REQUIRED", noParts,
             [](F&, Json& a, JsonList&) { a["candidate_ids"] = Json::array({"quiz-a", "quiz-a"}); }},
            {"EXACT_TWO_CURRENT_CANDIDATES_REQUIRED", noParts,
             [](F&, Json& a, JsonList&) { a["candidate_ids"] = Json::array({"quiz-a", "quiz-z"}); }},
            {"ORIGINAL_RELATION_HASH_UNBOUND", noParts, [](F&, Json& a, JsonList&) { a["proposal_sha256"] = std::string(64, 'c'); }},
            {"ORIGINAL_RELATION_HASH_UNBOUND", [](F& f) { f.relationships.push_back(f.relationships[0]); },
             [](F&, Json&, JsonList&) {}},
            {"RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED", noParts, [](F&, Json&, JsonList& accepted) { accepted.clear(); }},
            {"RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED", noParts,
             [](F&, Json& a, JsonList&) { a["owned_refs"]["left"]["time"]["label"] = "March 5"; }},
            // A proof side that is no object is never owned.
            {"RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED", [](F& f) { f.relationships[0]["left_proof"] = "none"; },
             [](F&, Json&, JsonList&) {}},
            {"RELATION_ENDPOINT_OR_OWNED_REFS_CHANGED", noParts,
             [](F&, Json& a, JsonList&) { a["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION"; }},
            {"LIST_OR_OBJECT_NOT_SUBMISSION_OCCURRENCE", relationshipRelation("POSSIBLE_DUPLICATE", "UNKNOWN"),
             asPossibleDuplicate},
            {"LIST_OR_OBJECT_NOT_SUBMISSION_OCCURRENCE",
             [](F& f) {
                 // The kind changes on both sides, so they still agree and the row gets past the
                 // endpoint check to the one for lists.
                 f.relationships[0]["occurrence_kind"] = "LISTED_INSTANCE";
                 f.adjudicationBase["occurrence_kind"] = "LISTED_INSTANCE";
             },
             [](F&, Json&, JsonList&) {}},
            {"CURRENT_ACTION_MEMBER_REQUIRED", relationshipRelation("POSSIBLE_DUPLICATE", "SOURCE_DUE_DATE"),
             [](F&, Json&, JsonList& accepted) {
                 // The known date role takes this row past the check that held the same relation
                 // with UNKNOWN above, which leaves the member's kind as the only fault.
                 accepted[0]["relation"] = "POSSIBLE_DUPLICATE";
                 accepted[0]["members"][1]["kind_candidate"] = "COURSE_MATERIAL";
             }},
            {"SOURCE_STALE_OR_UNAVAILABLE", noParts, member(1, [](Json& m) { m["source_stale"] = true; })},
            {"SOURCE_INTERPRETATION_PENDING", noParts, member(0, [](Json& m) { m["source_change_pending"] = 1; })},
            {"KNOWN_FIELD_CONTRADICTION", noParts,
             member(0, [](Json& m) { m["field_verification"] = {{"date", {{"conflicts", Json::array({Json::object()})}}}}; })},
            {"KNOWN_SERIES_OR_NONACTIVE_STATE", noParts,
             member(0, [](Json& m) { m["semantic_relations"] = {{"recurrences", Json::array({Json::object()})}}; })},
            {"KNOWN_SERIES_OR_NONACTIVE_STATE", noParts,
             member(1, [](Json& m) { m["semantic_relations"] = {{"periods", Json::array({Json{{"state", "SUPERSEDED"}}})}}; })},
            {"KNOWN_PERIOD_CONTRADICTION", noParts,
             member(0, [](Json& m) { m["source_period_candidates"][0]["semantic_state"] = "CANCELED"; })},
            {"SOURCE_VERSION_CHANGED", noParts, [](F&, Json& a, JsonList&) { a["source_versions"]["src-1"] = "v2"; }},
            {"SOURCE_VERSION_CHANGED", [](F& f) { f.sourceHealth.clear(); }, [](F&, Json&, JsonList&) {}},
            {"SOURCE_VERSION_SET_NOT_EXACT", noParts, [](F&, Json& a, JsonList&) { a["source_versions"]["src-9"] = "v1"; }},
            {"EXACT_TWO_CURRENT_CANDIDATES_REQUIRED", noParts,
             [](F& f, Json&, JsonList& accepted) { accepted[0]["members"].push_back(f.items[0]); }},
            {"KNOWN_BILATERAL_PERIOD_CONFLICT", noParts,
             member(1, [](Json& m) { m["source_period_candidates"][0]["normalized"]["day"] = 6; })},
            {"SEMANTIC_VERDICT_POSSIBLE_DUPLICATE", noParts, [](F&, Json& a, JsonList&) { a["verdict"] = "POSSIBLE_DUPLICATE"; }},
            {"SEMANTIC_VERDICT_", noParts, [](F&, Json& a, JsonList&) { a["verdict"] = 5; }},
            {"ATTRIBUTED_SEMANTIC_REASONING_REQUIRED", noParts,
             [](F&, Json& a, JsonList&) { a["cross_location_reasoning"] = "\n  "; }},
        },
        true);
}

TEST(TypedActionAdjudication, PeriodsThatDifferOnlyWhereOneSideSaysNothingDoNotConflict)
{
    const SourceAssociationFixture fixture = completeResponseFixture();
    JsonList accepted{acceptedRecord(fixture)};
    // Both references point into accepted, so these writes change the record that is judged below.
    // Adding to accepted before the last write could leave them dangling.
    Json& left = accepted[0]["members"][0]["source_period_candidates"][0]["normalized"];
    Json& right = accepted[0]["members"][1]["source_period_candidates"][0]["normalized"];
    // The month as text must agree with the other side's month. UNKNOWN against 17:00 and null
    // against 23:59 are no conflicts, since one side states nothing.
    left["month"] = "3";
    left["start_time"] = "UNKNOWN";
    right["start_time"] = "17:00";
    right["end_time"] = nullptr;
    left["end_time"] = "23:59";
    EXPECT_EQ(adjudicate(fixture, fixture.adjudications[0], accepted)["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE");
}

// A period value counts by what it says, not by how the JSON writes it: a
// whole number with a fraction, without one and as digits in a text are one
// value; a real difference still holds the pair.
TEST(TypedActionAdjudication, PeriodValuesAgreeWhateverTheirNumberForm)
{
    struct Case {
        const char* label;
        Json left;
        Json right;
        // Null means the pair must be accepted.
        const char* reason;
    };
    // 3600.0, 3600 and "3600" are one value. 3600.5 against 3600 must still conflict, which would
    // be lost if the fraction were cut off before comparing.
    const Case cases[] = {
        {"an offset with and without a fraction", 3600.0, 3600, nullptr},
        {"an offset as a number and as text", 3600.0, "3600", nullptr},
        {"offsets an hour apart", 3600.0, 7200, "KNOWN_BILATERAL_PERIOD_CONFLICT"},
        {"offsets half a second apart", 3600.5, 3600, "KNOWN_BILATERAL_PERIOD_CONFLICT"},
    };
    const SourceAssociationFixture fixture = completeResponseFixture();
    for (const Case& item : cases) {
        JsonList accepted{acceptedRecord(fixture)};
        Json& left = accepted[0]["members"][0]["source_period_candidates"][0]["normalized"];
        Json& right = accepted[0]["members"][1]["source_period_candidates"][0]["normalized"];
        left["utc_offset_seconds"] = item.left;
        right["utc_offset_seconds"] = item.right;
        // Every case also writes the left day with a fraction, so the rows expected to pass prove
        // the rule for a second field.
        left["day"] = 5.0;
        const Json result = adjudicate(fixture, fixture.adjudications[0], accepted);
        if (item.reason)
            EXPECT_EQ(result["reasons"], Json::array({item.reason})) << item.label;
        else
            EXPECT_EQ(result["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE") << item.label << result.dump(2);
    }
}

// A supported possible duplicate of two complete direct actions is consumed
// as an action occurrence by a pinned record.
TEST(TypedActionAdjudication, ASupportedPossibleDuplicateCarriesItsConsumptionRecord)
{
    SourceAssociationFixture fixture;
    fixture.responseExtras["missing_context_requests"] = Json::array();
    // The relation has to change on the relationship and the adjudication base before build(), so
    // that the proposal hash and the adjudication describe the same proposal.
    fixture.relationships[0]["relation"] = "POSSIBLE_DUPLICATE";
    fixture.adjudicationBase["relation"] = "POSSIBLE_DUPLICATE";
    fixture.build();
    JsonList accepted{acceptedRecord(fixture)};
    const Json result = adjudicate(fixture, fixture.adjudications[0], accepted);
    ASSERT_EQ(result["state"], "AI_ADJUDICATED_DIRECT_OCCURRENCE") << result.dump(2);
    const Json& relationship = fixture.relationships[0];
    // The proposal keeps its original relation and only the consumption is read as
    // ACTION_OCCURRENCE. Left and right proofs are hashed together as one object, so a change to
    // either gives another record. All three permissions stay false.
    EXPECT_EQ(result["derived_consumption"],
              (Json{{"contract", "independently-adjudicated-action-consumption-1"},
                    {"original_proposal_sha256", fixture.adjudications[0]["proposal_sha256"]},
                    {"original_relation", "POSSIBLE_DUPLICATE"},
                    {"consumption_relation", "ACTION_OCCURRENCE"},
                    {"owned_proofs_sha256",
                     sortedJSONSHA256(Json{{"left", relationship["left_proof"]}, {"right", relationship["right_proof"]}})
                         .toStdString()},
                    {"semantic_authority", "ADJUDICATED_AI_JUDGMENT_NOT_DETERMINISTIC_PROOF"},
                    {"original_response_changed", false},
                    {"formal_task_permission", false},
                    {"canonical_permission", false},
                    {"field_recovery_permission", false}}));
}

TEST(AdjudicatedActionConsumption, OnlyCompleteSupportedDirectDuplicatesQualify)
{
    SourceAssociationFixture fixture;
    Json relationship = fixture.relationships[0];
    relationship["relation"] = "POSSIBLE_DUPLICATE";
    const Json supported{{"verdict", "SUPPORTED_ACTION_OCCURRENCE"}};
    // Proves that the unchanged relationship qualifies; without this, the refusals below could
    // come from something other than each case's change.
    ASSERT_TRUE(buildAdjudicatedActionConsumption(supported, relationship).has_value());
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    // Each proof label must have refs and stand exactly once in its quote, in the same case: "quiz
    // 3" does not match, and "Quiz 3 / Quiz 3" matches twice.
    for (const Case& c : std::vector<Case>{
             {"an action occurrence", [](Json& r) { r["relation"] = "ACTION_OCCURRENCE"; }},
             {"complementary", [](Json& r) { r["occurrence_kind"] = "COMPLEMENTARY_DIRECT_ACTION"; }},
             {"unknown date role", [](Json& r) { r["date_role"] = "UNKNOWN"; }},
             {"no date role", [](Json& r) { r.erase("date_role"); }},
             {"time label without refs", [](Json& r) { r["left_proof"]["time"]["refs"] = Json::array(); }},
             {"label in another case", [](Json& r) { r["right_proof"]["object"]["label"] = "quiz 3"; }},
             {"label twice in its quote", [](Json& r) { r["left_proof"]["object"]["refs"][0]["quote"] = "Quiz 3 / Quiz 3"; }},
             {"overlapping label", [](Json& r) {
                  // Occurrences are counted with overlap here: "aa" starts at 0 and at 1 in "aaa",
                  // which makes two, so the label is refused. isEvidenceQuoteBound counts the
                  // other way.
                  r["left_proof"]["object"]["label"] = "aa";
                  r["left_proof"]["object"]["refs"][0]["quote"] = "aaa";
              }}}) {
        Json changed = relationship;
        c.change(changed);
        EXPECT_FALSE(buildAdjudicatedActionConsumption(supported, changed).has_value()) << c.name;
    }
    // The relationship qualifies, so it is the verdict that refuses the record.
    EXPECT_FALSE(buildAdjudicatedActionConsumption(Json{{"verdict", "POSSIBLE_DUPLICATE"}}, relationship).has_value());
}

// --- The per-relation context review -------------------------------------------

std::optional<QString> reviewContext(const SourceAssociationFixture& fixture)
{
    // Runs the review alone, finding the relation by its proposal hash. The adjudication is not
    // passed, so its schema, authority and provenance hash play no part. No value means the review
    // raises no objection; otherwise the value is the reason.
    return validatePerRelationContextReview(QString::fromStdString(fixture.adjudications[0]["proposal_sha256"]),
                                            fixture.relationships, fixture.envelope, fixture.proof["blocks"],
                                            fixture.document(), fixture.provenance);
}

TEST(PerRelationContextReview, ACompleteResponseNeedsNoReview)
{
    SourceAssociationFixture fixture = completeResponseFixture();
    // No repinning is needed, because reviewContext never looks at the adjudication's provenance
    // hash.
    fixture.provenance.erase("relation_context_review");
    EXPECT_EQ(reviewContext(fixture), std::nullopt);
    EXPECT_EQ(reviewContext(SourceAssociationFixture()), std::nullopt);
}

TEST(PerRelationContextReview, OneRowPerCheck)
{
    using F = SourceAssociationFixture;
    // Edits the first dependency of the decision before build(), so the answer made from it
    // carries the change and is not held for a stale hash.
    const auto dependency = [](std::function<void(Json&)> change) {
        return [change](F& f) { change(f.contextDecision["dependencies"][0]); };
    };
    struct Case {
        const char* reason;
        std::function<void(F&)> parts;
        // The default lets most rows leave out the second hook; it must be callable because the
        // loop always runs it.
        std::function<void(F&)> built = [](F&) {};
    };
    // changeContextInput and changeContextAnswer are set before build(), so their edits go into
    // the review as it is made. Edits in the last hook come after it, as with response_sha256, and
    // break a link instead. CONTEXT_REVIEW_INPUT_CHANGED appears twice because a wrong proof hash
    // and an erased supplement both lead to it.
    const std::vector<Case> cases{
        {"ORIGINAL_CONTEXT_RESPONSE_UNBOUND", [](F&) {}, [](F& f) { f.envelope["original_response_utf8"] = "{not json"; }},
        {"UNPROCESSED_OR_INVALID_ORIGINAL_SCOPE_STOP",
         [](F& f) {
             // An empty request list is not enough to skip the review: a response that calls
             // itself PARTIAL is stopped although it asks for nothing.
             f.responseExtras["missing_context_requests"] = Json::array();
             f.responseExtras["interpretation_status"] = "PARTIAL";
         }},
        {"UNPROCESSED_OR_INVALID_ORIGINAL_SCOPE_STOP",
         [](F& f) { f.responseExtras["processed_segments"] = Json::array({"b1", "b1"}); }},
        {"PROPOSAL_PROVIDER_SUCCESS_REQUIRED",
         [](F& f) { f.providerMeta = Json{{"status", "INCOMPLETE_STOP"}, {"transport_return_code", 0}}; }},
        {"INDEPENDENT_RELATION_CONTEXT_REVIEW_REQUIRED",
         [](F& f) { f.changeContextInput = [](Json& input) { input["original_complete_comparison_scope"] = true; }; }},
        {"INDEPENDENT_RELATION_CONTEXT_REVIEW_REQUIRED",
         [](F& f) { f.changeContextInput = [](Json& input) { input["requests"][0]["request_id"] = "Q0"; }; }},
        {"CONTEXT_REVIEW_INPUT_CHANGED",
         [](F& f) { f.changeContextInput = [](Json& input) { input["source_proof_sha256"] = std::string(64, 'd'); }; }},
        {"CONTEXT_REVIEW_RELATION_UNBOUND",
         [](F& f) { f.changeContextInput = [](Json& input) { input["relations"][0]["dependency_state"] = "DONE"; }; }},
        {"CONTEXT_REVIEW_INCOMPLETE_OR_UNBOUND", [](F&) {},
         [](F& f) { f.provenance["relation_context_review"]["response_sha256"] = std::string(64, 'e'); }},
        {"CONTEXT_REVIEW_INCOMPLETE_OR_UNBOUND",
         [](F& f) { f.changeContextAnswer = [](Json& answer) { answer["context_input_sha256"] = std::string(64, 'e'); }; }},
        {"CONTEXT_REVIEW_RELATION_COVERAGE",
         [](F& f) {
             // Keeps the expected decision and adds one for another index, so decisions must match
             // the relations under review exactly, not merely include them.
             f.changeContextAnswer = [](Json& answer) {
                 Json extra = answer["decisions"][0];
                 extra["proposal_index"] = "1";
                 answer["decisions"].push_back(extra);
             };
         }},
        {"CONTEXT_REVIEW_REQUEST_COVERAGE", dependency([](Json& d) { d["request_id"] = "Q2"; })},
        {"CONTEXT_REVIEW_REQUEST_ACCOUNTING_INCOMPLETE", dependency([](Json& d) { d["reason"] = " "; })},
        {"CONTEXT_REVIEW_REQUEST_ACCOUNTING_INCOMPLETE",
         dependency([](Json& d) { d["evidence"][0]["page"] = 1; })},
        {"RELATION_CONTEXT_NOT_SUFFICIENT", [](F& f) { f.contextDecision["context_sufficiency"] = "INSUFFICIENT"; }},
        {"CONTEXT_REVIEW_INPUT_CHANGED",
         [](F& f) { f.changeContextInput = [](Json& input) { input.erase("supplement"); }; }},
        {"SUPPLEMENTAL_SOURCE_VERSION_CHANGED",
         [](F& f) {
             // A supplement block under the id b1 is held for its source version, while the b9
             // block in the next row is held because its body is not bound to the current
             // document.
             Json block = F::proofBlock("Quizzes", "ev-1", "loc-1");
             block["block"] = "b1";
             f.contextSupplement["blocks"] = Json::array({block});
         }},
        {"SUPPLEMENTAL_BODY_NOT_CURRENTLY_BOUND",
         [](F& f) {
             Json block = F::proofBlock("Late policy", "ev-9", "loc-9");
             block["block"] = "b9";
             f.contextSupplement["blocks"] = Json::array({block});
         }},
        {"REQUIRED_CONTEXT_MISSING_OR_UNRESOLVED",
         dependency([](Json& d) {
             // The evidence is emptied too, since context that was not found has nothing to quote.
             d["resolution"] = "MISSING_REQUIRED_CONTEXT";
             d["evidence"] = Json::array();
         })},
        {"CONTEXT_DEPENDENCY_EVIDENCE_UNBOUND", dependency([](Json& d) { d["evidence"][0]["quote"] = "Labs"; })},
        {"CONTEXT_DEPENDENCY_REASONING_REQUIRED", [](F& f) { f.contextDecision["coreference_explanation"] = ""; }},
        {"CONTEXT_REVIEW_VERDICT_NOT_SUPPORTED_ACTION", [](F& f) { f.contextDecision["verdict"] = "POSSIBLE_DUPLICATE"; }},
    };
    for (const Case& c : cases) {
        SourceAssociationFixture fixture;
        c.parts(fixture);
        fixture.build();
        c.built(fixture);
        EXPECT_EQ(reviewContext(fixture), std::optional<QString>(QString::fromLatin1(c.reason))) << c.reason;
    }
}

TEST(PerRelationContextReview, QuotesCountWithoutOverlapAgainstCurrentText)
{
    const std::map<QString, QString> texts{{QStringLiteral("b1"), QStringLiteral("aaa")},
                                           {QStringLiteral("b2"), QStringLiteral("x y x")}};
    // Counting goes on after the end of each match: "aa" takes the first two letters of "aaa" and
    // one "a" is left, so the quote occurs once and is bound.
    EXPECT_TRUE(isEvidenceQuoteBound(Json{{"block", "b1"}, {"quote", "aa"}}, texts));
    // "x" stands twice in "x y x", so the quote does not point to one place. An unknown block and
    // a blank quote are refused as well.
    EXPECT_FALSE(isEvidenceQuoteBound(Json{{"block", "b2"}, {"quote", "x"}}, texts));
    EXPECT_FALSE(isEvidenceQuoteBound(Json{{"block", "b3"}, {"quote", "x"}}, texts));
    EXPECT_FALSE(isEvidenceQuoteBound(Json{{"block", "b2"}, {"quote", " "}}, texts));
}

} // namespace
} // namespace fw
