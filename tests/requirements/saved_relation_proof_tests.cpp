/*
 * Checks when analyseCapturedDocumentRelations accepts a saved relation between two candidates as
 * proven by captured pages, and how relations feed group membership and the projection.
 * SavedDisplay covers two facts read from one page, TwoLinkingPages two pages that link the same
 * target. Both start from a relation that passes; a test edits their JSON and calls proven, which
 * builds a new RelationProofContext from the edited state, so page reads don't carry over from one
 * call to the next. The last test keeps one context across several checks to show that its pages
 * are read once.
 */
#include "golden_json.h"
#include "requirement_root_fixture.h"
#include "requirements/analysis/relation_display_projection.h"
#include "requirements/analysis/saved_relation_proof.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using namespace fw::test;

namespace {

// A fixed clock keeps the result independent of the day the tests run.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);
const std::string kFilledByTest = "filled in by the test";

// Puts the pins of the saved page and of each read block text where the
// fixture leaves them open, so the fixture can be edited as plain text.
void fillPins(Json& value, const std::string& pagePin)
{
    if (value.is_object()) {
        // A text's own hash has to be put in first; the recursion below would otherwise fill that
        // marker with the page's hash.
        if (value.contains("text") && value.value("text_sha256", "") == kFilledByTest)
            value["text_sha256"] = sha256Hex(QByteArray::fromStdString(value["text"].get<std::string>())).toStdString();
        for (auto& member : value)
            fillPins(member, pagePin);
    } else if (value.is_array()) {
        for (auto& element : value)
            fillPins(element, pagePin);
    } else if (value.is_string() && value.get<std::string>() == kFilledByTest) {
        // Reached for each marker still left, at whatever depth.
        value = pagePin;
    }
}

// A saved relation display of one quiz: its date defined by a heading of a
// captured page, its weight by a grading row of the same page.
struct SavedDisplay {
    Json display = readGoldenJson(QStringLiteral("relation_display/display.json"));
    Json inputs = readGoldenJson(QStringLiteral("relation_display/requirements_inputs.json"));

    // Fills both JSON trees with the hash of the same page bytes, so the display and the captured
    // pages agree on the capture.
    SavedDisplay()
    {
        const QByteArray html = readFixture(QStringLiteral("requirements/relation_display/pages/quizzes.html"));
        const std::string pin = sha256Hex(html).toStdString();
        // Puts the page's content where the fixture only names a file, so each captured page
        // carries the bytes the pin was taken from.
        for (Json& page : inputs["captured_pages"]) {
            page["html"] = html.toStdString();
            page.erase("html_file");
        }
        fillPins(display, pin);
        fillPins(inputs, pin);
    }

    // Returns a reference into display, so an edit made through it is seen by the next call of
    // proven.
    Json& relation() { return display["projection"]["groups"][0]["relations"][0]; }
    // Returns a reference for editing. An unknown id records a test failure and falls back to the
    // first item, because a reference has to refer to something.
    Json& item(const std::string& id)
    {
        for (Json& item : inputs["items"])
            if (item["id"] == id)
                return item;
        ADD_FAILURE() << id;
        return inputs["items"][0];
    }
    // A second candidate beside an existing one, proven from the same block.
    void copyCandidate(const std::string& from, const std::string& to)
    {
        // Copied by value, since push_back may move the array's elements and leave a reference
        // into it dangling.
        Json copy = item(from);
        copy["id"] = to;
        inputs["items"].push_back(copy);
        for (const Json& captured : display["payload"]["candidates"])
            if (captured["original_id"] == from) {
                Json again = captured;
                again["original_id"] = to;
                // The copy gets a key of its own, while its proof still names the block of the
                // candidate it came from.
                again["c"] = "copy-of-" + captured["c"].get<std::string>();
                display["payload"]["candidates"].push_back(again);
                // Leaving at once is required: push_back may have invalidated the iterators of
                // this loop.
                return;
            }
    }

    // Built from the current JSON at each call, so edits made before the call count.
    RelationProofContext context() const
    {
        return relationProofContext(inputs["items"].get<JsonList>(), inputs["saved_source_reviews"].get<JsonList>(),
                                    display["payload"], display["projection"], display["context"],
                                    inputs["captured_pages"].get<JsonList>(), kNow);
    }

