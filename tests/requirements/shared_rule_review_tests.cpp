/*
 * Runs the validator of saved shared rule reviews, the functions that quote blocks, look up
 * references and read times, and the overlay that puts a validated review into a requirements
 * document. The validator tests take a consistent fixture, change a part, let file() compute the
 * hashes again, and look at the error code or at the lists returned. The overlay tests write such
 * a file under a root, pin it in a profile and compare the document before and after. The tables
 * of refusals mean something only while the unchanged fixture is accepted, which the golden test
 * holds fixed.
 */
#include "core/platform_error.h"
#include "golden_json.h"
#include "requirement_root_fixture.h"
#include "shared_rule_review_fixture.h"
#include "requirements/documents/saved_shared_rule_overlay.h"
#include "requirements/documents/shared_rule_quotes.h"
#include "requirements/documents/shared_rule_review_validation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using namespace fw::test;

namespace {

// 259: the corrupt-file error of a refused review; 3840: a text that is not
// JSON.
std::optional<int> refusalCode(const Json& review, const Json& document)
{
    // No value means the review was accepted. Only PlatformError is caught, so another kind of
    // exception reaches the test and fails it instead of counting as a refusal.
    try {
        validateSharedRuleReview(review, document);
    } catch (const PlatformError& error) {
        return error.code();
    }
    return std::nullopt;
}

// change runs before the file is built, so the computed hashes follow it; changeFile runs
// afterwards and can break a hash or replace an embedded text. Either may be empty, and calling an
// empty std::function throws, so the loop that uses the rows tests them first.
struct Mutation {
    const char* check;
    std::function<void(SharedRuleReviewFixture&)> change;
    // Changes the finished file instead, for the pins themselves.
    std::function<void(Json&)> changeFile = {};
};

// Like the helpers below, this returns a reference into the fixture, so assigning to the result
// changes the part itself.
Json& rule(SharedRuleReviewFixture& f)
{
    return f.proposal["rules"][0];
}

// Index 0 is the APPLIES_TO connection, which the verifier supports; index 1 is the contradicted
// MEMBER_OF.
Json& connection(SharedRuleReviewFixture& f, int index = 0)
{
    return f.proposal["connections"][index];
}

Json& ruleDecision(SharedRuleReviewFixture& f)
{
    return f.verifier["rule_decisions"][0];
}

// Entry 1 of the decisions carries index 0: this is the supported answer about APPLIES_TO, the
// same connection that connection(f) returns.
Json& connectionDecision(SharedRuleReviewFixture& f)
{
    return f.verifier["connection_decisions"][1];
}

Json& health(SharedRuleReviewFixture& f)
{
    return f.document["source_health"][0];
}

// b4, the default, is processed but cited by no rule, connection or decision, so the rows that
// change it show that a processed block is checked even when nothing rests on it.
Json& proofBlock(SharedRuleReviewFixture& f, const char* id = "b4")
{
    return f.proof["blocks"][id];
}

const std::vector<Mutation>& mutations()
{
    static const std::vector<Mutation> table{
        // Embedded texts.
        {"payload text missing", {}, [](Json& file) { file["payload_utf8"] = 5; }},
        {"proof pin in capitals", {},
         [](Json& file) { file["proof_sha256"] = QString::fromStdString(file["proof_sha256"]).toUpper().toStdString(); }},
        {"proposal pin of other text", {}, [](Json& file) { file["proposal_sha256"] = std::string(64, '0'); }},
        {"verifier text an array", {},
         [](Json& file) { SharedRuleReviewFixture::embed(file, "verifier", Json::array()); }},
        {"file contract", {}, [](Json& file) { file["contract"] = "source-shared-rule-membership-2"; }},
        // Proposal and blocks.
        {"proposal extra key", [](auto& f) { f.proposal["comment"] = "checked by hand"; }},
        {"proposal status", [](auto& f) { f.proposal["status"] = "PARTIAL"; }},
        {"proposal contract", [](auto& f) { f.proposal["contract"] = "independent-shared-rule-review-1"; }},
        {"payload blocks missing", [](auto& f) { f.payload.erase("blocks"); }},
        {"payload candidates not objects", [](auto& f) { f.payload["candidates"] = Json::array({"c1"}); }},
        {"proof blocks not an object", [](auto& f) { f.proof["blocks"] = Json::array(); }},
        {"two payload blocks share an id",
         [](auto& f) {
             // b4 is added to processed_blocks as well, which keeps both lists at five entries;
             // the row is about the repeated id, not a difference in length.
             f.payload["blocks"].push_back(f.payload["blocks"][3]);
             f.proposal["processed_blocks"].push_back("b4");
         }},
        {"processed blocks miss one", [](auto& f) { f.proposal["processed_blocks"].erase(3); }},
        {"processed blocks repeat one", [](auto& f) { f.proposal["processed_blocks"].push_back("b1"); }},
        {"missing sources not texts", [](auto& f) { f.proposal["missing_sources"] = Json::array({1}); }},
        {"no reference catalog", [](auto& f) { f.payload["candidates"][0]["proof"] = Json::array(); }},
        // Rules.
        {"rule extra key", [](auto& f) { rule(f)["scope"] = "course"; }},
        {"rule id of spaces", [](auto& f) { rule(f)["id"] = "   "; }},
        {"rule title blank", [](auto& f) { rule(f)["title"] = "\n"; }},
        {"rule kind", [](auto& f) { rule(f)["kind"] = "RULE"; }},
        {"rule applicability", [](auto& f) { rule(f)["personal_applicability"] = "APPLIES"; }},
        {"rule completion", [](auto& f) { rule(f)["completion"] = "DONE"; }},
        {"rule unknowns not texts", [](auto& f) { rule(f)["unknowns"] = Json::array({Json::object()}); }},
        {"rule cites no block", [](auto& f) { rule(f)["source_refs"] = Json::array(); }},
        {"rule cites a block twice", [](auto& f) { rule(f)["source_refs"] = {"b1", "b1"}; }},
        {"rule cites an unknown block", [](auto& f) { rule(f)["source_refs"] = {"b9"}; }},
        {"detail role", [](auto& f) { rule(f)["details"][0]["role"] = "DEADLINE"; }},
        {"detail extra key", [](auto& f) { rule(f)["details"][1]["note"] = "x"; }},
        {"two rules share an id", [](auto& f) { f.proposal["rules"].push_back(rule(f)); }},
        // Connections.
        {"connection extra key", [](auto& f) { connection(f)["index"] = 0; }},
        {"connection kind", [](auto& f) { connection(f)["kind"] = "LINKED_TO"; }},
        {"connection rule unknown", [](auto& f) { connection(f)["rule"] = "rule-labs"; }},
        {"connection repeated",
         [](auto& f) {
             // The copy takes the member_refs of connection 1, so it is not equal to connection 0
             // but names the same kind, rule and member.
             Json copy = connection(f);
             copy["member_refs"] = connection(f, 1)["member_refs"];
             f.proposal["connections"].push_back(copy);
         }},
        {"connection member unknown", [](auto& f) { connection(f)["member"] = "c9"; }},
        {"connection without member refs", [](auto& f) { connection(f)["member_refs"] = Json::array(); }},
        {"connection member ref twice", [](auto& f) { connection(f)["member_refs"].push_back(connection(f)["member_refs"][0]); }},
        {"connection member ref unknown", [](auto& f) { connection(f)["member_refs"] = {"r:0000000000000000"}; }},
        {"connection quotes no name", [](auto& f) { connection(f)["member_refs"] = Json::array({f.referenceID("scope")}); }},
        {"connection cites an unknown block", [](auto& f) { connection(f)["source_refs"] = {"b9"}; }},
        // Verifier and provenance.
        {"verifier extra key", [](auto& f) { f.verifier["model"] = "x"; }},
        {"verifier contract", [](auto& f) { f.verifier["contract"] = "source-shared-rule-membership-1"; }},
        {"verifier status", [](auto& f) { f.verifier["status"] = "PARTIAL"; }},
        {"verifier input pin", [](auto& f) { f.verifier["input_sha256"] = std::string(64, '1'); }},
        {"verifier proposal pin", [](auto& f) { f.verifier["proposal_sha256"] = std::string(64, '2'); }},
        {"provenance not an object", {}, [](Json& file) { file["provenance"] = Json::array(); }},
        {"provenance mode", [](auto& f) { f.provenance["mode"] = "MANUAL"; }},
        {"provenance proposal pin", [](auto& f) { f.provenance["proposal_first_response_sha256"] = std::string(64, '3'); }},
        {"provenance verifier pin", [](auto& f) { f.provenance["verifier_first_response_sha256"] = std::string(64, '4'); }},
        {"provenance input pin", [](auto& f) { f.provenance["input_sha256"] = std::string(64, '5'); }},
        {"provider status", [](auto& f) { f.provenance["verifier_provider_status"] = "TIMEOUT"; }},
        {"verifier used a tool", [](auto& f) { f.provenance["verifier_tools"] = 1; }},
        {"verifier tools missing", [](auto& f) { f.provenance.erase("verifier_tools"); }},
        {"verifier invocation missing", [](auto& f) { f.provenance["verifier_invocation_sha256"] = ""; }},
        // Decisions.
        {"a rule answered twice", [](auto& f) { f.verifier["rule_decisions"].push_back(ruleDecision(f)); }},
        {"connection index a text", [](auto& f) { connectionDecision(f)["index"] = "0"; }},
        {"connection index missing", [](auto& f) { connectionDecision(f).erase("index"); }},
        {"connection answered twice", [](auto& f) { f.verifier["connection_decisions"][0]["index"] = 0; }},
        {"decision extra key", [](auto& f) { ruleDecision(f)["confidence"] = 0.9; }},
        {"decision refs missing", [](auto& f) { connectionDecision(f).erase("source_refs"); }},
        {"decision verdict", [](auto& f) { ruleDecision(f)["verdict"] = "LIKELY"; }},
        {"decision reason blank", [](auto& f) { connectionDecision(f)["reason"] = " \n "; }},
        {"decision cites an unknown block", [](auto& f) { ruleDecision(f)["source_refs"] = {"b9"}; }},
        {"supported without a block", [](auto& f) { ruleDecision(f)["source_refs"] = Json::array(); }},
        // Freshness of the cited blocks.
        {"proof block missing", [](auto& f) { f.proof["blocks"].erase("b4"); }},
        {"source without health record", [](auto& f) { health(f)["source_id"] = "src-other"; }},
        {"reference time missing", [](auto& f) { f.document.erase("display_reference_time"); }},
        {"observed time missing", [](auto& f) { proofBlock(f).erase("observed_at"); }},
        {"observed after the reference time", [](auto& f) { proofBlock(f)["observed_at"] = "2026-03-10T12:00:01Z"; }},
        {"threshold missing", [](auto& f) { health(f).erase("freshness_threshold_seconds"); }},
        {"threshold zero", [](auto& f) { health(f)["freshness_threshold_seconds"] = 0; }},
        {"threshold above a week",
         [](auto& f) {
             // Seven days are 604800 seconds, which a later test accepts; this is one second more.
             health(f)["freshness_threshold_seconds"] = 604801;
             // Moved to the time the blocks were observed, which makes their age zero, so the
             // refusal cannot come from their being too old.
             f.document["display_reference_time"] = "2026-03-10T08:00:00Z";
         }},
        {"older than the threshold", [](auto& f) { health(f)["freshness_threshold_seconds"] = 14399; }},
        {"proof text differs", [](auto& f) { proofBlock(f)["text"] = "Office hours are on Mondays."; }},
        {"literal pin differs", [](auto& f) { proofBlock(f)["literal_text_sha256"] = std::string(64, '6'); }},
        {"content version moved on", [](auto& f) { health(f)["content_version"] = "v8"; }},
        {"source read without content", [](auto& f) { health(f)["read_status"] = "SUCCESS_EMPTY"; }},
        {"health fresh missing", [](auto& f) { health(f).erase("fresh"); }},
        {"no fresh saved review of the block", [](auto& f) { f.document["saved_source_reviews"][3]["fresh"] = false; }},
        // Candidates.
        {"candidate names no item", [](auto& f) { f.document["items"][0]["id"] = "item-quiz-4"; }},
        {"item of another course", [](auto& f) { f.document["items"][0]["course_id"] = "102"; }},
        {"item renamed", [](auto& f) { f.document["items"][0]["name"] = "Quiz 3 (retake)"; }},
        {"item source stale", [](auto& f) { f.document["items"][0]["source_stale"] = true; }},
        {"item source gap", [](auto& f) { f.document["items"][0]["source_gap"] = true; }},
        {"field proof not a list", [](auto& f) { f.payload["candidates"][0]["field_proof"] = "b2"; }},
        {"field proof not in the item's evidence", [](auto& f) { f.document["items"][0]["evidence"][1]["excerpt"] = "due Fri"; }},
    };
    return table;
}

} // namespace

