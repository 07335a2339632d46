/*
 * Checks when a relation between two candidates counts as proven by the captured text they cite.
 * Builder functions assemble blocks, contexts, reviews, candidates and a proof that agree with
 * each other, and proven() hands them all to the analysis. Each test first asserts that the
 * unchanged captures are proven, then runs a table in which every row changes a newly built set
 * and states the expected answer. Since the same place and excerpt occur in the proof, the
 * evidence, the context and the review, many rows change several of them together.
 */
#include "requirements/analysis/evidence_primitives.h"
#include "requirements/analysis/relation_display_projection.h"
#include "requirements/analysis/saved_relation_proof.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// One day after the reads that addBlock records, so they lie within the threshold of 604800
// seconds.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

// The version is "v1" for every place, so two places differ by source, evidence or location alone.
Json place(const char* source, const char* evidence, const char* location)
{
    return Json{{"source_id", source}, {"version", "v1"}, {"evidence_id", evidence}, {"location_id", location}};
}

// Serves both as evidence of a candidate and as a reference in a proof. Building both with the
// same call makes them equal key by key, which a reference needs in order to count as cited.
Json entry(const Json& at, const char* field, const std::string& excerpt)
{
    Json record = at;
    record.update(Json{{"field", field}, {"relation_type", "DIRECT"}, {"excerpt", excerpt}});
    return record;
}

// Captured blocks read publicly and freshly, the candidates of one course,
// and the reviews that confirm each block's text.
struct Captures {
    // Items and candidates run in parallel, as do blocks and reviews: the add methods append to
    // both lists, so one index finds both records. Contexts are keyed by block id instead.
    Json items = Json::array();
    Json candidates = Json::array();
    Json blocks = Json::array();
    Json contexts = Json::object();
    JsonList reviews;
    Json relation;

    // Adds the block with a context and a review that match it. The argument source is the handle
    // under "s" and the end of the URL; the source_id comes from the place, so two blocks may have
    // different handles and yet share one place.
    void addBlock(const std::string& id, const std::string& source, const Json& at, const std::string& text)
    {
        blocks.push_back(Json{{"b", id}, {"s", source}, {"text", text}});
        Json context{{"public_saved_representation", true},
                     {"source_fresh", true},
                     {"source_read_status", "SUCCESS_WITH_CONTENT"},
                     {"text", text},
                     {"text_sha256", sha256Hex(QByteArray::fromStdString(text)).toStdString()},
                     {"raw_capture_sha256", std::string(64, 'a')},
                     {"last_successful_at", "2026-03-09T12:00:00Z"},
                     {"freshness_threshold_seconds", 604800},
                     {"source_url", "https://canvas.example.edu/courses/1/pages/" + source},
                     {"source_id", at["source_id"]},
                     {"source_version", at["version"]},
                     {"evidence_id", at["evidence_id"]},
                     {"location_id", at["location_id"]}};
        contexts[id] = context;
        // The review quotes the whole block text, so it covers each shorter quote taken from that
        // text.
        reviews.push_back(Json{{"fresh", true}, {"course_id", "221"}, {"source_id", at["source_id"]},
                               {"source_version", at["version"]}, {"evidence_id", at["evidence_id"]},
                               {"location_id", at["location_id"]}, {"excerpt", text}});
    }

    // Returns a reference into the items array, which may move when the next candidate is
    // appended; use it at once, as preparation() does. The kind is COURSE_EVENT and no action is
    // supported unless the caller changes that afterwards.
    Json& addCandidate(const std::string& id, const std::string& name, const JsonList& evidence,
                       const std::string& block)
    {
        items.push_back(Json{{"id", id}, {"name", name}, {"course_id", "221"}, {"fact_type", "EVENT"},
                             {"kind_candidate", "COURSE_EVENT"}, {"scope", "ALL"}, {"action_supported", false},
                             {"field_verification", {{"name", {{"state", "ACCEPTED"}, {"value", name}}}}},
                             {"evidence", evidence}});
        // The short record has its own key, "k-left" for "left", and leads back to the item
        // through original_id. Its proof list names the block the candidate rests on.
        candidates.push_back(Json{{"c", "k-" + id}, {"original_id", id}, {"proof", {block}}});
        return items.back();
    }

