/*
 * Exercises the rules that judge a pair of members: whether a reference is a member's own and
 * backed by evidence, whether a replaced period is proven so, and what a decision about the pair
 * leads to. Small JSON fixtures supply the inputs, and in the reference and period tables a row
 * applies one change to a fresh copy, so a differing result comes from that change. Most refusals
 * are compared as text through outcome(). The same-action table catches errors itself, because it
 * must also inspect the list of held records that the rules fill in.
 */
#include "requirements/reviews/direct_review_error.h"
#include "requirements/reviews/owned_reference_resolution.h"
#include "requirements/reviews/period_supersession.h"
#include "requirements/reviews/same_action_rules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Malformed fixture text throws while parsing, so a typo in a literal surfaces as an exception and
// not as a wrong expectation.
Json j(const char* text)
{
    return Json::parse(text);
}

// What a throwing step ended with: "" for a pass, the review message, or
// "corrupt input".
std::string outcome(const std::function<void()>& step)
{
    // Exceptions other than PlatformError are not turned into text. They leave this function and
    // fail the test.
    try {
        step();
        return "";
    } catch (const PlatformError& error) {
        // Corrupt input is recognised before the message is read, so the tests do not depend on
        // the wording of that error.
        if (isCorruptInputError(error))
            return "corrupt input";
        return error.localizedDescription().toStdString();
    }
}

// One member m1 with a name, a date and a context reference in block b1 of
// the syllabus, and m2's reference r9 in the same block.
struct ResolutionFixture {
    // start and end are offsets into the block's text with end exclusive: in "Quiz 1 is due Friday
    // at 5 pm." the name covers 0 to 6, "Friday" 14 to 20 and "5 pm" 24 to 28. r9 has the same
    // block, quote and span as r1 and differs in its owner, so text alone cannot tell them apart.
    std::map<QString, Json> references{
        {"r1", j(R"({"id":"r1","block":"b1","field":"name","quote":"Quiz 1","original_id":"m1","start":0,"end":6})")},
        {"r2", j(R"({"id":"r2","block":"b1","field":"date","quote":"Friday","original_id":"m1","start":14,"end":20})")},
        {"r3", j(R"({"id":"r3","block":"b2","field":"context","quote":"Quizzes","original_id":"m1","start":0,"end":7})")},
        {"r4", j(R"({"id":"r4","block":"b1","field":"period_action_time","quote":"5 pm","original_id":"m1","start":24,"end":28})")},
        {"r9", j(R"({"id":"r9","block":"b1","field":"name","quote":"Quiz 1","original_id":"m2","start":0,"end":6})")}};
    // Both blocks share source, version and evidence and differ in location. That lets r3 in b2 be
    // accepted as context although m1's proof names b1.
    BlockMap blocks{{"b1", j(R"({"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l1",
                              "text":"Quiz 1 is due Friday at 5 pm.","source_url":"u","observed_at":"t"})")},
                    {"b2", j(R"({"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l2",
                              "text":"Quizzes","source_url":"u","observed_at":"t"})")}};
    // The name entry is DIRECT and the date entry CONTEXT, with a raw quote narrower than its
    // excerpt. The period holding "at 5 pm" starts out stale, so r4 has no backing until a row
    // sets its fresh flag.
    std::map<QString, Json> items{
        {"m1", j(R"({"id":"m1","evidence":[
            {"field":"name","relation_type":"DIRECT","source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","excerpt":"Quiz 1 is due Friday"},
            {"field":"date","relation_type":"CONTEXT","source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","excerpt":"Quiz 1 is due Friday","raw_quote":"due Friday"}],
            "source_period_candidates":[{"fresh":false,"formal_task_permission":false,"action_time_evidence":[
               {"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","excerpt":"at 5 pm"}]}]})")},
        {"m2", j(R"({"id":"m2","evidence":[]})")}};
    // proof lists block ids. m1 rests on b1, while m2 has no proof block.
    std::map<QString, Json> candidates{{"m1", j(R"({"original_id":"m1","proof":["b1"]})")},
                                       {"m2", j(R"({"original_id":"m2","proof":[]})")}};
    // Nobody is held and both members are reviewed, so the eligibility checks pass until a test
    // edits these sets.
    QSet<QString> held;
    QSet<QString> reviewed{"m1", "m2"};

    // Tests call this again after each edit of the fixture, so their checks do not depend on
    // whether the tables copy these members or refer to them.
    OwnedReferenceTables tables() const { return {references, blocks, items, candidates, held, reviewed}; }
};

} // namespace