TEST(SharedRuleReview, TheConsistentReviewMatchesGolden)
{
    const SharedRuleReviewFixture fixture;
    const Json validated = validateSharedRuleReview(fixture.file(), fixture.document);
    expectMatchesGolden(validated, QStringLiteral("shared_rule/expected_validated_review.json"));
    // Decisions 1 then 0: the held connection comes first in decision
    // order; the accepted APPLIES_TO writes one attribute per quote of the
    // rule's details (its REQUIREMENT and CONDITION blocks).
    EXPECT_EQ(validated["held_connections"][0]["connection"]["index"], 1);
    // An accepted entry holds the index itself, while a held entry keeps its connection one level
    // down, next to the rule decision.
    EXPECT_EQ(validated["accepted_connections"][0]["index"], 0);
    EXPECT_EQ(validated["attributes"].size(), 2u);
    // The fixture's one rule has the verdict SUPPORTED; with CONTRADICTED, tested below, this list
    // is empty.
    EXPECT_EQ(validated["course_contexts"].size(), 1u);
}

TEST(SharedRuleReview, TheFuzzersConsistentSeedValidates)
{
    // The fuzz target starts from this file and document; a seed the
    // validator refuses would leave every check past the first unexplored.
    const Json seed = Json::parse(readFixture(QStringLiteral("../fuzz/corpus/shared_rule_review/consistent.json")).toStdString());
    const Json document = readGoldenJson(QStringLiteral("shared_rule/document.json"));
    EXPECT_EQ(validateSharedRuleReview(seed, document)["accepted_connections"].size(), 1u);
    // The stored document must stay equal to the one the fixture builds, so a change to the
    // fixture has to be carried into that file as well.
    EXPECT_EQ(document, SharedRuleReviewFixture().document);
}