    Json& item(int index) { return items[index]; }

    // A new text for a block, as it was read and reviewed.
    void setBlockText(int index, const std::string& text)
    {
        Json& changed = blocks[index];
        changed["text"] = text;
        // The block's own id leads to its context, while the review is found by the block's index.
        Json& context = contexts[changed["b"].get<std::string>()];
        context["text"] = text;
        context["text_sha256"] = sha256Hex(QByteArray::fromStdString(text)).toStdString();
        reviews[index]["excerpt"] = text;
    }
    // Gives access to the block record alone; a new text has to go through setBlockText, or the
    // context, its hash and the review would still hold the old one.
    Json& block(int index) { return blocks[index]; }
    Json& proof() { return relation["proof"]; }

    // The payload is put together on each call, so changes made to the candidates and blocks after
    // building take effect.
    bool proven() const
    {
        const Json payload{{"candidates", candidates}, {"blocks", blocks}, {"sources", Json::array()}};
        return analyseCapturedDocumentRelations(
            relation, relationProofContext(items.get<JsonList>(), reviews, payload, Json::object(), contexts, {}, kNow));
    }
};

// States all three permissions as false, since leaving one out is enough to refuse the relation,
// as the row "inheritance absent" shows. The relation type is a default that builders of other
// proofs overwrite.
Json relationOf(const Json& proof)
{
    return Json{{"left_id", "left"},
                {"right_id", "right"},
                {"relation_type", "SAME_OBJECT_ASPECTS"},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"shared_requirement_inheritance", false},
                {"proof", proof}};
}

const Json kTripPlace = place("s1", "e1", "l1");

// Two course events named by the one excerpt "Field trip" of one block.
Captures nameOccurrence()
{
    Captures c;
    c.addBlock("b1", "week-4", kTripPlace, "Field trip on Friday.");
    // One entry is the evidence of both candidates and both references of the proof, so the two
    // sides cite the very same words.
    const Json name = entry(kTripPlace, "name", "Field trip");
    c.addCandidate("left", "Field trip", {name}, "b1");
    c.addCandidate("right", "Field trip", {name}, "b1");
    c.relation = relationOf(
        Json{{"type", "EXACT_LOCATED_NAME_OCCURRENCE"}, {"left_ref", name}, {"right_ref", name}, {"block", "b1"}});
    return c;
}

// The same excerpt inside an action sentence both candidates carry.
Captures repeatedAction()
{
    Captures c = nameOccurrence();
    // Appended after the name, so the action is entry 1 of each candidate's evidence; the rows
    // below rely on that index.
    const Json action = entry(kTripPlace, "requirement", "Field trip on Friday.");
    for (int index : {0, 1}) {
        c.item(index)["evidence"].push_back(action);
        c.item(index)["action_supported"] = true;
    }
    // Only the left candidate has an occurrence label. It stands once in the block and inside its
    // cited excerpt "on Friday".
    c.item(0)["display_identity"] = Json{{"occurrence_label", "Friday"},
                                         {"occurrence_evidence", {entry(kTripPlace, "occurrence", "on Friday")}}};
    c.proof()["type"] = "EXACT_LOCATED_REPEATED_ACTION";
    c.proof()["action_quote"] = "Field trip on Friday.";
    return c;
}

// The two places differ in source, evidence and location, so their bindings differ as well.
const Json kLabA = place("s1", "e1", "l1");
const Json kLabB = place("s2", "e2", "l2");

