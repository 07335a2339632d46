/*
 * Checks how applySavedRelationDisplay adds a validated relation display to a requirement
 * document, or holds it back and records a gap. RelationDisplayRoot sets up a root whose page,
 * receipt, profile, display and document agree with one another through SHA-256 pins. Tests edit
 * that state, call saveDisplay after changing the display so that file and pin match again, or
 * useAutomaticDisplay to place a display in the document itself. They then call apply, which works
 * on a copy of the document, and read the outcome from validated_relation_display and from the
 * states in gaps.
 */
#include "golden_json.h"
#include "requirement_root_fixture.h"
#include "requirements/documents/saved_relation_display_overlay.h"
#include "requirements/reviews/canonical_json.h"
#include "requirements/reviews/platform_json.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using namespace fw::test;

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
// Marker the fixtures hold in place of a hash; fillPins replaces a string only if it equals this
// text exactly.
const std::string kFilledByTest = "filled in by the test";
const QString kSavedPath = QStringLiteral("inputs/relation_display.json");

// Walks the JSON recursively and replaces each marker with a hash: a text_sha256 beside a text
// gets the hash of that text, a marker elsewhere gets the hash of the page.
void fillPins(Json& value, const std::string& pagePin)
{
    if (value.is_object()) {
        // Must come before the walk over the members: once this is set the marker is gone, so the
        // recursion can't replace it with the page's hash.
        if (value.contains("text") && value.value("text_sha256", "") == kFilledByTest)
            value["text_sha256"] = sha256Hex(QByteArray::fromStdString(value["text"].get<std::string>())).toStdString();
        for (auto& member : value)
            fillPins(member, pagePin);
    } else if (value.is_array()) {
        for (auto& element : value)
            fillPins(element, pagePin);
    } else if (value.is_string() && value.get<std::string>() == kFilledByTest) {
        value = pagePin;
    }
}

// A requirement root holding one saved quiz page, its receipt and a saved
// relation display of four candidates (a quiz whose date and weight the
// page proves, and two more shown alone), with the document the assembly
// has built so far.
struct RelationDisplayRoot {
    RequirementRoot root{QStringLiteral("relation_display")};
    Json display = readGoldenJson(QStringLiteral("relation_display/display.json"));
    Json inputs = readGoldenJson(QStringLiteral("relation_display/requirements_inputs.json"));
    Json profile;
    Json document;

    // Each hash is taken from bytes that are already final: first the page, then the receipt that
    // names the page's hash, then the fingerprints and profile that name the receipt's.
    RelationDisplayRoot()
    {
        const QByteArray html = root.read(QStringLiteral("pages/quizzes.html"));
        const std::string pagePin = sha256Hex(html).toStdString();
        fillPins(display, pagePin);
        const QString receiptPin = root.writeJson(
            QStringLiteral("receipts/quizzes.json"),
            Json{{"contract", "saved-official-text-1"}, {"original_read", "pages/quizzes.html"},
                 {"raw_bytes_sha256", pagePin}, {"source_url", "https://canvas.example.edu/courses/221/pages/quizzes"},
                 {"course_id", "221"}, {"title", "Quizzes"}});
        // One map serves both the display and the document, so their fingerprints agree until a
        // test edits one of them.
        const Json fingerprints{{"receipts/quizzes.json", receiptPin.toStdString()}, {"pages/quizzes.html", pagePin}};
        profile = Json{{"contract", "isolated-requirement-app-profile-1"},
                       {"isolated", true},
                       {"root", root.root().toStdString()},
                       {"profile_id", "p1"},
                       {"user", "student"},
                       {"courses", {"221"}},
                       {"sources",
                        {Json{{"official_text_read", "receipts/quizzes.json"},
                              {"original_bytes_read", "pages/quizzes.html"},
                              {"receipt_sha256", receiptPin.toStdString()}}}},
                       {"allow_new_model_calls", false},
                       {"course_action_candidates", true},
                       {"saved_relation_display_enabled", true},
                       {"saved_relation_display_read", kSavedPath.toStdString()}};
        // This copy on disk is written before the display's pin exists and isn't rewritten when a
        // test edits the profile; apply passes the profile held in memory.
        root.writeJson(QStringLiteral("isolated_requirement_profile.json"), profile);
        // Taken from the items themselves, so member_ids holds one id per item.
        Json ids = Json::array();
        for (const Json& item : inputs["items"])
            ids.push_back(item["id"]);
        display["formal_task_permission"] = false;
        display["canonical_permission"] = false;
        display["user"] = "student";
        display["courses"] = {"221"};
        display["source_input_fingerprints"] = fingerprints;
        display["member_ids"] = ids;
        // EARLIER_GAP stands for a gap found before this step; the tests check that it stays first
        // and that new gaps follow it.
        document = Json{{"formal_task_permission", false},
                        {"items", inputs["items"]},
                        {"saved_source_reviews", inputs["saved_source_reviews"]},
                        {"input_fingerprints", fingerprints},
                        {"source_health", {Json{{"source_id", "s1"}, {"content_version", "v1"}}}},
                        {"gaps", {Json{{"state", "EARLIER_GAP"}}}}};
        // Has to come last, as it writes and pins the display as it is now. A later edit of
        // display reaches the file only through another saveDisplay.
        saveDisplay();
    }