TEST(SharedRuleReview, EachBrokenCheckRefusesTheWholeReview)
{
    for (const Mutation& mutation : mutations()) {
        SharedRuleReviewFixture fixture;
        if (mutation.change)
            mutation.change(fixture);
        // The order matters: change works on the parts, file() hashes the result, and changeFile
        // edits what is already hashed.
        Json file = fixture.file();
        if (mutation.changeFile)
            mutation.changeFile(file);
        // An accepted review gives no value and fails here too, and so does an error with another
        // code.
        EXPECT_EQ(refusalCode(file, fixture.document), std::optional<int>(259)) << mutation.check;
    }
}

TEST(SharedRuleReview, EmbeddedTextThatIsNotJsonIsTheReadersError)
{
    SharedRuleReviewFixture fixture;
    Json file = fixture.file();
    // The text breaks off after the colon, and its hash is computed for just these bytes, so the
    // pin agrees and the refusal comes from reading the JSON.
    file["proof_utf8"] = "{\"blocks\":";
    file["proof_sha256"] = sha256Hex(QByteArrayLiteral("{\"blocks\":")).toStdString();
    const auto code = refusalCode(file, fixture.document);
    // Stops the test if the review was accepted, since reading an empty optional is undefined.
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, 259);
}

TEST(SharedRuleReview, BoundariesThatStillPass)
{
    // Several of these sit right beside a row of the refusal table. The blocks were observed at
    // 08:00 and the reference time is 12:00, 14400 seconds later: a threshold of 14400 passes
    // here, one of 14399 is refused there.
    const std::vector<std::pair<const char*, std::function<void(SharedRuleReviewFixture&)>>> passing{
        {"observed exactly the threshold ago", [](auto& f) { health(f)["freshness_threshold_seconds"] = 14400; }},
        {"a threshold of one week",
         [](auto& f) { health(f)["freshness_threshold_seconds"] = 604800; }},
        {"an unresolved answer without blocks",
         [](auto& f) {
             // A SUPPORTED answer with no block is refused in the table; an UNRESOLVED one may
             // come without.
             connectionDecision(f)["verdict"] = "UNRESOLVED";
             connectionDecision(f)["source_refs"] = Json::array();
         }},
        {"observed without fractional seconds",
         [](auto& f) { proofBlock(f)["observed_at"] = "2026-03-10T08:00:00Z"; }},
        {"rule ids that differ by a trailing space",
         [](auto& f) {
             // "rule-quizzes" with and without the trailing space count as two rules, so ids are
             // compared untrimmed. Each has its own decision.
             Json second = rule(f);
             second["id"] = "rule-quizzes ";
             f.proposal["rules"].push_back(second);
             Json decision = ruleDecision(f);
             decision["rule"] = "rule-quizzes ";
             f.verifier["rule_decisions"].push_back(decision);
         }},
    };
    for (const auto& [name, change] : passing) {
        SharedRuleReviewFixture fixture;
        change(fixture);
        EXPECT_EQ(refusalCode(fixture.file(), fixture.document), std::nullopt) << name;
    }
}