// One action sentence standing once in two blocks of two sources.
Captures locatedAction(const char* type, bool sameBinding = true)
{
    // With sameBinding both blocks carry the place kLabA although their handles stay "syllabus"
    // and "labs"; without it the right side moves to kLabB in its block, evidence, binding and
    // name reference alike.
    Captures c;
    const std::string text = "Lab 3: Submit the lab report by Friday.";
    c.addBlock("bl", "syllabus", kLabA, text);
    c.addBlock("br", "labs", sameBinding ? kLabA : kLabB, text);
    const std::string quote = "Submit the lab report by Friday.";
    // In both candidates entry 0 is the requirement and entry 1 the name; rows that change the
    // name quote address entry 1.
    c.addCandidate("left", "Lab 3 report", {entry(kLabA, "requirement", quote), entry(kLabA, "name", "Lab 3")}, "bl");
    const Json& rightPlace = sameBinding ? kLabA : kLabB;
    // The name differs from "Lab 3 report" in letter case and in its run of blanks. The named
    // object proof is still accepted, so its comparison of names does not depend on either.
    c.addCandidate("right", "lab 3   REPORT", {entry(rightPlace, "requirement", quote), entry(rightPlace, "name", "Lab 3")},
                   "br");
    c.relation = relationOf(Json{{"type", type},
                                 {"left_block", "bl"},
                                 {"right_block", "br"},
                                 {"action_quote", quote},
                                 {"left_binding", actionLocationIdentity(kLabA).toStdString()},
                                 {"right_binding", actionLocationIdentity(rightPlace).toStdString()},
                                 {"name_quote", "Lab 3"},
                                 {"left_name_ref", entry(kLabA, "name", "Lab 3")},
                                 {"right_name_ref", entry(rightPlace, "name", "Lab 3")}});
    return c;
}

// A row expects refusal unless it ends with true, which marks a change the proof must survive.
struct Case {
    const char* name;
    std::function<void(Captures&)> change;
    bool proven = false;
};

// Calls make() for every row, so no change carries over to the next one, and the row's name tells
// which expectation failed.
void expectCases(const std::function<Captures()>& make, std::initializer_list<Case> cases)
{
    for (const Case& test : cases) {
        Captures captures = make();
        test.change(captures);
        EXPECT_EQ(captures.proven(), test.proven) << test.name;
    }
}

} // namespace

TEST(LocatedNameOccurrenceProof, NameOccurrence)
{
    // Without this, the refusals below could all come from captures that were never proven at all.
    ASSERT_TRUE(nameOccurrence().proven());
    // The row with the added "note" shows that a reference must equal a whole evidence entry, not
    // just its place and excerpt. A direct requirement refuses the proof when it is cited at the
    // place of the name, but the same kind of entry at s9 leaves it standing.
    expectCases(nameOccurrence, {
        {"references at two locations",
         [](Captures& c) {
             // The location is changed in the reference and in the evidence, so the right
             // candidate still cites its reference and the two sides differ in place.
             c.proof()["right_ref"]["location_id"] = "l2";
             c.item(1)["evidence"][0]["location_id"] = "l2";
         }},
        {"empty excerpts",
         [](Captures& c) {
             for (const char* side : {"left_ref", "right_ref"})
                 c.proof()[side]["excerpt"] = "";
         }},
        {"another relation type", [](Captures& c) { c.relation["relation_type"] = "SAME_ACTION_OCCURRENCE"; }},
        {"inheritance absent", [](Captures& c) { c.relation.erase("shared_requirement_inheritance"); }},
        {"reference the candidate does not cite", [](Captures& c) { c.item(1)["evidence"][0]["note"] = "x"; }},
        {"block not in one proof", [](Captures& c) { c.candidates[1]["proof"] = Json::array(); }},
        {"one event supports an action", [](Captures& c) { c.item(0)["action_supported"] = true; }},
        {"direct requirement at the place",
         [](Captures& c) { c.item(1)["evidence"].push_back(entry(kTripPlace, "requirement", "Field trip on Friday.")); }},
        {"direct requirement elsewhere",
         [](Captures& c) { c.item(1)["evidence"].push_back(entry(place("s9", "e9", "l9"), "requirement", "Other.")); },
         true},
        {"name not accepted, so no span",
         [](Captures& c) {
             // The name text itself stays in place on both sides; only its verification state
             // changes.
             for (int index : {0, 1})
                 c.item(index)["field_verification"]["name"]["state"] = "PENDING";
         }},
        {"different kinds", [](Captures& c) { c.item(1)["kind_candidate"] = "LOADED_OBJECT"; }},
    });
}