    // Writes the saved display as compact JSON and pins it in the profile.
    void saveDisplay() { profile["saved_relation_display_sha256"] = root.write(kSavedPath, QByteArray::fromStdString(display.dump())).toStdString(); }

    // Copies the display into the document, so later edits of display don't reach the copy. The
    // runtime version of s1 equals its content_version in source_health.
    void useAutomaticDisplay()
    {
        Json automatic = display;
        automatic["runtime_source_versions"] = Json{{"s1", "v1"}};
        document["automatic_relation_display"] = automatic;
    }

    // Works on a copy, so document keeps its state from before the call and the tests can compare
    // the two.
    Json apply() const
    {
        Json applied = document;
        applySavedRelationDisplay(root.root(), profile, applied, kNow);
        return applied;
    }
};

// Keeps the order of the gaps and gives an empty string for a gap without a state, so a comparison
// also catches a misplaced or unnamed gap.
Json gapStates(const Json& document)
{
    Json states = Json::array();
    for (const Json& gap : document.value("gaps", Json::array()))
        states.push_back(gap.value("state", ""));
    return states;
}

// Expected states after a hold. Arrays compare by order and length, so a second added gap would
// fail too.
const Json kHeld = Json::array({"EARLIER_GAP", "SAVED_RELATION_DISPLAY_UNVERIFIED_KEEP_MEMBERS"});

} // namespace

TEST(SavedRelationDisplayOverlay, TheSavedDisplayIsProjectedAgainMatchingGolden)
{
    const RelationDisplayRoot saved;
    const Json document = saved.apply();
    // Stops here if the display was held, since indexing a const Json with a missing key is
    // undefined; the printed gap states tell why.
    ASSERT_TRUE(document.contains("validated_relation_display")) << gapStates(document).dump();
    const Json validated = document["validated_relation_display"];
    // The result has a contract name of its own; a saved display that already bears this name is
    // refused as input in the hold cases below.
    EXPECT_EQ(validated["contract"], "validated-saved-requirement-relation-display-1");
    // The saved case pins the file's raw bytes.
    EXPECT_EQ(validated["proof_input_sha256"], sha256Hex(saved.root.read(kSavedPath)).toStdString());
    // The fixture's second saved group is no longer proven by the page: the
    // display stays and says so.
    EXPECT_EQ(validated["rejected_projection_groups"], Json::array({"RELATION_EVIDENCE_NOT_REBOUND"}));
    // A rejected group adds a gap while the display is still given, unlike a hold, which gives
    // none.
    EXPECT_EQ(gapStates(document), Json::array({"EARLIER_GAP", "SAVED_RELATION_PROOF_NOT_CURRENT_KEEP_MEMBERS"}));
    expectMatchesGolden(validated, QStringLiteral("relation_display/expected_validated_display.json"));
    // Nothing of the display but the projection reaches the document.
    EXPECT_FALSE(validated.contains("member_ids"));
    EXPECT_FALSE(validated.contains("source_input_fingerprints"));
}