    // Takes a relation from outside the display, so a mirrored one can be checked against the same
    // candidates and pages.
    bool proven(const Json& relation) const { return analyseCapturedDocumentRelations(relation, context()); }
    bool proven() { return proven(relation()); }
};

struct Case {
    const char* name;
    std::function<void(SavedDisplay&)> change;
};

// The ids and the proof halves have to move together; swapping only one pair would set each proof
// half against the other candidate.
void swapSides(Json& relation)
{
    std::swap(relation["left_id"], relation["right_id"]);
    std::swap(relation["proof"]["left"], relation["proof"]["right"]);
}

} // namespace

TEST(SavedRelationProof, ProjectionOfTheSavedDisplayMatchesGolden)
{
    const SavedDisplay saved;
    // Takes the same inputs as context(), but projects the whole display instead of judging a
    // single relation.
    const Json projection = projectRelationDisplayFromCaptures(
        saved.inputs["items"].get<JsonList>(), saved.inputs["saved_source_reviews"].get<JsonList>(),
        saved.display["payload"], saved.display["projection"], saved.display["context"],
        saved.inputs["captured_pages"].get<JsonList>(), kNow);
    expectMatchesGolden(projection, QStringLiteral("relation_display/expected_projection.json"));
}

TEST(SavedRelationProof, CommonGatesAndFinalGate)
{
    SavedDisplay passing;
    // The refusals below mean something only if the untouched fixture passes.
    ASSERT_TRUE(passing.proven());
    // The order of the two sides carries no meaning, so the mirrored relation has to pass as well.
    Json swapped = passing.relation();
    swapSides(swapped);
    EXPECT_TRUE(passing.proven(swapped));
    SavedDisplay textGap;
    textGap.item("quiz-date")["source_gap"] = "true"; // no boolean: not flagged
    EXPECT_TRUE(textGap.proven());

    // Absent and mistyped values are refused like wrong ones: a formal permission that is missing
    // fails just as one that is true. For source_stale the number 1 counts as set, whereas the
    // text "true" in source_gap above doesn't.
    const Case cases[] = {
        {"same id on both sides", [](SavedDisplay& s) { s.relation()["right_id"] = "quiz-date"; }},
        {"unknown right candidate", [](SavedDisplay& s) { s.relation()["right_id"] = "quiz-9"; }},
        {"unknown left candidate", [](SavedDisplay& s) { s.relation().erase("left_id"); }},
        {"another course", [](SavedDisplay& s) { s.item("quiz-weight")["course_id"] = "222"; }},
        {"formal permission absent", [](SavedDisplay& s) { s.relation().erase("formal_task_permission"); }},
        {"formal permission true", [](SavedDisplay& s) { s.relation()["formal_task_permission"] = true; }},
        {"canonical permission as text", [](SavedDisplay& s) { s.relation()["canonical_permission"] = "false"; }},
        {"left source gap", [](SavedDisplay& s) { s.item("quiz-date")["source_gap"] = true; }},
        {"right stale", [](SavedDisplay& s) { s.item("quiz-weight")["source_stale"] = 1; }},
        {"proof missing", [](SavedDisplay& s) { s.relation().erase("proof"); }},
        {"proof an array", [](SavedDisplay& s) { s.relation()["proof"] = Json::array(); }},
        {"proof type unknown", [](SavedDisplay& s) { s.relation()["proof"]["type"] = "CAPTURED_DEFINITION"; }},
        {"proof type empty", [](SavedDisplay& s) { s.relation()["proof"].erase("type"); }},
        // The definition family admits only aspects of one object, so a
        // claimed date conflict never passes through it.
        {"claimed date conflict", [](SavedDisplay& s) { s.relation()["relation_type"] = "SAME_OBJECT_DATE_CONFLICT"; }},
    };
    // Each case starts from a new fixture, so its own edit is the only difference from the passing
    // relation.
    for (const Case& test : cases) {
        SavedDisplay saved;
        test.change(saved);
        EXPECT_FALSE(saved.proven()) << test.name;
    }
}