TEST(LocatedNameOccurrenceProof, RepeatedAction)
{
    ASSERT_TRUE(repeatedAction().proven());
    // Removing the left label leaves neither side with one, and the proof stands. In "Field trip
    // on Friday. Friday!" the action sentence still occurs once, but the label "Friday" occurs
    // twice and no longer points to one spot.
    expectCases(repeatedAction, {
        {"no labels on either side", [](Captures& c) { c.item(0).erase("display_identity"); }, true},
        {"action quote without the excerpt",
         [](Captures& c) { c.proof()["action_quote"] = "Trip on Friday."; }},
        {"excerpt only in another letter case",
         [](Captures& c) {
             // Everything else carries the upper-case sentence, so only the
             // containment of the excerpt decides.
             c.setBlockText(0, "Field trip: FIELD TRIP on Friday.");
             // The quote now reads "FIELD TRIP on Friday." in the block, the evidence and the
             // proof, and occurs once. The excerpt "Field trip" also occurs once, before the
             // colon, so it lies outside the quote. In the next row the excerpt occurs twice.
             for (int index : {0, 1})
                 c.item(index)["evidence"][1]["excerpt"] = "FIELD TRIP on Friday.";
             c.proof()["action_quote"] = "FIELD TRIP on Friday.";
         }},
        {"the same sentence in the fixture's own letter case",
         [](Captures& c) { c.setBlockText(0, "Field trip: Field trip on Friday."); }},
        {"label twice in the block", [](Captures& c) { c.setBlockText(0, "Field trip on Friday. Friday!"); }},
        {"label not cited at the place",
         [](Captures& c) { c.item(0)["display_identity"]["occurrence_evidence"][0]["location_id"] = "l2"; }},
        {"action not carried by the right candidate", [](Captures& c) { c.item(1)["evidence"].erase(1); }},
    });
}

