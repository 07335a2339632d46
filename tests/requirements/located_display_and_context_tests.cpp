/*
 * Checks how labels, session text and requirement citations are tied back to located source
 * blocks, and how rows are filtered by owner and freshness. The display and context tests each
 * start from a fixture that succeeds, compare the whole result, then apply one change per table
 * row and look only at whether a result remains. Blocks and citations meet through evidence id,
 * location id and quoted text, so the fixtures' strings are chosen for how often and in what order
 * they occur. The remaining tests call the row filters directly with small hand-made rows.
 */
#include "requirements/documents/evidence_row_filters.h"
#include "requirements/documents/located_action_display.h"
#include "requirements/documents/located_occurrence_context.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Every block shares one source, version and evidence id, so the location id is what tells them
// apart. The location object matters only to the context tests.
Json block(const char* location, const char* excerpt, Json location_ = Json::object())
{
    return Json{{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                {"location_id", location}, {"excerpt", excerpt}, {"fresh", true}, {"name", "Lab handout"},
                {"location", location_}};
}

// Carries no source id or version; a test that depends on the version adds those itself.
Json cite(const char* location, const char* excerpt)
{
    return Json{{"evidence_id", "e1"}, {"location_id", location}, {"excerpt", excerpt}};
}

// The wording of the blocks is deliberate: p2 contains "section B" once, and p3 repeats a whole
// sentence so that a quote of it has two possible places.
struct DisplayFixture {
    JsonList blocks{block("p1", "Submit Lab 2 report via Gradescope."), block("p2", "Lab 2, section B meets Tuesday."),
                    block("p3", "Submit Lab 2 report. Submit Lab 2 report.")};
    // Each quote contains its label: "Lab 2 report" holds the object "Lab 2", and "Submit Lab 2"
    // holds the action "Submit". The occurrence label is empty, so it needs no evidence.
    Json candidate{{"course_id", "c1"},
                   {"display_identity",
                    {{"contract", "located-action-display-1"}, {"state", "LOCATED_SINGLE_ACTION_CANDIDATE"},
                     {"object_label", "Lab 2"}, {"action_label", "Submit"}, {"occurrence_label", ""},
                     {"uncertainties", Json::array()}, {"object_evidence", {cite("p1", "Lab 2 report")}},
                     {"action_evidence", {cite("p1", "Submit Lab 2")}}}}};

    std::optional<Json> run() const { return locatedActionDisplay(candidate, blocks); }
};

} // namespace