TEST(SavedRelationProof, DefinitionFamily)
{
    // Turns the relation into one between two definitions, quiz-date and its copy quiz-date-2,
    // both read from the same block. The right half of the proof then repeats the left one.
    const auto twoNamedDefinitions = [](SavedDisplay& s) {
        s.copyCandidate("quiz-date", "quiz-date-2");
        s.relation()["right_id"] = "quiz-date-2";
        s.relation()["proof"]["right"] = s.relation()["proof"]["left"];
    };
    // This variant passes as built, so the cases that start from it are refused because of their
    // further edit.
    SavedDisplay named;
    twoNamedDefinitions(named);
    EXPECT_TRUE(named.proven());

    // The two cases about blocks edit only b-row, so it no longer shares its capture or its
    // evidence record with the block of the other side.
    const Case cases[] = {
        {"another relation type", [](SavedDisplay& s) { s.relation()["relation_type"] = "DEPENDENT_PREPARATION"; }},
        {"inheritance absent", [](SavedDisplay& s) { s.relation().erase("shared_requirement_inheritance"); }},
        {"left reference not an object", [](SavedDisplay& s) { s.relation()["proof"]["left"] = "b-def"; }},
        {"object label of another object", [](SavedDisplay& s) { s.relation()["proof"]["object_label"] = "Quiz 2"; }},
        {"blocks from two captures of the page",
         [](SavedDisplay& s) { s.display["context"]["b-row"]["raw_capture_sha256"] = std::string(64, 'b'); }},
        {"blocks from two evidence records",
         [](SavedDisplay& s) { s.display["context"]["b-row"]["evidence_id"] = "e2"; }},
        {"two grading summaries",
         [](SavedDisplay& s) {
             // Mirrors twoNamedDefinitions for the weight, so both sides rest on a grading row.
             // Two definitions can be proven this way, two grading rows can't.
             s.copyCandidate("quiz-weight", "quiz-weight-2");
             s.relation()["left_id"] = "quiz-weight-2";
             s.relation()["proof"]["left"] = s.relation()["proof"]["right"];
         }},
        {"two named definitions with an unknown action",
         [&](SavedDisplay& s) {
             twoNamedDefinitions(s);
             // The action becomes UNKNOWN in both items and in both proof halves, so they still
             // agree with one another; agreeing on an unknown action isn't enough.
             for (const char* id : {"quiz-date", "quiz-date-2"})
                 s.item(id)["display_identity"]["action_label"] = "UNKNOWN";
             for (const char* side : {"left", "right"})
                 s.relation()["proof"][side]["action_label"] = "UNKNOWN";
         }},
        {"two named definitions of different days",
         [&](SavedDisplay& s) {
             twoNamedDefinitions(s);
             // The day becomes 15 both in the item and at index 2 of the proof's date components.
             // The right side therefore stays consistent with itself and differs only from the
             // left.
             s.item("quiz-date-2")["source_period_candidates"][0]["normalized"]["day"] = 15;
             s.relation()["proof"]["right"]["occurrence_anchor"]["date_components"][2] = 15;
         }},
        {"two named definitions without a shared action reference",
         [&](SavedDisplay& s) {
             twoNamedDefinitions(s);
             // The right half was copied before this edit and keeps its references, so the two
             // sides have none in common.
             s.relation()["proof"]["left"]["action_refs"] = Json::array();
         }},
    };
    for (const Case& test : cases) {
        SavedDisplay saved;
        test.change(saved);
        EXPECT_FALSE(saved.proven()) << test.name;
    }
}