TEST(LocatedActionProof, ExactIdenticalAndNamed)
{
    ASSERT_TRUE(locatedAction("EXACT_LOCATED_ACTION").proven());
    // This type is proven across two places, whereas the other two are built here with both blocks
    // at one place.
    ASSERT_TRUE(locatedAction("IDENTICAL_DOCUMENT_ACTION_CONTEXT", false).proven());
    ASSERT_TRUE(locatedAction("EXACT_LOCATED_NAMED_OBJECT_ACTION").proven());
    // The late read is 9.5 days old, or 820800 seconds, against a threshold of 604800. Clearing
    // the reviews leaves texts and hashes in agreement and still refuses the proof.
    expectCases([] { return locatedAction("EXACT_LOCATED_ACTION"); }, {
        {"different kinds", [](Captures& c) { c.item(1)["kind_candidate"] = "LOADED_OBJECT"; }},
        {"quote twice in one block",
         [](Captures& c) { c.setBlockText(1, "Submit the lab report by Friday. Submit the lab report by Friday."); }},
        {"right block read too long ago",
         [](Captures& c) { c.contexts["br"]["last_successful_at"] = "2026-03-01T00:00:00Z"; }},
        {"empty action quote", [](Captures& c) { c.proof()["action_quote"] = ""; }},
        {"alternatives of one partition",
         [](Captures& c) {
             // Both blocks name the same group but different members of it, so they are
             // alternatives to each other and cannot hold one action.
             c.block(0)["partition"] = Json{"group", "1"};
             c.block(1)["partition"] = Json{"group", "2"};
         }},
        {"no fresh review of the quote", [](Captures& c) { c.reviews.clear(); }},
    });
    // The row changes nothing, because the builder's false already puts the two sides at different
    // places.
    expectCases([] { return locatedAction("EXACT_LOCATED_ACTION", false); }, {
        {"different bindings", [](Captures&) {}},
    });
    // Here the handles must differ and the block texts must be equal to the character: two blanks
    // after the colon are enough to refuse, though the action quote itself is still found once in
    // each block.
    expectCases([] { return locatedAction("IDENTICAL_DOCUMENT_ACTION_CONTEXT", false); }, {
        {"one source handle", [](Captures& c) { c.block(1)["s"] = "syllabus"; }},
        {"texts differ by one blank",
         [](Captures& c) { c.setBlockText(1, "Lab 3:  Submit the lab report by Friday."); }},
        {"different kinds", [](Captures& c) { c.item(1)["kind_candidate"] = "LOADED_OBJECT"; }},
    });
    // In contrast to the two types above, candidates of different kinds are accepted. An
    // occurrence label on one side alone does no harm; "Week 3" against "Week 4" does.
    expectCases([] { return locatedAction("EXACT_LOCATED_NAMED_OBJECT_ACTION"); }, {
        {"different kinds go on", [](Captures& c) { c.item(1)["kind_candidate"] = "LOADED_OBJECT"; }, true},
        {"left name only whitespace", [](Captures& c) { c.item(0)["name"] = "  \t"; }},
        {"different names", [](Captures& c) { c.item(1)["name"] = "Lab 4 report"; }},
        {"name quote twice in the left block but once, whole, in the action quote",
         [](Captures& c) {
             // References, evidence and name quote all change to "lab report", so each reference
             // is still cited by its candidate.
             for (const char* side : {"left_name_ref", "right_name_ref"})
                 c.proof()[side]["excerpt"] = "lab report";
             for (int index : {0, 1})
                 c.item(index)["evidence"][1]["excerpt"] = "lab report";
             c.proof()["name_quote"] = "lab report";
             // The left block now holds "lab report" twice, but "Submit the lab report by Friday."
             // occurs once and holds it once. The name is therefore looked for within the action
             // quote, and the proof stands.
             c.setBlockText(0, "Lab 3 lab report: Submit the lab report by Friday.");
         },
         true},
        {"name quote only inside a longer word",
         [](Captures& c) {
             c.proof()["name_quote"] = "Friday";
             c.proof()["action_quote"] = "Submit the lab report by Fridays.";
         }},
        {"one occurrence label set", [](Captures& c) { c.item(0)["display_identity"] = {{"occurrence_label", "Week 3"}}; },
         true},
        {"two different occurrence labels",
         [](Captures& c) {
             c.item(0)["display_identity"] = {{"occurrence_label", "Week 3"}};
             c.item(1)["display_identity"] = {{"occurrence_label", "Week 4"}};
         }},
        {"name reference elsewhere", [](Captures& c) { c.proof()["left_name_ref"]["location_id"] = "l9"; }},
    });
}