TEST(SharedRuleReview, AContradictedRuleHoldsItsConnectionsAndWritesNoContext)
{
    SharedRuleReviewFixture fixture;
    // Both connections name this rule, so APPLIES_TO is held although its own decision remains
    // SUPPORTED.
    ruleDecision(fixture)["verdict"] = "CONTRADICTED";
    const Json validated = validateSharedRuleReview(fixture.file(), fixture.document);
    EXPECT_TRUE(validated["course_contexts"].empty());
    EXPECT_TRUE(validated["accepted_connections"].empty());
    EXPECT_TRUE(validated["attributes"].empty());
    EXPECT_EQ(validated["held_connections"].size(), 2u);
    // Held entries follow the order of the decisions, so entry 1 is the connection with index 0,
    // and the rule's verdict is recorded with it.
    EXPECT_EQ(validated["held_connections"][1]["rule_decision"]["verdict"], "CONTRADICTED");
}

TEST(SharedRuleReview, AnEmptyReviewPassesWithFourEmptyLists)
{
    SharedRuleReviewFixture fixture;
    // Blocks, proof, processed_blocks, rules, connections and decisions refer to one another, so
    // they are emptied together. The document keeps its item and saved reviews, which no candidate
    // or block then names.
    fixture.payload["blocks"] = Json::array();
    fixture.payload["candidates"] = Json::array();
    fixture.proof["blocks"] = Json::object();
    fixture.proposal["processed_blocks"] = Json::array();
    fixture.proposal["rules"] = Json::array();
    fixture.proposal["connections"] = Json::array();
    fixture.verifier["rule_decisions"] = Json::array();
    fixture.verifier["connection_decisions"] = Json::array();
    const Json validated = validateSharedRuleReview(fixture.file(), fixture.document);
    // Each list has to be present and empty; a null value would not equal Json::array().
    for (const char* key : {"attributes", "course_contexts", "accepted_connections", "held_connections"})
        EXPECT_EQ(validated[key], Json::array()) << key;
    EXPECT_EQ(validated["source_coverage"], "PARTIAL");
    EXPECT_EQ(validated["formal_task_permission"], false);
}