TEST(OwnedReferenceResolution, EachReferenceIsTheMembersOwnAndBacked)
{
    // An empty expected text means the reference resolved. In the "due Monday" row the excerpt
    // still contains r2's quote "Friday", yet the reference is refused: once a raw quote is
    // present, the excerpt is no fallback.
    const struct {
        const char* name;
        // A null change runs the row on the fixture as it stands.
        std::function<void(ResolutionFixture&)> change;
        const char* reference;
        const char* expected;
    } rows[] = {
        {"own name cited in its evidence", nullptr, "r1", ""},
        {"another member's reference", nullptr, "r9", "foreign reference/dimension"},
        {"raw quote takes precedence over the excerpt", nullptr, "r2", ""},
        {"raw quote lacking the quote",
         [](ResolutionFixture& f) { f.items["m1"]["evidence"][1]["raw_quote"] = "due Monday"; }, "r2",
         "current own field proof"},
        {"evidence from another version",
         [](ResolutionFixture& f) { f.items["m1"]["evidence"][0]["version"] = "v0"; }, "r1", "current own field proof"},
        {"context on the source of a proof block", nullptr, "r3", ""},
        {"context without a proof block of its source",
         [](ResolutionFixture& f) { f.candidates["m1"]["proof"] = Json::array({"b9"}); }, "r3", "context source"},
        {"period time only in a stale period", nullptr, "r4", "current own field proof"},
        {"period time in a fresh period",
         [](ResolutionFixture& f) { f.items["m1"]["source_period_candidates"][0]["fresh"] = true; }, "r4", ""},
        {"unknown reference", nullptr, "r7", "corrupt input"},
        {"member without candidate", [](ResolutionFixture& f) { f.candidates.erase("m1"); }, "r1", "corrupt input"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Changes edit the fixture in place, so it is rebuilt for every row to keep one row from
        // affecting the next.
        ResolutionFixture fixture;
        // Calling an empty std::function would throw, so rows without a change must be skipped
        // here.
        if (row.change)
            row.change(fixture);
        EXPECT_EQ(outcome([&] { resolveOwnedReference(row.reference, "m1", fixture.tables()); }), row.expected);
    }
    ResolutionFixture fixture;
    // r2 is m1's own and resolves in the table above, but its field is date and the allowed set
    // holds just name. A wrong dimension gives the same message as a foreign reference.
    EXPECT_EQ(outcome([&] { resolveOwnedReference("r2", "m1", fixture.tables(), QSet<QString>{"name"}); }),
              "foreign reference/dimension");
    // Only a DIRECT entry cites directly: the date entry is CONTEXT.
    EXPECT_TRUE(hasDirectSourceCitation(fixture.references["r1"], fixture.tables(), "m1"));
    // Ownership and direct citation are separate questions: r2 resolves as m1's reference through
    // its CONTEXT entry but does not count as cited directly.
    EXPECT_FALSE(hasDirectSourceCitation(fixture.references["r2"], fixture.tables(), "m1"));
}

TEST(OwnedReferenceResolution, MemberListsClaimContextAndCitations)
{
    ResolutionFixture fixture;
    EXPECT_EQ(outcome([&] { resolveMemberOwnedReferences({"r1", "r2"}, "m1", fixture.tables()); }), "");
    // The result follows the order of the request, not the key order of the reference map.
    EXPECT_EQ(resolveMemberOwnedReferences({"r2", "r1"}, "m1", fixture.tables())[0]["id"], "r2");
    // A repeated id is refused, not merged into one.
    EXPECT_EQ(outcome([&] { resolveMemberOwnedReferences({"r1", "r1"}, "m1", fixture.tables()); }), "eligible owned refs");
    fixture.reviewed.remove("m1");
    // An empty list does not get past the eligibility check once m1 is no longer reviewed.
    EXPECT_EQ(outcome([&] { resolveMemberOwnedReferences({}, "m1", fixture.tables()); }), "eligible owned refs");
    // m1 is now both unreviewed and held. The hold message is the one reported, so the hold must
    // be tested ahead of eligibility; swapping those checks would change this result.
    fixture.held.insert("m1");
    EXPECT_EQ(outcome([&] { resolveMemberOwnedReferences({}, "m1", fixture.tables()); }), "independent review hold");

    // An empty list, a repeated block and the unknown block b3 all end in the same refusal. The
    // passing case names b2 before b1, so the ids need not be sorted.
    EXPECT_EQ(outcome([&] { requireCompleteClaimContext({}, fixture.blocks); }), "complete claim context");
    EXPECT_EQ(outcome([&] { requireCompleteClaimContext({"b1", "b1"}, fixture.blocks); }), "complete claim context");
    EXPECT_EQ(outcome([&] { requireCompleteClaimContext({"b1", "b3"}, fixture.blocks); }), "complete claim context");
    EXPECT_EQ(outcome([&] { requireCompleteClaimContext({"b2", "b1"}, fixture.blocks); }), "");

    // The citation carries the block's source_version under the key version, the name that
    // evidence entries use, and drops the old key.
    EXPECT_EQ(requiredBlockCitation("b1", fixture.blocks)["version"], "v1");
    EXPECT_FALSE(requiredBlockCitation("b1", fixture.blocks).contains("source_version"));
    // A block that lacks a field the citation needs is treated as corrupt input; the citation is
    // not returned with a gap.
    fixture.blocks["b1"].erase("source_url");
    EXPECT_EQ(outcome([&] { requiredBlockCitation("b1", fixture.blocks); }), "corrupt input");
    // evidence_id is absent on both sides, and that counts as a match.
    EXPECT_TRUE(citationFieldsMatch({{"evidence_id", "evidence_id"}}, j("{}"), j(R"({"source_id":"x"})")));
}

TEST(OwnedReferenceResolution, MemberIdentityEvidenceFindsOwnNamesInAnchorsOrGradingSpans)
{
    ResolutionFixture fixture;
    // No anchor and no grading: nothing, whatever names the member has.
    EXPECT_TRUE(memberIdentityEvidence("m1", JsonList{fixture.references["r2"]}, false, fixture.tables()).empty());
    // This anchor quotes "due" in b1, the block that also holds m1's name.
    const Json requirement = j(R"({"id":"rq","block":"b1","field":"requirement","quote":"due"})");
    const JsonList found = memberIdentityEvidence("m1", {requirement}, false, fixture.tables());
    // r9 quotes the same name at the same place, but it belongs to m2 and so must not be found for
    // m1.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["id"], "r1");
    // A directly cited grading reference spanning the name backs it.
    fixture.items["m1"]["evidence"].push_back(j(R"({"field":"graded","relation_type":"DIRECT","source_id":"s1","version":"v1",
        "evidence_id":"e1","location_id":"l1","excerpt":"Quiz 1 is due"})"));
    // The span 0 to 13 encloses r1's 0 to 6, and the evidence entry just added cites the same
    // words directly. Both facts let the grading text stand behind the name.
    const Json graded = j(R"({"id":"rg","block":"b1","field":"graded","quote":"Quiz 1 is due","start":0,"end":13})");
    EXPECT_EQ(memberIdentityEvidence("m1", {graded}, true, fixture.tables()).size(), 1u);
    // The same reference finds nothing when the flag is off, so grading text alone does not count
    // as an anchor.
    EXPECT_TRUE(memberIdentityEvidence("m1", {graded}, false, fixture.tables()).empty());
    // An unknown member is an error even with no anchors, whereas a known member in that position
    // gives an empty result.
    EXPECT_EQ(outcome([&] { memberIdentityEvidence("m7", {}, false, fixture.tables()); }), "corrupt input");
}

namespace {

// Two current members of one course whose periods a fresh saved review of
// the syllabus confirms.
Json periodDocument()
{
    // From 23 February 08:00 to 2 March 08:00 is exactly seven days, or 604800 seconds, so the
    // review sits right on the edge of its threshold. Its excerpt contains both the old and the
    // new wording.
    return j(R"({"display_reference_time":"2026-03-02T08:00:00Z",
        "source_health":[{"source_id":"s1","content_version":"v1","read_status":"SUCCESS_WITH_CONTENT","freshness_threshold_seconds":604800}],
        "saved_source_reviews":[{"fresh":true,"course_id":"c","source_id":"s1","source_version":"v1","evidence_id":"e1",
          "location_id":"l1","observed_at":"2026-02-23T08:00:00Z","excerpt":"Was due Monday 9 am; now due Friday 5 pm."}]})");
}

Json supersededMember()
{
    // The superseded and the active candidate share role and action key, which makes the second a
    // replacement for the first. Their time excerpts are different pieces of the one saved review,
    // and the semantic period has a superseded candidate to match.
    return j(R"({"course_id":"c","semantic_relations":{"periods":[{"state":"SUPERSEDED","role":"DUE","action_key":"a"}]},
        "source_period_candidates":[
          {"semantic_state":"SUPERSEDED","qualification":"SUPERSEDED_SOURCE_PERIOD","role":"DUE","action_key":"a","conflicts":[],
           "source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","raw_quote":"Was due Monday 9 am",
           "action_time_evidence":[{"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","excerpt":"Monday 9 am"}]},
          {"semantic_state":"ACTIVE","role":"DUE","action_key":"a","conflicts":[],
           "source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","raw_quote":"now due Friday 5 pm",
           "action_time_evidence":[{"source_id":"s1","version":"v1","evidence_id":"e1","location_id":"l1","excerpt":"Friday 5 pm"}]}]})");
}

} // namespace