TEST(LocatedActionDisplay, EveryLabelLocatedAndNothingUncertain)
{
    const DisplayFixture fixture;
    const auto display = fixture.run();
    ASSERT_TRUE(display);
    // The expected span is the whole p1 block with its excerpt narrowed to the action quote, plus
    // a mark that the quote was located exactly.
    Json span = fixture.blocks[0];
    span["excerpt"] = "Submit Lab 2";
    span["action_span_binding"] = "EXACT_LOCATED_CITATION";
    // The p1 block appears twice in binding_evidence because the object and action citations each
    // contribute an entry, even when they bind to the same block. Both permissions stay false
    // although every label was located.
    const Json expected{{"contract", "located-action-display-1"},
                        {"key_components", {"c1", "Lab 2", "Submit", ""}},
                        {"state", "LOCATED_DISPLAY_CANDIDATE"},
                        {"model_output_is_candidate", true},
                        {"canonical_permission", false},
                        {"formal_task_permission", false},
                        {"binding_evidence", {fixture.blocks[0], fixture.blocks[0]}},
                        {"instance_state", "UNKNOWN"},
                        {"action_binding_evidence", {span}}};
    EXPECT_EQ(*display, expected);

    struct Case {
        const char* label;
        std::function<void(DisplayFixture&)> change;
        bool shown;
    };
    // The flag rows show that type matters: the integer 1 in source_stale refuses the display,
    // while the text "true" in source_gap is ignored. An absent uncertainties list is refused too,
    // so it does not count as an empty one.
    const Case cases[] = {
        {"another contract version", [](DisplayFixture& f) { f.candidate["display_identity"]["contract"] = "located-action-display-2"; }, false},
        {"uncertainties absent", [](DisplayFixture& f) { f.candidate["display_identity"].erase("uncertainties"); }, false},
        {"an uncertainty", [](DisplayFixture& f) { f.candidate["display_identity"]["uncertainties"] = {"date"}; }, false},
        {"stale source", [](DisplayFixture& f) { f.candidate["source_stale"] = 1; }, false},
        {"source gap as text is ignored", [](DisplayFixture& f) { f.candidate["source_gap"] = "true"; }, true},
        {"empty action label", [](DisplayFixture& f) { f.candidate["display_identity"]["action_label"] = ""; }, false},
        {"object quote lacks the label", [](DisplayFixture& f) { f.candidate["display_identity"]["object_evidence"] = Json::array({cite("p1", "report via")}); }, false},
        {"action cited elsewhere", [](DisplayFixture& f) { f.candidate["display_identity"]["action_evidence"] = Json::array({cite("p2", "Lab 2, section")}); }, false},
        {"only a title action", [](DisplayFixture& f) { f.candidate["display_identity"]["action_evidence"] = Json::array({cite("metadata:title", "Lab")}); }, false},
        {"occurrence located once", [](DisplayFixture& f) {
             // "section B" occurs once in p2 and inside the quote, so a filled occurrence label is
             // accepted once it has this evidence.
             f.candidate["display_identity"]["occurrence_label"] = "section B";
             f.candidate["display_identity"]["occurrence_evidence"] = Json::array({cite("p2", "section B meets")}); }, true},
        {"occurrence without evidence", [](DisplayFixture& f) { f.candidate["display_identity"]["occurrence_label"] = "section B"; }, false},
        {"occurrence twice in its block", [](DisplayFixture& f) {
             // The quote "section B meets" still occurs only once; it is the label that now occurs
             // twice in the block, and that is enough to refuse.
             f.blocks[1]["excerpt"] = "Lab 2, section B meets Tuesday; section B only.";
             f.candidate["display_identity"]["occurrence_label"] = "section B";
             f.candidate["display_identity"]["occurrence_evidence"] = Json::array({cite("p2", "section B meets")}); }, false},
    };
    for (const Case& item : cases) {
        // Each row starts from an untouched fixture, so the rows can be reordered or removed
        // freely.
        DisplayFixture changed;
        item.change(changed);
        EXPECT_EQ(changed.run().has_value(), item.shown) << item.label;
    }
}

TEST(LocatedActionDisplay, TitleAndRepeatedActionCitationsStayBoundButAnchorNothing)
{
    DisplayFixture fixture;
    // The three action citations differ in kind: one points at the title, one quotes text found
    // twice in p3, and one quotes text found once in p1. The p1 citation keeps the display alive,
    // since a title alone is refused in the table above.
    fixture.candidate["display_identity"]["action_evidence"] =
        JsonList{cite("metadata:title", "Lab"), cite("p3", "Submit Lab 2 report."), cite("p1", "Submit Lab 2")};
    fixture.candidate["display_identity"]["object_evidence"] = JsonList{cite("p1", "Lab 2 report"), cite("p3", "Lab 2 report. Submit")};
    const auto display = fixture.run();
    ASSERT_TRUE(display);
    // Two object citations come first and three action citations follow, which makes five and puts
    // the title, the first action citation, at index 2. The repeated p3 quote is still counted
    // here.
    EXPECT_EQ((*display)["binding_evidence"].size(), 5u);
    EXPECT_EQ((*display)["binding_evidence"][2]["location_id"], "metadata:title");
    // The repeated quote in p3 gives no span; the title and p1 ones do.
    ASSERT_EQ((*display)["action_binding_evidence"].size(), 2u);
    EXPECT_EQ((*display)["action_binding_evidence"][1]["location_id"], "p1");
}

namespace {

// The session is cited from h1 as context and the name directly from p2, with p1 between them, all
// under the same section and heading.
struct ContextFixture {
    // The order of this list is the reading order that the check relies on. The middle block gives
    // its page as text where the others use a number, and the session is still located.
    JsonList blocks{block("h1", "Week 3: Lab section B", Json{{"page", 3}, {"section", "Labs"}, {"heading", "Week 3"}}),
                    block("p1", "Prepare the circuit.", Json{{"page", "3"}, {"section", "Labs"}, {"heading", "Week 3"}}),
                    block("p2", "Lab 2 report is due.", Json{{"page", 3}, {"section", "Labs"}, {"heading", "Week 3"}})};
    // The session value "section B" must appear in its own quote, and its NEEDS_REVIEW state is
    // required: a VERIFIED session yields no context.
    Json candidate{{"course_id", "c1"}, {"name", "Lab 2 report"},
                   {"evidence", {Json{{"field", "name"}, {"relation_type", "DIRECT"}, {"evidence_id", "e1"},
                                      {"location_id", "p2"}, {"excerpt", "Lab 2 report is due"}}}},
                   {"field_verification",
                    {{"session",
                      {{"value", "section B"}, {"state", "NEEDS_REVIEW"},
                       {"evidence", {Json{{"relation_type", "CONTEXT"}, {"evidence_id", "e1"}, {"location_id", "h1"},
                                          {"excerpt", "Lab section B"}}}}}}}}};