namespace {

// The single place behind the remaining builders, so both sides of each relation share one binding
// until a row changes it.
const Json kSessionPlace = place("s3", "e3", "l3");

// Both sides rest on block b1 and one binding; what varies is the type, the field each side claims
// and the quote that supports them.
Json bilateralProof(const char* type, const char* leftField, const char* rightField, const std::string& quote)
{
    const std::string binding = actionLocationIdentity(kSessionPlace).toStdString();
    return Json{{"type", type},          {"left_block", "b1"},       {"right_block", "b1"},
                {"left_binding", binding}, {"right_binding", binding}, {"support_quote", quote},
                {"left_field", leftField}, {"right_field", rightField}};
}

// Two lab sections sharing the session one sentence names.
Captures sharedSession()
{
    Captures c;
    const std::string text = "Both lab sections meet in Session B on Monday.";
    c.addBlock("b1", "labs", kSessionPlace, text);
    // The names differ and neither stands in the block. What ties the candidates together is the
    // session entry on each side, which cites the sentence holding the support quote.
    c.addCandidate("left", "Lab section 1", {entry(kSessionPlace, "session", text)}, "b1");
    c.addCandidate("right", "Lab section 2", {entry(kSessionPlace, "session", text)}, "b1");
    c.relation = relationOf(bilateralProof("BILATERAL_SHARED_EVENT_SESSION", "session", "session", "meet in Session B"));
    // Replaces the default set by relationOf; this proof is refused for SAME_OBJECT_ASPECTS.
    c.relation["relation_type"] = "SAME_ACTION_OCCURRENCE";
    return c;
}

// A date and a start time of one named lab in one sentence.
Captures namedAspect()
{
    Captures c;
    const std::string text = "Lab 3 starts at 2 pm on March 14.";
    c.addBlock("b1", "labs", kSessionPlace, text);
    // The name becomes entry 1 on both sides, after the date or start time, and is also what both
    // references of the name proof point to.
    const Json name = entry(kSessionPlace, "name", "Lab 3");
    c.addCandidate("left", "Lab 3 date", {entry(kSessionPlace, "date", text), name}, "b1");
    c.addCandidate("right", "Lab 3 start", {entry(kSessionPlace, "start_time", text), name}, "b1");
    // The support quote spans the time and the date, so it covers the values of both fields. It
    // leaves out "Lab 3", which the name proof supplies separately.
    c.relation = relationOf(bilateralProof("BILATERAL_NAMED_OBJECT_ASPECT", "date", "start_time", "starts at 2 pm on March 14"));
    c.proof()["name_proof"] = Json{{"left_ref", name}, {"right_ref", name}, {"quote", "Lab 3"}};
    return c;
}

// A reading that prepares a quiz, both quoted in one context sentence.
Captures preparation()
{
    Captures c;
    const std::string text = "Read chapter 2 before the Lab 3 quiz.";
    c.addBlock("b1", "labs", kSessionPlace, text);
    // The returned reference turns the left candidate into a PREPARATION; the right one keeps the
    // default COURSE_EVENT.
    c.addCandidate("left", "Chapter 2 reading", {entry(kSessionPlace, "requirement", "Read chapter 2")}, "b1")["kind_candidate"] =
        "PREPARATION";
    c.addCandidate("right", "Lab 3 quiz", {entry(kSessionPlace, "requirement", "Lab 3 quiz")}, "b1");
    const std::string binding = actionLocationIdentity(kSessionPlace).toStdString();
    // The context quote is the whole sentence and holds the two side quotes as separate parts,
    // "Read chapter 2" and "Lab 3 quiz". The dependent and the parent are named by candidate id,
    // independent of left and right.
    c.relation = relationOf(Json{{"type", "LOCATED_DEPENDENT_PREPARATION"},
                                 {"left_block", "b1"},
                                 {"right_block", "b1"},
                                 {"left_binding", binding},
                                 {"right_binding", binding},
                                 {"context_quote", text},
                                 {"left_quote", "Read chapter 2"},
                                 {"right_quote", "Lab 3 quiz"},
                                 {"dependent_id", "left"},
                                 {"parent_id", "right"}});
    c.relation["relation_type"] = "DEPENDENT_PREPARATION";
    return c;
}

} // namespace