TEST(SavedRelationDisplayOverlay, TheAutomaticDisplayIsPinnedBySortedTextWithSlashesUnescaped)
{
    RelationDisplayRoot saved;
    // Turns the saved display off, so the only one left to apply is the one in the document.
    saved.profile["saved_relation_display_enabled"] = false;
    saved.profile.erase("saved_relation_display_read");
    saved.useAutomaticDisplay();
    const Json document = saved.apply();
    ASSERT_TRUE(document.contains("validated_relation_display")) << gapStates(document).dump();
    const Json automatic = saved.document["automatic_relation_display"];
    const std::string text = automatic.dump();
    // Makes sure the text holds plain slashes at all; without a URL in it, the hash couldn't tell
    // escaped from unescaped ones.
    ASSERT_NE(text.find("https://canvas.example.edu/courses/221/pages/quizzes"), std::string::npos);
    const std::string digest = document["validated_relation_display"]["proof_input_sha256"];
    EXPECT_EQ(digest, sha256Hex(QByteArray::fromStdString(text)).toStdString());
    // The platform writer yields another hash for the same value, so swapping one writer for the
    // other would be noticed.
    EXPECT_NE(QString::fromStdString(digest), platformJSONSHA256(automatic));
    // The exact bytes: a change of key order, spacing or slash escaping in
    // the writer shows here.
    EXPECT_EQ(digest, readFixture(QStringLiteral("requirements/relation_display/automatic_proof_sha256.txt"))
                          .trimmed()
                          .toStdString());
}

TEST(SavedRelationDisplayOverlay, EachHoldAddsOneGapAndNoDisplay)
{
    using Change = std::function<void(RelationDisplayRoot&)>;
    // Where a case edits the display, saveDisplay renews the pin, so a stale pin isn't what causes
    // the hold.
    const std::vector<std::pair<const char*, Change>> cases{
        {"not isolated", [](auto& s) { s.profile["isolated"] = false; }},
        {"model calls unstated", [](auto& s) { s.profile.erase("allow_new_model_calls"); }},
        {"document task permission missing", [](auto& s) { s.document.erase("formal_task_permission"); }},
        {"automatic without course actions",
         [](auto& s) {
             // The saved display is still enabled and would pass without course actions. The hold
             // therefore shows that a refused automatic display isn't replaced by the saved one.
             s.useAutomaticDisplay();
             s.profile["course_action_candidates"] = false;
         }},
        {"automatic without runtime versions",
         [](auto& s) {
             s.useAutomaticDisplay();
             s.document["automatic_relation_display"].erase("runtime_source_versions");
         }},
        {"automatic lacking a source version",
         [](auto& s) {
             s.useAutomaticDisplay();
             // Health now lists s1 and s2 while the runtime versions name only s1, so s2 has
             // nothing to be compared with.
             s.document["source_health"].push_back(Json{{"source_id", "s2"}, {"content_version", "v1"}});
         }},
        {"two health records of one source",
         [](auto& s) {
             s.useAutomaticDisplay();
             // The second record is identical to the first, so no versions conflict; the repeated
             // source alone is enough for a hold.
             s.document["source_health"].push_back(s.document["source_health"][0]);
         }},
        {"path without inputs/", [](auto& s) { s.profile["saved_relation_display_read"] = "relation_display.json"; }},
        {"absolute path", [](auto& s) { s.profile["saved_relation_display_read"] = (s.root.root() + "/" + kSavedPath).toStdString(); }},
        {"path leaving inputs", [](auto& s) { s.profile["saved_relation_display_read"] = "inputs/../../relation_display.json"; }},
        {"pin in capitals",
         [](auto& s) {
             // The hash is the same value and only its letters change, so the pin is compared as
             // text and case matters.
             s.profile["saved_relation_display_sha256"] =
                 QString::fromStdString(s.profile["saved_relation_display_sha256"]).toUpper().toStdString();
         }},
        {"re-indented file, old pin",
         [](auto& s) { s.root.write(kSavedPath, QByteArray::fromStdString(s.display.dump(2))); }},
        {"contract",
         [](auto& s) {
             s.display["contract"] = "validated-saved-requirement-relation-display-1";
             s.saveDisplay();
         }},
        {"canonical permission missing",
         [](auto& s) {
             // A missing permission isn't taken as false; the display has to state it.
             s.display.erase("canonical_permission");
             s.saveDisplay();
         }},
        {"another user",
         [](auto& s) {
             s.display["user"] = "someone";
             s.saveDisplay();
         }},
        {"courses only in the profile",
         [](auto& s) {
             s.display.erase("courses");
             s.saveDisplay();
         }},
        {"a course listed twice on one side",
         [](auto& s) {
             // Compared as sets, the two course lists would be equal; the hold shows that repeats
             // count.
             s.display["courses"] = {"221", "221"};
             s.saveDisplay();
         }},
        {"projection not an object",
         [](auto& s) {
             s.display["projection"] = Json::array();
             s.saveDisplay();
         }},
        {"fingerprints of other inputs",
         [](auto& s) {
             s.display["source_input_fingerprints"]["pages/quizzes.html"] = std::string(64, '0');
             s.saveDisplay();
         }},
        {"two items share an id", [](auto& s) { s.document["items"][1]["id"] = s.document["items"][0]["id"]; }},
        {"a candidate names no item",
         [](auto& s) {
             s.display["payload"]["candidates"][0]["original_id"] = "gone";
             s.saveDisplay();
         }},
        {"a member id twice",
         [](auto& s) {
             // The list now has one entry more than there are items, though each id in it is
             // known.
             s.display["member_ids"].push_back(s.display["member_ids"][0]);
             s.saveDisplay();
         }},
        {"a member id missing",
         [](auto& s) {
             s.display["member_ids"].erase(0);
             s.saveDisplay();
         }},
        {"captured pages unreadable",
         [](auto& s) { s.root.write(QStringLiteral("isolated_requirement_profile.json"), QByteArrayLiteral("[]")); }},
    };
    for (const auto& [name, change] : cases) {
        RelationDisplayRoot saved;
        change(saved);
        const Json document = saved.apply();
        EXPECT_FALSE(document.contains("validated_relation_display")) << name;
        EXPECT_EQ(gapStates(document), kHeld) << name;
        // Apart from gaps, the document must equal its state before the call, so a hold leaves no
        // half-applied field behind.
        Json rest = document;
        rest.erase("gaps");
        Json before = saved.document;
        before.erase("gaps");
        EXPECT_EQ(rest, before) << name;
    }
}