    std::optional<Json> run() const { return locatedOccurrenceContext(candidate, blocks); }
};

} // namespace

TEST(LocatedOccurrenceContext, SessionTextBeforeTheNameUnderOneHeading)
{
    const ContextFixture fixture;
    const auto context = fixture.run();
    ASSERT_TRUE(context);
    // The evidence is the complete h1 block rather than the short quote, and the association stays
    // NEEDS_REVIEW: nearness alone does not settle that the session belongs to the name.
    EXPECT_EQ(*context, (Json{{"contract", "located-occurrence-context-1"}, {"label", "section B"},
                              {"state", "SOURCE_CONTEXT_CANDIDATE"}, {"evidence", {fixture.blocks[0]}},
                              {"association", "NEEDS_REVIEW"}, {"canonical_permission", false},
                              {"formal_task_permission", false}}));

    struct Case {
        const char* label;
        std::function<void(ContextFixture&)> change;
        bool located;
    };
    // Most refusals come from position: the name must follow the session, with no earlier mention
    // in between and in the same section. A page missing on both sides counts as equal, and only a
    // real true, not the text "true", marks the candidate stale.
    const Case cases[] = {
        {"unknown session", [](ContextFixture& f) { f.candidate["field_verification"]["session"]["value"] = "UNKNOWN"; }, false},
        {"verified session", [](ContextFixture& f) { f.candidate["field_verification"]["session"]["state"] = "VERIFIED"; }, false},
        {"direct session citation", [](ContextFixture& f) { f.candidate["field_verification"]["session"]["evidence"][0]["relation_type"] = "DIRECT"; }, false},
        {"quote without the session", [](ContextFixture& f) { f.candidate["field_verification"]["session"]["evidence"][0]["excerpt"] = "Week 3"; }, false},
        {"stale candidate", [](ContextFixture& f) { f.candidate["source_stale"] = true; }, false},
        {"stale as text is ignored", [](ContextFixture& f) { f.candidate["source_stale"] = "true"; }, true},
        {"name quoted before the session", [](ContextFixture& f) { std::swap(f.blocks[0], f.blocks[2]); }, false},
        {"name mentioned in between", [](ContextFixture& f) { f.blocks[1]["excerpt"] = "Bring the Lab 2 report draft."; }, false},
        {"another section", [](ContextFixture& f) { f.blocks[2]["location"]["section"] = "Projects"; }, false},
        {"page absent on both sides", [](ContextFixture& f) { f.blocks[0]["location"].erase("page"); f.blocks[2]["location"].erase("page"); }, true},
        {"session in a table, name in the next block", [](ContextFixture& f) { f.blocks[0]["location"]["table_id"] = "t1"; }, false},
        {"name in the session block, in a table", [](ContextFixture& f) {
             // A table does not rule the session out when the name follows it inside the same
             // block. The row above, with the name in the next block, is refused.
             f.blocks[0]["location"]["table_id"] = "t1";
             f.blocks[0]["excerpt"] = "Week 3: Lab section B, Lab 2 report is due";
             f.candidate["evidence"][0]["location_id"] = "h1"; }, true},
        {"name bound at two locations", [](ContextFixture& f) {
             // The name's quote is now present in p1 and p2 and cited at both, so there is no
             // single place to measure the session against.
             f.blocks[1]["excerpt"] = "Lab 2 report is due.";
             Json second = f.candidate["evidence"][0];
             second["location_id"] = "p1";
             f.candidate["evidence"].push_back(second); }, false},
    };
    for (const Case& item : cases) {
        ContextFixture changed;
        item.change(changed);
        EXPECT_EQ(changed.run().has_value(), item.located) << item.label;
    }
}