TEST(BilateralFieldProof, SharedSessionAndNamedAspect)
{
    ASSERT_TRUE(sharedSession().proven());
    ASSERT_TRUE(namedAspect().proven());
    // The proof needs one relation type, course events on both sides and a support quote that is
    // not empty and occurs once in the block.
    expectCases(sharedSession, {
        {"session and date fields",
         [](Captures& c) {
             // Proof and evidence change together, so the right side still cites the field it
             // claims; a session and a date do not make a shared session.
             c.proof()["right_field"] = "date";
             c.item(1)["evidence"][0]["field"] = "date";
         }},
        {"claimed as aspects of one object", [](Captures& c) { c.relation["relation_type"] = "SAME_OBJECT_ASPECTS"; }},
        {"one side not a course event", [](Captures& c) { c.item(1)["kind_candidate"] = "PREPARATION"; }},
        {"valid but different bindings",
         [](Captures& c) {
             // The second block gets its own context and review. The update replaces the four
             // place keys of the cited entry and keeps its field and excerpt, so the right binding
             // is valid in itself but is not the left one.
             const Json other = place("s4", "e4", "l4");
             c.addBlock("b2", "other", other, "Both lab sections meet in Session B on Monday.");
             c.proof()["right_block"] = "b2";
             c.proof()["right_binding"] = actionLocationIdentity(other).toStdString();
             c.item(1)["evidence"][0].update(other);
         }},
        {"support quote twice in the block",
         [](Captures& c) { c.setBlockText(0, "Both lab sections meet in Session B; meet in Session B on Monday."); }},
        {"empty support quote", [](Captures& c) { c.proof()["support_quote"] = ""; }},
    });
    // Even a blank added to the end of a reference's excerpt is enough to refuse: "Lab 3 " is not
    // what the candidate cites.
    expectCases(namedAspect, {
        {"a field outside the six",
         [](Captures& c) {
             // The evidence follows the proof, so the claimed field is still cited and its name is
             // what the row tests.
             c.proof()["left_field"] = "grading_category";
             c.item(0)["evidence"][0]["field"] = "grading_category";
         }},
        {"quote only inside a longer word in one excerpt",
         [](Captures& c) {
             // "Lab" is a whole word in the left excerpt "Lab 3", but in the right one it is only
             // the start of "Labs". The right evidence changes with its reference to keep the
             // citation intact.
             c.proof()["name_proof"]["quote"] = "Lab";
             c.proof()["name_proof"]["right_ref"]["excerpt"] = "Labs 3";
             c.item(1)["evidence"][1]["excerpt"] = "Labs 3";
         }},
        {"name references at two places",
         [](Captures& c) { c.proof()["name_proof"]["right_ref"]["location_id"] = "l9"; }},
        {"name reference the candidate does not cite",
         [](Captures& c) { c.proof()["name_proof"]["left_ref"]["excerpt"] = "Lab 3 "; }},
        {"no name proof", [](Captures& c) { c.proof().erase("name_proof"); }},
        {"claimed as one occurrence", [](Captures& c) { c.relation["relation_type"] = "SAME_ACTION_OCCURRENCE"; }},
    });
}

TEST(DependentPreparationProof, ProvenAndRefused)
{
    ASSERT_TRUE(preparation().proven());
    expectCases(preparation, {
        {"dependent and parent named the other way round",
         [](Captures& c) {
             // The kind is checked on the candidate named as dependent, so the right one has to
             // become a PREPARATION. The left one keeps that kind too, which shows that a parent
             // may have it.
             c.proof()["dependent_id"] = "right";
             c.proof()["parent_id"] = "left";
             c.item(1)["kind_candidate"] = "PREPARATION";
         },
         true},
        {"dependent is a course event", [](Captures& c) { c.item(0)["kind_candidate"] = "COURSE_EVENT"; }},
        {"dependent of another pair", [](Captures& c) { c.proof()["dependent_id"] = "reading"; }},
        {"equal quotes",
         [](Captures& c) {
             // The evidence changes with the quote, so the right side still cites what it claims,
             // but both sides now point to the same words.
             c.proof()["right_quote"] = "Read chapter 2";
             c.item(1)["evidence"][0]["excerpt"] = "Read chapter 2";
         }},
        {"context without the right quote", [](Captures& c) { c.proof()["context_quote"] = "Read chapter 2 before the quiz."; }},
        {"context twice in the block",
         [](Captures& c) { c.setBlockText(0, "Read chapter 2 before the Lab 3 quiz. Read chapter 2 before the Lab 3 quiz."); }},
        {"two blocks", [](Captures& c) { c.proof()["right_block"] = "b2"; }},
        {"another relation type", [](Captures& c) { c.relation["relation_type"] = "SAME_OBJECT_ASPECTS"; }},
    });
}