TEST(SharedRuleQuotes, RecordsReferencesAndTimes)
{
    const SharedRuleReviewFixture fixture;
    const JsonList blocks = fixture.payload["blocks"].get<JsonList>();
    // The payload's text replaces an excerpt the proof block carries; a
    // proof block without a version gives an empty one.
    Json proofBlocks = fixture.proof["blocks"];
    proofBlocks["b1"]["excerpt"] = "stale";
    proofBlocks["b1"].erase("source_version");
    const JsonList quotes = quotedSourceBlocks({QStringLiteral("b1")}, blocks, proofBlocks);
    EXPECT_EQ(quotes[0]["excerpt"], "Weekly quizzes count toward participation.");
    EXPECT_EQ(quotes[0]["version"], "");
    EXPECT_EQ(quotes[0]["block"], "b1");

    const Json references = (*memberOwnedReferenceCatalog(fixture.payload, fixture.proof))["references"];
    JsonList twice = references.get<JsonList>();
    // The record placed in front has the same id but belongs to c2, while the matching one for c1
    // still follows it.
    twice.insert(twice.begin(), Json{{"id", fixture.referenceID("name")}, {"candidate", "c2"}, {"field", "name"}});
    // The triple is a connection's kind, rule and member; the member, c1, is also the candidate of
    // the reference looked up.
    const QStringList triple{"APPLIES_TO", "rule-quizzes", "c1"};
    EXPECT_EQ(memberReference(QString::fromStdString(fixture.referenceID("name")), references.get<JsonList>(), triple)["field"],
              "name");
    // Only the first reference of an id counts.
    EXPECT_THROW(memberReference(QString::fromStdString(fixture.referenceID("name")), twice, triple), PlatformError);

    // A time with an offset and milliseconds and a UTC time without a fraction are both read; a
    // date alone gives no value.
    EXPECT_TRUE(parseReviewTime(QStringLiteral("2026-03-10T08:00:00.250+08:00")).has_value());
    EXPECT_TRUE(parseReviewTime(QStringLiteral("2026-03-10T08:00:00Z")).has_value());
    EXPECT_FALSE(parseReviewTime(QStringLiteral("2026-03-10")).has_value());
}