TEST(SavedRelationDisplayOverlay, CasesThatPassOrDoNothing)
{
    {
        // Neither an automatic display nor the saved one enabled: no change.
        RelationDisplayRoot saved;
        // The automatic display is a text here, yet no gap is added: a value that isn't an object
        // counts as no automatic display.
        saved.profile.erase("saved_relation_display_enabled");
        saved.document["automatic_relation_display"] = "not an object";
        EXPECT_EQ(saved.apply(), saved.document);
    }
    {
        // The same courses in another order, and no course actions needed
        // for the saved display.
        RelationDisplayRoot saved;
        saved.profile["course_action_candidates"] = false;
        saved.profile["courses"] = {"221", "9"};
        saved.display["courses"] = {"9", "221"};
        saved.saveDisplay();
        EXPECT_TRUE(saved.apply().contains("validated_relation_display"));
    }
    {
        // Every saved group still proven: the display and no new gap.
        RelationDisplayRoot saved;
        // Index 1 is the group the page no longer proves, which the golden test sees rejected.
        saved.display["projection"]["groups"].erase(1);
        saved.saveDisplay();
        const Json document = saved.apply();
        EXPECT_EQ(document["validated_relation_display"]["rejected_projection_groups"], Json::array());
        EXPECT_EQ(gapStates(document), Json::array({"EARLIER_GAP"}));
    }
}

TEST(SavedRelationDisplayOverlay, GroupsCarryTheirMembersReviewTexts)
{
    // The quiz's provisional course review flags it as a possible
    // duplicate of the other member of its group.
    RelationDisplayRoot saved;
    // A reference into the fixture's document, so the edits below are part of what apply copies.
    Json& quiz = saved.document["items"][0];
    ASSERT_EQ(quiz["id"], "quiz-date");
    // Read and cited evidence are built from one citation, so source, version, evidence and
    // location agree and only the added fields differ.
    const Json citation{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l-def"}};
    Json read = citation;
    read["source_read_status"] = "SUCCESS_WITH_CONTENT";
    quiz["student_presentation"]["provenance"]["evidence"] = Json::array({read});
    Json cited = citation;
    cited["excerpt"] = "Quiz March 14";
    quiz["course_review_annotations"] = Json::array({Json{{"contract", "provisional-course-review-1"}, {"candidate_id", "quiz-date"},
                                              {"course_id", "221"}, {"state", "NEEDS_SEMANTIC_REVIEW"},
                                              {"concern", "POSSIBLE_DUPLICATE"}, {"related_name", "Quiz weight"},
                                              {"related_id", "quiz-weight"}, {"formal_task_permission", false},
                                              {"canonical_permission", false}, {"candidate_evidence", {cited}}}});
    const Json document = saved.apply();
    const Json warnings = document["validated_relation_display"]["groups"][0]["display_warnings"];
    // The text says that the entry may duplicate “Quiz weight”, that both are kept and that the
    // order of occurrence needs checking. Other warnings may stand beside it; the list is printed
    // on failure.
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), Json("可能与“Quiz weight”重复；保留两条，需核对具体发生次序。")),
              warnings.end())
        << warnings.dump();
}