TEST(PeriodSupersession, CurrentPeriodsAndProvenSupersession)
{
    // Of these six the superseded DUE period is dropped, because an active DUE period exists. The
    // superseded OPEN one has no active counterpart and stays. A superseded UNKNOWN stays even
    // beside an active UNKNOWN, and a cancelled period is not dropped here.
    const JsonList periods{j(R"({"semantic_state":"SUPERSEDED","role":"DUE"})"), j(R"({"semantic_state":"SUPERSEDED","role":"OPEN"})"),
                           j(R"({"semantic_state":"ACTIVE","role":"DUE"})"), j(R"({"semantic_state":"CANCELED","role":"DUE"})"),
                           j(R"({"semantic_state":"ACTIVE","role":"UNKNOWN"})"), j(R"({"semantic_state":"SUPERSEDED","role":"UNKNOWN"})")};
    const JsonList current = currentPeriodCandidates(periods);
    ASSERT_EQ(current.size(), 5u);
    EXPECT_EQ(current[0]["role"], "OPEN");

    // The rows fix the accepted threshold: 0 and 604801 fail, 604800 passes. Observing one second
    // earlier makes the age 604801 seconds and fails too. The fresh flag must be a real boolean,
    // since the number 1 is refused.
    const struct {
        const char* name;
        // The first argument is the member and the second the document.
        std::function<void(Json&, Json&)> change;
        bool proven;
    } rows[] = {
        {"replacement confirmed by a fresh review", nullptr, true},
        {"threshold of exactly seven days", [](Json&, Json& d) { d["source_health"][0]["freshness_threshold_seconds"] = 604800; }, true},
        {"observed one second too early",
         [](Json&, Json& d) { d["saved_source_reviews"][0]["observed_at"] = "2026-02-23T07:59:59Z"; }, false},
        {"threshold above seven days", [](Json&, Json& d) { d["source_health"][0]["freshness_threshold_seconds"] = 604801; }, false},
        {"threshold of zero", [](Json&, Json& d) { d["source_health"][0]["freshness_threshold_seconds"] = 0; }, false},
        {"review observed after the reference time",
         [](Json&, Json& d) { d["saved_source_reviews"][0]["observed_at"] = "2026-03-02T08:00:01Z"; }, false},
        {"reference time missing", [](Json&, Json& d) { d.erase("display_reference_time"); }, false},
        {"first health entry of the source is stale",
         [](Json&, Json& d) {
             // The stale entry goes in front of the matching one. The proof fails although the v1
             // entry is still there, so the first health entry of a source decides and later ones
             // are not searched.
             d["source_health"].insert(d["source_health"].begin(),
                                       j(R"({"source_id":"s1","content_version":"v0","read_status":"SUCCESS_WITH_CONTENT","freshness_threshold_seconds":604800})"));
         },
         false},
        {"review fresh as the number 1", [](Json&, Json& d) { d["saved_source_reviews"][0]["fresh"] = 1; }, false},
        {"old and new quoted from one excerpt",
         [](Json& m, Json&) { m["source_period_candidates"][1]["action_time_evidence"][0]["excerpt"] = "Monday 9 am"; }, false},
        {"semantic period without its candidate",
         [](Json& m, Json&) { m["semantic_relations"]["periods"][0]["role"] = "OPEN"; }, false},
        {"no superseded candidate",
         [](Json& m, Json&) { m["source_period_candidates"].erase(0); }, false},
        {"replacement with a conflict",
         [](Json& m, Json&) { m["source_period_candidates"][1]["conflicts"] = Json::array({Json::object()}); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Member and document are both rebuilt because a change may edit either in place.
        Json member = supersededMember();
        Json document = periodDocument();
        if (row.change)
            row.change(member, document);
        EXPECT_EQ(isSupersessionProven(member, document), row.proven);
    }
}

namespace {

// Passing "requirement" as a time field leaves that side's time list filled but without a time
// reference. The rules then treat the side as owning no time, so the field counts and not the mere
// presence of an entry.
PairOwnedReferences bothOwn(const char* leftTimeField = "date", const char* rightTimeField = "date")
{
    auto ref = [](const char* field) { return Json{{"field", field}, {"block", "b1"}, {"quote", "Friday 5 pm"}}; };
    return {{"left", {{"object", {ref("name")}}, {"action", {ref("requirement")}}, {"time", {ref(leftTimeField)}}}},
            {"right", {{"object", {ref("name")}}, {"action", {ref("requirement")}}, {"time", {ref(rightTimeField)}}}}};
}

Json decision(const char* occurrence, const char* object, const char* dateRole)
{
    Json d{{"id", "p1"}, {"left_member_id", "m1"}, {"right_member_id", "m2"}, {"occurrence_relation", occurrence},
           {"source_object_relation", object}};
    // A null role leaves the key out altogether instead of storing a null value, which is the case
    // the "date role absent" row needs.
    if (dateRole)
        d["date_role_relation"] = dateRole;
    return d;
}

Json periodItem(const char* startTime)
{
    // The date is the same in every item made here, so two such items can disagree in their start
    // time alone.
    Json item = j(R"({"source_period_candidates":[{"semantic_state":"ACTIVE","role":"DUE","normalized":{"year":2026,"month":3,"day":6}}]})");
    if (startTime)
        item["source_period_candidates"][0]["normalized"]["start_time"] = startTime;
    return item;
}

} // namespace

TEST(SameActionRules, DecisionTable)
{
    // An empty item states no periods, recurrences or field conflicts, so it supplies no reason of
    // its own to hold the pair.
    const Json plain = Json::object();
    // Start times 23:59 and 23:00 hold the pair, while 23:59 against an unstated time still passes
    // as direct. The boundary row has the same differing times and a bounded member but is not
    // held, because its date role says the claims differ.
    const struct {
        const char* name;
        Json decision;
        // An empty map is enough for the distinct occurrence row, which reaches its outcome
        // without any owned references.
        PairOwnedReferences owned;
        Json left;
        Json right;
        // Member ids, not sides: naming m2 alone is enough to hold the whole pair.
        QSet<QString> bounded;
        const char* outcome; // "direct", "object", "none", "boundary", a hold reason, or an error message
    } rows[] = {
        {"all rules pass", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"), bothOwn(),
         periodItem("23:59"), periodItem(nullptr), {}, "direct"},
        {"distinct occurrence of one object", decision("DISTINCT_OCCURRENCE", "SAME_SOURCE_OBJECT", nullptr), {}, plain,
         plain, {}, "none"},
        {"left owns no time", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"),
         bothOwn("requirement"), plain, plain, {}, "DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED"},
        {"left owns no time, not one object", decision("SAME_DIRECT_STUDENT_ACTION", "DISTINCT_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"),
         bothOwn("requirement"), plain, plain, {}, "unsupported object fallback"},
        {"bounded right member", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"), bothOwn(),
         plain, plain, {"m2"}, "DIRECT_REVIEW_SOURCE_POSITION_NOT_SUBMISSION"},
        {"date role absent", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", nullptr), bothOwn(), plain, plain, {},
         "DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED"},
        {"recurring left item", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"), bothOwn(),
         j(R"({"semantic_relations":{"recurrences":[{}]}})"), plain, {}, "DIRECT_REVIEW_KNOWN_CONFLICT_OR_SERIES"},
        {"conflicted right field", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"), bothOwn(),
         plain, j(R"({"field_verification":{"date":{"conflicts":[1]}}})"), {}, "DIRECT_REVIEW_KNOWN_CONFLICT_OR_SERIES"},
        {"cancelled period", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"), bothOwn(),
         plain, j(R"({"source_period_candidates":[{"semantic_state":"CANCELED"}]})"), {}, "DIRECT_REVIEW_KNOWN_PERIOD_CONFLICT"},
        {"start times differ", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_COMPATIBLE"), bothOwn(),
         periodItem("23:59"), periodItem("23:00"), {}, "DIRECT_REVIEW_BILATERAL_PERIOD_CONFLICT"},
        {"time boundary owned on both sides", decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_DIFFERENT_CLAIMS"),
         bothOwn(), periodItem("23:59"), periodItem("23:00"), {"m1"}, "boundary"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The rules append to this list, so each row needs its own for the size checks below to
        // mean anything.
        JsonList held;
        std::string got;
        try {
            const SameActionOutcome result = applySameActionRules(row.decision, row.owned, row.left, row.right, row.bounded, held);
            // The hold reason is read first because a held result can also report a time boundary,
            // as the next test shows.
            if (result.actionHoldReason) {
                got = result.actionHoldReason->toStdString();
                EXPECT_FALSE(result.directAction);
                // The size must be settled before the first record is read. A failure here ends
                // the whole test, including the rows still to come.
                ASSERT_EQ(held.size(), 1u);
                EXPECT_EQ(held[0]["state"], "HELD_KEEP_ACTION_SEPARATE");
                EXPECT_EQ(held[0]["reason"], got);
            } else if (result.directAction) {
                got = "direct";
            } else {
                got = result.timeBoundaryConflict ? "boundary" : "none";
            }
        } catch (const PlatformError& error) {
            got = error.localizedDescription().toStdString();
            // A decision refused with an error must leave no held record behind.
            EXPECT_TRUE(held.empty());
        }
        EXPECT_EQ(got, row.outcome);
    }
}

TEST(SameActionRules, PeriodTextFormsAndTimeBoundaryRecords)
{
    const std::vector<std::string_view> keys{"start_time", "utc_offset_seconds"};
    // The number 3600 and the text "3600" agree, so values are compared by their text form and not
    // by JSON type.
    EXPECT_TRUE(normalizedPeriodsAgree(keys, j(R"({"utc_offset_seconds":3600})"), j(R"({"utc_offset_seconds":"3600"})")));
    EXPECT_FALSE(normalizedPeriodsAgree(keys, j(R"({"utc_offset_seconds":3600})"), j(R"({"utc_offset_seconds":3601})")));
    // UNKNOWN, null and an empty string all count as not stated, and an unstated value cannot
    // contradict 23:59. The offset is missing on both sides in these cases, which is no
    // disagreement either.
    EXPECT_TRUE(normalizedPeriodsAgree(keys, j(R"({"start_time":"23:59"})"), j(R"({"start_time":"UNKNOWN"})")));
    EXPECT_TRUE(normalizedPeriodsAgree(keys, j(R"({"start_time":"23:59"})"), j(R"({"start_time":null})")));
    EXPECT_TRUE(normalizedPeriodsAgree(keys, j(R"({"start_time":"23:59"})"), j(R"({"start_time":""})")));

    // A time boundary pair where one side lacks action: held, and the
    // boundary stays only because both sides still own time.
    PairOwnedReferences owned = bothOwn("period_action_time", "period_action_time");
    // Clearing one side's action while leaving its time gives a pair that is held and a time
    // boundary at once.
    owned["right"]["action"].clear();
    JsonList held;
    const SameActionOutcome result = applySameActionRules(
        decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_DIFFERENT_CLAIMS"), owned, Json::object(),
        Json::object(), {}, held);
    EXPECT_TRUE(result.timeBoundaryConflict);
    EXPECT_EQ(result.actionHoldReason.value_or(QString()), "DIRECT_REVIEW_BILATERAL_ACTION_REQUIRED");

    const BlockMap blocks{{"b1", j(R"({"source_id":"s1","source_version":"v1","evidence_id":"e1","location_id":"l1",
        "text":"Due Friday 5 pm or Saturday","source_url":"u","observed_at":"t"})")}};
    const Json d = decision("SAME_DIRECT_STUDENT_ACTION", "SAME_SOURCE_OBJECT", "SAME_ROLE_DIFFERENT_CLAIMS");
    // One record is expected for each side, owned by that side's member, so the two time claims
    // stay apart.
    const JsonList records = timeBoundaryAttributes(d, bothOwn("period_action_time", "period_action_time"), "c", blocks);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["owner_member_ids"], Json::array({"m1"}));
    EXPECT_EQ(records[1]["owner_member_ids"], Json::array({"m2"}));
    // The excerpt is the reference's quote, not the block's full text, which goes on with "or
    // Saturday".
    EXPECT_EQ(records[0]["source"]["excerpt"], "Friday 5 pm");
    EXPECT_EQ(records[0]["kind"], "SEMANTIC_TIME_BOUNDARY_CONFLICT");
    EXPECT_EQ(records[0]["review_decision"], d);
    // With date as the time field no records are made, although the decision is unchanged: the
    // records depend on period_action_time references.
    EXPECT_TRUE(timeBoundaryAttributes(d, bothOwn(), "c", blocks).empty());
}