namespace {

// A root holding the saved file, with a profile under which the overlay accepts it, so a test
// needs to break one thing only. The path in the profile is relative to the root and is the one
// the constructor writes to.
struct SharedRuleRoot {
    SharedRuleReviewFixture fixture;
    RequirementRoot root;
    Json profile{{"saved_shared_rule_enabled", true},
                 {"isolated", true},
                 {"course_action_candidates", true},
                 {"allow_new_model_calls", false},
                 {"saved_shared_rule_read", "inputs/shared_rule_review.json"}};

    SharedRuleRoot()
    {
        // The pin belongs to the bytes as written, not to the JSON value, so a later change to the
        // fixture or to the file's layout no longer agrees with it.
        profile["saved_shared_rule_sha256"] =
            root.write(QStringLiteral("inputs/shared_rule_review.json"), QByteArray::fromStdString(fixture.file().dump()))
                .toStdString();
    }

    Json apply() const
    {
        // Works on a copy, so fixture.document stays as it was.
        Json document = fixture.document;
        applySavedSharedRuleReview(root.root(), profile, document);
        return document;
    }
};

Json gapsOf(const Json& document)
{
    return document.value("gaps", Json::array());
}

// Compared as a whole list, so a second gap or another state fails.
const Json kHeldGap = Json::array({Json{{"state", "SHARED_RULE_REVIEW_UNVERIFIED_KEEP_MEMBERS"}}});

} // namespace

TEST(SavedSharedRuleOverlay, WritesTheReviewAndAppendsItsAttributes)
{
    const SharedRuleRoot saved;
    const Json document = saved.apply();
    ASSERT_TRUE(document.contains("validated_shared_rule_review"));
    EXPECT_EQ(gapsOf(document), Json::array());
    const Json attributes = document["validated_assessment_source_attributes"];
    // One earlier attribute plus the two from the review; the earlier one keeps its place at the
    // front.
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0]["kind"], "EARLIER_ATTRIBUTE");
    EXPECT_EQ(attributes[1], document["validated_shared_rule_review"]["attributes"][0]);
}