TEST(SavedRelationProof, EveryGroupMemberLinked)
{
    const SavedDisplay saved;
    // One context serves the calls below, which differ only in the candidate, members and
    // relations passed.
    const RelationProofContext context = saved.context();
    const Json relation = saved.display["projection"]["groups"][0]["relations"][0];
    Json reversed = relation;
    swapSides(reversed);
    // Names the same two ids as the valid relation, but with an object label that the proof
    // doesn't support.
    Json broken = relation;
    broken["proof"]["object_label"] = "Quiz 2";
    const QString date = QStringLiteral("quiz-date");
    const QString weight = QStringLiteral("quiz-weight");
    const QString reading = QStringLiteral("reading");

    // A candidate needs no relation to itself, and an empty group asks for none, so this call and
    // the next pass without any relation.
    EXPECT_TRUE(isLinkedToEveryGroupMember(date, {date}, {}, context));
    EXPECT_TRUE(isLinkedToEveryGroupMember(date, {}, {}, context));
    // The candidate itself is in the list and needs no link, and the repeated entry needs no
    // second relation; the mirrored relation links weight to date.
    EXPECT_TRUE(isLinkedToEveryGroupMember(weight, {date, weight, weight}, {reversed}, context));
    EXPECT_FALSE(isLinkedToEveryGroupMember(date, {date, weight}, {}, context));
    // A failing relation for the pair does not end the search.
    EXPECT_TRUE(isLinkedToEveryGroupMember(date, {date, weight}, {broken, relation}, context));
    // Naming the right pair isn't enough; the relation has to be proven itself.
    EXPECT_FALSE(isLinkedToEveryGroupMember(date, {date, weight}, {broken}, context));
    // One proven link doesn't carry the group: nothing relates reading to the quiz date, so the
    // answer is false.
    EXPECT_FALSE(isLinkedToEveryGroupMember(date, {date, weight, reading}, {relation}, context));
}

namespace {

// The absolute form of /courses/1/files/essay, which both pages write relative to their host.
const char* const kEssayTarget = "https://canvas.example.edu/courses/1/files/essay";

// Two course pages, each linking "Essay" to the same file; one candidate
// named by each link.
struct TwoLinkingPages {
    // Filled by addPage in call order, so index 0 belongs to essay-a and index 1 to essay-b; the
    // cases below rely on that.
    Json items = Json::array();
    Json contexts = Json::object();
    Json blocks = Json::array();
    Json capturedCandidates = Json::array();
    JsonList pages;
    JsonList reviews;
    Json relation;

    // Adds the page, its block, the block's context, the item, the candidate and the review, tied
    // together by the id, and returns one half of the proof. For essay-a the derived keys are
    // b-essay-a, k-essay-a, e-essay-a and l-essay-a.
    Json addPage(const std::string& id, const std::string& source, const std::string& url, const std::string& html,
                 const std::string& blockText, const std::string& name, const std::string& quoted)
    {
        // Taken from the same html that is stored below; page, context and proof half all carry
        // this value, so a change to one of them breaks the match.
        const std::string pin = sha256Hex(QByteArray::fromStdString(html)).toStdString();
        pages.push_back(Json{{"course_id", "221"}, {"source_url", url}, {"raw_capture_sha256", pin}, {"html", html},
                             {"document_title", ""}});
        const std::string block = "b-" + id;
        blocks.push_back(Json{{"b", block}, {"text", blockText}});
        // The read dates from noon on 9 March and its threshold is 604800 seconds, seven days.
        // kNow is one day later, 86400 seconds, so the block is well within it.
        contexts[block] = Json{{"public_saved_representation", true},
                               {"source_fresh", true},
                               {"source_read_status", "SUCCESS_WITH_CONTENT"},
                               {"text", blockText},
                               {"text_sha256", sha256Hex(QByteArray::fromStdString(blockText)).toStdString()},
                               {"raw_capture_sha256", pin},
                               {"last_successful_at", "2026-03-09T12:00:00Z"},
                               {"freshness_threshold_seconds", 604800},
                               {"source_url", url}};
        // The same reference goes into the item's evidence and into the proof half, so the two
        // match field by field.
        const Json nameRef{{"field", "name"}, {"relation_type", "DIRECT"}, {"excerpt", quoted}, {"source_id", source},
                           {"version", "v1"}, {"evidence_id", "e-" + id}, {"location_id", "l-" + id},
                           {"source_url", url}};
        items.push_back(Json{{"id", id}, {"name", name}, {"course_id", "221"}, {"fact_type", "ASSIGNMENT"},
                             {"kind_candidate", "COURSE_EVENT"}, {"scope", "ALL"}, {"action_supported", false},
                             {"evidence", {nameRef}}});
        capturedCandidates.push_back(Json{{"c", "k-" + id}, {"original_id", id}, {"proof", {block}}});
        // Repeats source, version, evidence and location of the name reference, while its excerpt
        // is the whole block text, which contains the quoted name.
        reviews.push_back(Json{{"fresh", true}, {"course_id", "221"}, {"source_id", source}, {"source_version", "v1"},
                               {"evidence_id", "e-" + id}, {"location_id", "l-" + id}, {"excerpt", blockText}});
        return Json{{"block", block},
                    {"name_ref", nameRef},
                    {"link_text", "Essay"},
                    {"href", kEssayTarget},
                    {"href_target_sha256", sha256Hex(QByteArray(kEssayTarget)).toStdString()},
                    {"source_url", url},
                    {"raw_capture_sha256", pin}};
    }