// Annotation adds the full block text to a citation only when field, relation and version all fit;
// other citations lose any such text they brought with them.
TEST(AnnotateLocatedBlockText, OnlyBoundDirectRequirementCitationsOfTheirOwnVersion)
{
    const JsonList blocks{block("p1", "Submit Lab 2 report via Gradescope.")};
    const Json candidate{{"course_id", "c1"}};
    Json requirement = cite("p1", "Submit Lab 2");
    requirement["field"] = "requirement";
    requirement["relation_type"] = "DIRECT";
    requirement["source_id"] = "s1";
    requirement["version"] = "v1";
    // A leftover value is planted before the copies are made, so the test can tell overwriting and
    // removal apart from leaving the field alone.
    requirement["located_block_text"] = "stale text";
    // The block is at v1, so this citation of v0 must not receive its text, even though the quote
    // would be found there.
    Json older = requirement;
    older["version"] = "v0";
    Json name = requirement;
    name["field"] = "name";
    const JsonList annotated = annotateLocatedBlockText({requirement, older, name}, candidate, blocks);
    // Citations that do not qualify are kept in their original position, so callers get back as
    // many rows as they passed.
    ASSERT_EQ(annotated.size(), 3u);
    EXPECT_EQ(annotated[0]["located_block_text"], "Submit Lab 2 report via Gradescope.");
    EXPECT_FALSE(annotated[1].contains("located_block_text"));
    EXPECT_FALSE(annotated[2].contains("located_block_text"));
}

TEST(PersonalPlatformRecords, TheStudentsOwnRecordsOfTheCourse)
{
    // Each row below differs from this one in a single key, so each tests one condition of the
    // filter.
    const Json own{{"source_id", "gs"}, {"source_type", "personal_platform_record"}, {"subject_id", "u1"},
                   {"course_id", "c1"}};
    Json otherStudent = own;
    otherStudent["subject_id"] = "u2";
    Json otherCourse = own;
    otherCourse["course_id"] = "c2";
    Json otherSource = own;
    otherSource["source_id"] = "mm";
    Json notPersonal = own;
    notPersonal["source_type"] = "official_page";
    const JsonList blocks{own, otherStudent, otherCourse, otherSource, notPersonal};
    const QStringList sources{QStringLiteral("gs")};
    // The full filter compares subject with the user and also checks course, source and type,
    // which leaves one row of the five.
    EXPECT_EQ(personalPlatformRecords(blocks, sources, Json{{"user", "u1"}}, Json{{"course_id", "c1"}}), JsonList{own});
    // An empty source list selects nothing; it does not mean all sources.
    EXPECT_TRUE(personalPlatformRecords(blocks, {}, Json{{"user", "u1"}}, Json{{"course_id", "c1"}}).empty());
    // This looser filter checks only source and type, so the other student's row and the other
    // course's row pass as well: three rows. It must not be used where ownership matters.
    EXPECT_EQ(personalPlatformRows(blocks, sources).size(), 3u);
    EXPECT_TRUE(hasPersonalPlatformRow(blocks, sources));
    // One row has the listed source but the wrong type, the other the right type but an unlisted
    // source; both conditions must hold on the same row.
    EXPECT_FALSE(hasPersonalPlatformRow({notPersonal, otherSource}, sources));
}

// Each record must be fresh and match exactly one reviewed row by its ids and excerpt. With no
// records there is nothing to fail, so the answer is true.
TEST(AllFreshWithSingleMatch, FreshAndReviewedExactlyOnce)
{
    const Json record{{"evidence_id", "e1"}, {"location_id", "p1"}, {"excerpt", "Grade 9/10"}, {"fresh", true}};
    const Json reviewed{{"evidence_id", "e1"}, {"location_id", "p1"}, {"excerpt", "Grade 9/10"}};
    EXPECT_TRUE(allFreshWithSingleMatch({record}, {reviewed}));
    EXPECT_TRUE(allFreshWithSingleMatch({}, {}));
    // A second identical reviewed row turns the match into two, which is refused just as zero
    // matches are.
    EXPECT_FALSE(allFreshWithSingleMatch({record}, {reviewed, reviewed}));
    EXPECT_FALSE(allFreshWithSingleMatch({record}, {}));
    // Freshness must be the boolean true; the text "true" does not count.
    Json textFresh = record;
    textFresh["fresh"] = "true";
    EXPECT_FALSE(allFreshWithSingleMatch({textFresh}, {reviewed}));
}