TEST(SavedSharedRuleOverlay, EachRefusalIsOneGapAndNothingElse)
{
    // A change may touch the saved root, its profile or the document. An absent flag is refused as
    // well as a wrong one: erasing allow_new_model_calls or formal_task_permission is not read as
    // false.
    const std::vector<std::pair<const char*, std::function<void(SharedRuleRoot&, Json&)>>> cases{
        {"not isolated", [](auto& s, Json&) { s.profile["isolated"] = false; }},
        {"course actions absent", [](auto& s, Json&) { s.profile.erase("course_action_candidates"); }},
        {"model calls allowed", [](auto& s, Json&) { s.profile["allow_new_model_calls"] = true; }},
        {"model calls unstated", [](auto& s, Json&) { s.profile.erase("allow_new_model_calls"); }},
        {"document grants a task", [](auto&, Json& d) { d.erase("formal_task_permission"); }},
        {"path outside inputs", [](auto& s, Json&) { s.profile["saved_shared_rule_read"] = "outputs/shared_rule_review.json"; }},
        {"path leaving the root", [](auto& s, Json&) { s.profile["saved_shared_rule_read"] = "inputs/../../shared_rule_review.json"; }},
        {"pin in capitals",
         [](auto& s, Json&) {
             // The digits are the same, only in capitals: pins are not compared without regard to
             // case.
             s.profile["saved_shared_rule_sha256"] =
                 QString::fromStdString(s.profile["saved_shared_rule_sha256"]).toUpper().toStdString();
         }},
        {"re-indented file, old pin",
         [](auto& s, Json&) {
             // The same JSON with other white space. The value write() returns is not stored, so
             // the profile keeps the pin of the old bytes.
             s.root.write(QStringLiteral("inputs/shared_rule_review.json"), QByteArray::fromStdString(s.fixture.file().dump(2)));
         }},
        {"top level an array",
         [](auto& s, Json&) {
             // Pinned again for the new bytes, so the pin agrees and the array itself is what is
             // refused.
             s.profile["saved_shared_rule_sha256"] =
                 s.root.write(QStringLiteral("inputs/shared_rule_review.json"), QByteArrayLiteral("[]")).toStdString();
         }},
        {"validator refuses", [](auto&, Json& d) { d["items"][0]["source_stale"] = true; }},
    };
    for (const auto& [name, change] : cases) {
        SharedRuleRoot saved;
        Json document = saved.fixture.document;
        // A review already in the document has to go even when the saved one is refused, or it
        // would pass for the validated one.
        document["validated_shared_rule_review"] = Json{{"from", "engine"}};
        change(saved, document);
        // Taken after the row's change, so that change is not mistaken for something the overlay
        // did.
        const Json before = document;
        applySavedSharedRuleReview(saved.root.root(), saved.profile, document);
        EXPECT_FALSE(document.contains("validated_shared_rule_review")) << name;
        EXPECT_EQ(gapsOf(document), kHeldGap) << name;
        // Comparing the whole document shows that items and attributes stay as they were: no part
        // of a refused review gets in.
        Json expected = before;
        expected.erase("validated_shared_rule_review");
        expected["gaps"] = kHeldGap;
        EXPECT_EQ(document, expected) << name;
    }
}

TEST(SavedSharedRuleOverlay, DisabledOnlyRemovesTheEnginesReview)
{
    SharedRuleRoot saved;
    // An absent flag means disabled: no gap is added, unlike in the refusals above.
    saved.profile.erase("saved_shared_rule_enabled");
    Json document = saved.fixture.document;
    document["validated_shared_rule_review"] = Json{{"from", "engine"}};
    applySavedSharedRuleReview(saved.root.root(), saved.profile, document);
    EXPECT_EQ(document, saved.fixture.document);
}