    TwoLinkingPages()
    {
        // The left name has the qualifier "Unit 2" before the link text, the right one is the bare
        // link text "Essay". A qualifier on one side only doesn't break the proof.
        const Json left = addPage("essay-a", "s1", "https://canvas.example.edu/courses/1/pages/week-2",
                                  "<p>Please submit Unit 2: <a href=\"/courses/1/files/essay\">Essay</a> by Friday.</p>",
                                  "Please submit Unit 2: Essay by Friday.", "Unit 2: Essay", "Unit 2: Essay");
        const Json right = addPage("essay-b", "s2", "https://canvas.example.edu/courses/1/pages/week-3",
                                   "<p>Read the <a href=\"/courses/1/files/essay\">Essay</a> brief.</p>",
                                   "Read the Essay brief.", "Essay", "Essay");
        // The flags are stated as false rather than left out; dropping
        // unread_target_body_authority alone leads to a refusal in the cases below.
        relation = Json{{"left_id", "essay-a"},
                        {"right_id", "essay-b"},
                        {"relation_type", "SAME_OBJECT_ASPECTS"},
                        {"formal_task_permission", false},
                        {"canonical_permission", false},
                        {"unread_target_body_authority", false},
                        {"shared_requirement_inheritance", false},
                        {"proof", {{"type", "BILATERAL_CAPTURED_NAMED_REFERENCE"}, {"left", left}, {"right", right}}}};
    }

    // Finds a block by its candidate's id. An unknown id silently gives the first block, so
    // callers have to pass an id that addPage was given.
    Json& block(const std::string& id)
    {
        for (Json& block : blocks)
            if (block["b"] == "b-" + id)
                return block;
        return blocks[0];
    }

    bool proven() const
    {
        // Assembled from the current arrays at each call, so edits to blocks or candidates reach
        // the proof.
        const Json payload{{"candidates", capturedCandidates}, {"blocks", blocks}, {"sources", Json::array()}};
        return analyseCapturedDocumentRelations(
            relation, relationProofContext(items.get<JsonList>(), reviews, payload, Json::object(), contexts, pages, kNow));
    }
};

} // namespace

TEST(SavedRelationProof, NamedReferenceFamily)
{
    ASSERT_TRUE(TwoLinkingPages().proven());
    // Each case states its expected result, because some of the edits must leave the relation
    // proven.
    const struct {
        const char* name;
        std::function<void(TwoLinkingPages&)> change;
        bool proven;
    } cases[] = {
        {"another relation type", [](TwoLinkingPages& t) { t.relation["relation_type"] = "SAME_ACTION_OCCURRENCE"; }, false},
        {"an action the left supports", [](TwoLinkingPages& t) { t.items[0]["action_supported"] = true; }, false},
        {"different kinds", [](TwoLinkingPages& t) { t.items[1]["kind_candidate"] = "GRADING_CATEGORY"; }, false},
        {"both references in one document",
         [](TwoLinkingPages& t) { t.relation["proof"]["right"]["source_url"] = t.relation["proof"]["left"]["source_url"]; },
         false},
        {"different link texts", [](TwoLinkingPages& t) { t.relation["proof"]["right"]["link_text"] = "essay"; }, false},
        {"different targets",
         [](TwoLinkingPages& t) { t.relation["proof"]["right"]["href_target_sha256"] = std::string(64, 'c'); }, false},
        {"target body authority absent", [](TwoLinkingPages& t) { t.relation.erase("unread_target_body_authority"); },
         false},
        {"inheritance true", [](TwoLinkingPages& t) { t.relation["shared_requirement_inheritance"] = true; }, false},
        {"two different qualifiers", [](TwoLinkingPages& t) { t.items[1]["name"] = "Unit 3: Essay"; }, false},
        {"the same qualifier on both sides", [](TwoLinkingPages& t) { t.items[1]["name"] = "Unit 2: Essay"; }, true},
        {"a name that is not the link text", [](TwoLinkingPages& t) { t.items[1]["name"] = "Essay brief"; }, false},
        {"alternatives of one partitioned block",
         [](TwoLinkingPages& t) {
             // Json{"track", "A"} makes the array ["track", "A"], not an object. Both blocks name
             // the partition track but take different alternatives, A and B, so the relation is
             // refused.
             t.block("essay-a")["partition"] = Json{"track", "A"};
             t.block("essay-b")["partition"] = Json{"track", "B"};
         },
         false},
        {"the same alternative",
         [](TwoLinkingPages& t) {
             // Partition and alternative are both the same, so nothing sets the two blocks against
             // each other.
             t.block("essay-a")["partition"] = Json{"track", "A"};
             t.block("essay-b")["partition"] = Json{"track", "A"};
         },
         true},
        {"different partitions",
         [](TwoLinkingPages& t) {
             // A and B belong to different partitions here, so they aren't alternatives of one
             // another.
             t.block("essay-a")["partition"] = Json{"track", "A"};
             t.block("essay-b")["partition"] = Json{"week", "B"};
         },
         true},
        {"a three-part partition",
         [](TwoLinkingPages& t) {
             // As pairs, track A and track B would be refused; with a third element on the left
             // the values no longer count as alternatives.
             t.block("essay-a")["partition"] = Json{"track", "A", "1"};
             t.block("essay-b")["partition"] = Json{"track", "B"};
         },
         true},
        {"right page changed since the read", [](TwoLinkingPages& t) { t.pages[1]["html"] = "<p>Read the brief.</p>"; },
         false},
    };
    // The last case replaces the right page's html but leaves its raw_capture_sha256 as it was, so
    // the page no longer matches its pin and the link is gone too.
    for (const auto& test : cases) {
        TwoLinkingPages pages;
        test.change(pages);
        EXPECT_EQ(pages.proven(), test.proven) << test.name;
    }
}

TEST(SavedRelationProof, EachPageIsReadOncePerProjection)
{
    TwoLinkingPages linking;
    const Json payload{{"candidates", linking.capturedCandidates}, {"blocks", linking.blocks}, {"sources", Json::array()}};
    const RelationProofContext context = relationProofContext(linking.items.get<JsonList>(), linking.reviews, payload,
                                                              Json::object(), linking.contexts, linking.pages, kNow);
    // Building the context reads no page; that waits until a relation needs one.
    EXPECT_EQ(context.capturedPages.pageReads(), 0);

    // The same relation checked from both sides, again and again, as every
    // member of a group is: each of the two pages is read once.
    Json swapped = linking.relation;
    swapSides(swapped);
    // Three rounds of two checks, each resting on two pages, make twelve uses; reading afresh each
    // time would push the counter past 2.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(analyseCapturedDocumentRelations(linking.relation, context));
        EXPECT_TRUE(analyseCapturedDocumentRelations(swapped, context));
    }
    EXPECT_EQ(context.capturedPages.pageReads(), 2);

    // A context built for another projection reads the pages afresh.
    const RelationProofContext next = relationProofContext(linking.items.get<JsonList>(), linking.reviews, payload,
                                                           Json::object(), linking.contexts, linking.pages, kNow);
    // A counter shared with the first context would show 4 and a shared store of pages 0; the 2
    // shows that this context reads for itself.
    EXPECT_TRUE(analyseCapturedDocumentRelations(linking.relation, next));
    EXPECT_EQ(next.capturedPages.pageReads(), 2);
}
