/*
 * Runs the front part of the direct source review check against a stored golden review and changes
 * of it. A table row first edits the unpacked pieces, then the wrapper is built from them with
 * matching hashes, then a second edit may damage the wrapper itself. The result is reduced to a
 * short text and compared with the row's expectation. A failing row must therefore stay consistent
 * for the checks that come before its target, which is why several rows change two places at once.
 * Further tests read the context that a passing check returns, the error type, and how reference
 * offsets are counted.
 */
#include "direct_review_golden.h"
#include "platform/read_error.h"
#include "requirements/reviews/direct_review_error.h"
#include "requirements/reviews/direct_review_front.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using fw::test::GoldenDirectReview;

namespace {

using PieceChange = std::function<void(GoldenDirectReview&)>;
using WrapperChange = std::function<void(Json&)>;

// What checking the front of the review ended with: the empty text for a
// pass, the review error's message, or "corrupt input" / "parse error".
std::string outcome(const Json& wrapper, const Json& document)
{
    try {
        checkDirectSourceReviewFront(wrapper, document);
        return "";
    } catch (const PlatformError& error) {
        // Review failures share one domain and code 1, so only the message tells which check
        // stopped the review. That message is what the rows expect.
        if (error.domain() == directSourceReviewErrorDomain && error.code() == 1)
            return error.localizedDescription().toStdString();
        // Corrupt input gets this text only when the error carries no user info; an error with
        // details goes on to the tests below.
        if (isCorruptInputError(error) && error.userInfo().empty())
            return "corrupt input";
        // Text that is not valid JSON is kept apart from valid JSON of the wrong shape, which rows
        // expect as "corrupt input".
        if (error.domain() == fileReadErrorDomain && error.code() == jsonReadCorruptCode)
            return "parse error";
        // The domain goes into the text so that a mismatch shows where an unexpected error came
        // from. Exceptions of other types are not caught and fail the test directly.
        return "other error " + error.domain().toStdString();
    }
}

// The order of the two changes matters: pieces runs before the wrapper is built, so the hashes
// follow the edit, while wrapper runs after it, so hashes go stale unless the row updates them.
// Either may be null, and an empty expected text means the review passes.
struct Row {
    const char* name;
    PieceChange pieces;
    WrapperChange wrapper;
    const char* expected;
};

std::string outcomeOf(const Row& row)
{
    // Loads a new golden review for each row, so an edit cannot reach the next one.
    GoldenDirectReview golden = GoldenDirectReview::load();
    if (row.pieces)
        row.pieces(golden);
    // Packs the edited pieces into texts and pins. Without this step a changed report would stop
    // at "changed bytes" and never reach the check the row is about.
    Json wrapper = golden.build();
    if (row.wrapper)
        row.wrapper(wrapper);
    // The document is passed beside the wrapper, not inside it, so edits to it take effect without
    // any pin.
    return outcome(wrapper, golden.document);
}

// Returns a reference, as do the three helpers below, so a row can assign through it and change
// the golden pieces in place.
Json& pairDecision(GoldenDirectReview& g)
{
    return g.report["pair_decisions"][0];
}

Json& health(GoldenDirectReview& g, int i)
{
    return g.document["source_health"][i];
}

Json& captured(GoldenDirectReview& g)
{
    return g.sourceInput["complete_source_context"];
}

// The golden review as loaded yields no expanded context, so rows using this helper call
// withExpanded first.
Json& expanded(GoldenDirectReview& g)
{
    return g.sourceInput["expanded_source_context"];
}

// Has the signature of a piece change, so a row can name it directly as well as call it inside a
// lambda.
void withExpanded(GoldenDirectReview& g)
{
    g.addExpandedContext();
}

std::string uppercase(std::string text)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF. Digits stay as they are, so a hash differs only in its letters, which is
    // enough to show that pins are compared by case.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One row per check: one change to the golden review, and what the front
// of the validation then ends with.
const Row kRows[] = {
    // The saved review wrapper, its texts, pins and provenance.
    {"wrapper contract absent", nullptr, [](Json& w) { w.erase("contract"); }, "contract"},
    {"all three texts empty", nullptr,
     [](Json& w) { w["source_input_utf8"] = w["schema_utf8"] = w["report_utf8"] = ""; }, "bytes"},
    {"schema text not a string", nullptr, [](Json& w) { w["schema_utf8"] = 5; }, "bytes"},
    {"report pin in upper case", nullptr,
     [](Json& w) { w["report_sha256"] = uppercase(w["report_sha256"].get<std::string>()); }, "changed bytes"},
    {"fenced report pinned unfenced", nullptr,
     [](Json& w) {
         std::string text = w["report_utf8"].get<std::string>();
         // The opening fence with its line feed takes 8 characters and the line feed with the
         // closing fence takes 4, hence 12 in all. A fenced "{}" is 14 characters long, and
         // substr(8, 2) gives back "{}". The pin then fails because it must cover the fenced text.
         text = text.substr(8, text.size() - 12);
         w["report_sha256"] = GoldenDirectReview::pin(text).toStdString();
     },
     "changed bytes"},
    {"source input pin absent", nullptr, [](Json& w) { w.erase("source_input_sha256"); }, "changed bytes"},
    {"report of only the two fences", nullptr,
     [](Json& w) {
         // This text is 11 characters long, one short of the 12 that two complete fences need,
         // because both would share the single line feed. Its pin is correct, so the row gets past
         // the byte check and ends in the parser.
         w["report_utf8"] = "```json\n```";
         w["report_sha256"] = GoldenDirectReview::pin("```json\n```").toStdString();
     },
     "parse error"},
    {"report with an opening fence only", nullptr,
     [](Json& w) {
         const std::string text = "```json\n{}";
         w["report_utf8"] = text;
         // The pin matches the unclosed text, which leaves the missing closing fence as the only
         // reason for the failure.
         w["report_sha256"] = GoldenDirectReview::pin(text).toStdString();
     },
     "parse error"},
    {"schema text is an array", nullptr,
     [](Json& w) {
         // An empty array is valid JSON with a correct pin, so it passes both the byte check and
         // the parser. It ends as corrupt input because a schema has to be an object.
         w["schema_utf8"] = "[]";
         w["schema_sha256"] = GoldenDirectReview::pin("[]").toStdString();
     },
     "corrupt input"},
    {"report member the schema lacks", [](GoldenDirectReview& g) { g.report["extra"] = 1; }, nullptr, "report keys"},
    {"report contract not a string", [](GoldenDirectReview& g) { g.report["contract"] = 5; }, nullptr,
     "report string"},
    {"report flag a text", [](GoldenDirectReview& g) { g.report["formal_task_permission"] = "false"; }, nullptr,
     "report bool"},
    {"relation outside the enum", [](GoldenDirectReview& g) { pairDecision(g)["occurrence_relation"] = "MAYBE"; },
     nullptr, "report enum"},
    {"flag against the schema's constant", [](GoldenDirectReview& g) { g.report["canonical_permission"] = true; },
     nullptr, "report constant"},
    {"schema node of type number",
     [](GoldenDirectReview& g) { g.schema["properties"]["source_input_sha256"]["type"] = "number"; }, nullptr,
     "corrupt input"},
    {"object node without properties",
     [](GoldenDirectReview& g) { g.schema["properties"]["pair_decisions"]["items"].erase("properties"); }, nullptr,
     "corrupt input"},
    {"source only given as a text", [](GoldenDirectReview& g) { g.sourceInput["source_only"] = "true"; }, nullptr,
     "input contract"},
    {"report pins another source input", nullptr,
     [](Json& w) {
         // The report keeps its own pin consistent, but of other bytes.
         std::string text = w["report_utf8"].get<std::string>();
         const std::string pin = w["source_input_sha256"].get<std::string>();
         // The replacement has the length of a SHA-256 hash in hex, so only the value changes. If
         // the pin were not in the report, find would return npos and replace would throw
         // std::out_of_range instead of leaving the row without effect.
         text.replace(text.find(pin), pin.size(), std::string(64, '0'));
         w["report_utf8"] = text;
         // The wrapper and its provenance both pin the report text, so both take the new hash. The
         // disagreement about the source input is then the only one left.
         w["report_sha256"] = w["provenance"]["report_first_response_sha256"] =
             GoldenDirectReview::pin(text).toStdString();
     },
     "input contract"},
    {"authority flag absent",
     [](GoldenDirectReview& g) {
         // The flag leaves the report and the schema together. Removed from the report alone, it
         // would make the keys differ from the schema and stop the row before the authority check.
         g.report.erase("formal_task_permission");
         g.schema["properties"].erase("formal_task_permission");
     },
     nullptr, "authority"},
    {"provenance with a tool", nullptr, [](Json& w) { w["provenance"]["tools"] = 1; }, "separate direct provenance"},
    {"provenance without tools", nullptr, [](Json& w) { w["provenance"].erase("tools"); },
     "separate direct provenance"},
    {"provenance mode of another kind", nullptr, [](Json& w) { w["provenance"]["mode"] = "AI_SEMANTIC_REVIEW"; },
     "separate direct provenance"},
    {"provenance pins the unfenced report", nullptr,
     [](Json& w) {
         std::string text = w["report_utf8"].get<std::string>();
         text = text.substr(8, text.size() - 12);
         // Here the wrapper's own report pin stays right and only the provenance is wrong, so the
         // message differs from the similar row further up.
         w["provenance"]["report_first_response_sha256"] = GoldenDirectReview::pin(text).toStdString();
     },
     "provenance bytes"},
    {"provenance pins another schema", nullptr, [](Json& w) { w["provenance"]["schema_sha256"] = std::string(64, 'a'); },
     "provenance bytes"},

    // Source tables and freshness.
    {"block row one value short", [](GoldenDirectReview& g) { g.blockRow("b2").erase(5); }, nullptr, "table shape"},
    {"blocks absent", [](GoldenDirectReview& g) { g.sourceInput.erase("blocks"); }, nullptr, "corrupt input"},
    {"two candidates with one key", [](GoldenDirectReview& g) { g.sourceInput["candidates"][1]["c"] = "c1"; },
     nullptr, "duplicate identifier"},
    {"item without id", [](GoldenDirectReview& g) { g.document["items"][2].erase("id"); }, nullptr,
     "duplicate identifier"},
    {"two rows with one block id", [](GoldenDirectReview& g) { g.blockRow("b2")[0] = "b1"; }, nullptr,
     "duplicate block"},
    {"reference time not a date", [](GoldenDirectReview& g) { g.document["display_reference_time"] = "soon"; },
     nullptr, "corrupt input"},
    {"two health entries of one source",
     [](GoldenDirectReview& g) { health(g, 1)["source_id"] = "src-syllabus"; }, nullptr, "duplicate identifier"},
    {"block without binding", [](GoldenDirectReview& g) { g.blockRow("b2")[1] = "missing"; }, nullptr,
     "corrupt input"},
    {"threshold absent", [](GoldenDirectReview& g) { health(g, 0).erase("freshness_threshold_seconds"); }, nullptr,
     "corrupt input"},
    {"threshold of seven days and a half second",
     [](GoldenDirectReview& g) { health(g, 0)["freshness_threshold_seconds"] = 604800.5; }, nullptr,
     "complete context clock"},
    {"threshold of zero", [](GoldenDirectReview& g) { health(g, 0)["freshness_threshold_seconds"] = 0; }, nullptr,
     "complete context clock"},
    {"observed after the reference time",
     [](GoldenDirectReview& g) { g.sourceInput["source_bindings"]["syl"]["observed_at"] = "2026-03-02T08:00:01Z"; },
     nullptr, "complete context clock"},
    {"observed before the threshold",
     [](GoldenDirectReview& g) { g.sourceInput["source_bindings"]["asg"]["observed_at"] = "2026-02-28T07:59:59Z"; },
     nullptr, "complete context clock"},
    {"health not fresh", [](GoldenDirectReview& g) { health(g, 1)["fresh"] = false; }, nullptr,
     "complete source version"},
    {"health of another version", [](GoldenDirectReview& g) { health(g, 1)["content_version"] = "v8"; }, nullptr,
     "complete source version"},
    {"block text with a trailing space", [](GoldenDirectReview& g) { g.blockRow("b1")[5] = "Quiz 1 is due Friday at 5 pm. "; },
     nullptr, "complete source version"},
    {"saved source review not fresh", [](GoldenDirectReview& g) { g.document["saved_source_reviews"][0]["fresh"] = false; },
     nullptr, "full context unavailable"},
    {"saved source review of another course",
     [](GoldenDirectReview& g) { g.document["saved_source_reviews"][1]["course_id"] = "course-202"; }, nullptr,
     "full context unavailable"},

    // The captured course source context.
    {"captured context null", [](GoldenDirectReview& g) { captured(g) = nullptr; }, nullptr, "source scope shape"},
    {"only an expanded context",
     [](GoldenDirectReview& g) {
         g.sourceInput.erase("complete_source_context");
         // The key is present though its value is null, and that is enough to require a proper
         // scope. Leaving out the captured context without adding this key passes, as a row of the
         // second table shows.
         g.sourceInput["expanded_source_context"] = nullptr;
     },
     nullptr, "source scope shape"},
    {"policy without its last line feed",
     [](GoldenDirectReview& g) {
         std::string policy = captured(g)["evidence_policy"].get<std::string>();
         // The policy text is compared exactly, so the loss of one trailing character is already a
         // contract failure.
         policy.pop_back();
         captured(g)["evidence_policy"] = policy;
     },
     nullptr, "source scope contract"},
    {"permission flag a text", [](GoldenDirectReview& g) { captured(g)["canonical_permission"] = "false"; }, nullptr,
     "source scope contract"},
    {"scope lists a block twice", [](GoldenDirectReview& g) { captured(g)["block_ids"] = {"b1", "b2", "b1"}; },
     nullptr, "source scope block coverage"},
    {"scope without block ids", [](GoldenDirectReview& g) { captured(g).erase("block_ids"); }, nullptr,
     "source scope block coverage"},
    {"two fresh reviews disagree on one place",
     [](GoldenDirectReview& g) {
         Json review = g.document["saved_source_reviews"][0];
         // The copied review keeps its place and its freshness, so two fresh reviews now give
         // different texts for one location and neither can be preferred.
         review["excerpt"] = "Quiz 1 was due Thursday.";
         g.document["saved_source_reviews"].push_back(review);
     },
     nullptr, "source scope ambiguous block"},
    {"two blocks at one place",
     [](GoldenDirectReview& g) {
         Json copy = g.blockRow("b1");
         copy[0] = "b0";
         g.sourceInput["blocks"].push_back(copy);
         // The new id joins the scope list as well. Otherwise the block coverage check would
         // object before the two blocks at one place are compared.
         captured(g)["block_ids"].push_back("b0");
     },
     nullptr, "source scope duplicate block"},
    {"a fresh review of a place that is no block",
     [](GoldenDirectReview& g) {
         Json review = g.document["saved_source_reviews"][0];
         // A fresh review of a location that no block covers means the saved sources hold more
         // than the captured scope shows.
         review["location_id"] = "loc-9";
         g.document["saved_source_reviews"].push_back(review);
     },
     nullptr, "source scope cropped or changed"},
    {"inventory in another order",
     [](GoldenDirectReview& g) {
         Json& inventory = captured(g)["candidate_inventory"];
         // The entries themselves are unchanged, so this row fixes that the inventory must keep
         // its order and not just its content.
         std::swap(inventory[0], inventory[1]);
     },
     nullptr, "source scope candidate inventory"},
    {"inventory without an unbound count",
     [](GoldenDirectReview& g) { captured(g)["candidate_inventory"][1].erase("unbound_source_evidence"); }, nullptr,
     "source scope candidate inventory"},
    {"inventory absent", [](GoldenDirectReview& g) { captured(g).erase("candidate_inventory"); }, nullptr,
     "corrupt input"},

    // The expanded source context.
    {"expanded version blank",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // A version of only white space counts as blank, although the string is not empty.
         expanded(g)["version"] = " \n";
     },
     nullptr, "expanded source scope contract"},
    {"expanded flag given as 0",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // The number 0 is not accepted for false: permission and coverage flags have to be JSON
         // booleans.
         expanded(g)["complete_course_coverage"] = 0;
     },
     nullptr, "expanded source scope contract"},
    {"expanded originals reordered",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // Same three ids in another order, so the list is compared as a sequence and not as a
         // set.
         expanded(g)["original_block_ids"] = {"b2", "b1", "b3"};
     },
     nullptr, "expanded source scope coverage"},
    {"added id repeats an original",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // b9 is the block that the expanded context adds, while b1 is already an original. Added
         // and original ids must not overlap.
         expanded(g)["added_block_ids"] = {"b9", "b1"};
     },
     nullptr, "expanded source scope coverage"},
    {"capture hash in upper case",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         expanded(g)["added_capture_file_sha256"] = uppercase(expanded(g)["added_capture_file_sha256"].get<std::string>());
     },
     nullptr, "expanded source capture hash"},
    {"added block replaces an old version",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // As with the flag given as 0, the number 1 does not pass for a boolean.
         g.sourceInput["source_bindings"]["cap"]["capture_provenance"]["new_capture_not_old_version_replacement"] = 1;
     },
     nullptr, "expanded source provenance"},
    {"added block without its representation",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         g.sourceInput["source_bindings"]["cap"]["representation"] = " ";
     },
     nullptr, "expanded source provenance"},
    {"candidate field proof in an added block",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // The expanded context may add blocks to read, but a candidate's field proof must not
         // point into one of them.
         g.sourceInput["candidates"][0]["field_proof"].push_back({{"field", "date"}, {"block", "b9"}});
     },
     nullptr, "expanded source endpoint inheritance"},
    {"no added ids",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         // An empty list of added ids is treated as malformed input, not as an expansion that
         // happens to add nothing.
         expanded(g)["added_block_ids"] = Json::array();
     },
     nullptr, "corrupt input"},
    {"added block without capture provenance",
     [](GoldenDirectReview& g) {
         withExpanded(g);
         g.sourceInput["source_bindings"]["cap"].erase("capture_provenance");
     },
     nullptr, "corrupt input"},

    // Current members and literal references.
    // The captured inventory lists the item as it is now; the candidate the
    // model saw still has its old targets.
    {"member targets changed",
     [](GoldenDirectReview& g) {
         g.document["items"][0]["targets"] = {"quiz-one"};
         // The inventory follows the changed item, which leaves the candidate's old targets as the
         // only difference.
         captured(g)["candidate_inventory"][0]["targets"] = {"quiz-one"};
     },
     nullptr, "current member changed"},
    {"member now stale", [](GoldenDirectReview& g) { g.document["items"][1]["source_stale"] = true; }, nullptr,
     "current member changed"},
    {"candidate without item", [](GoldenDirectReview& g) { g.sourceInput["candidates"][1]["original_id"] = "m7"; },
     nullptr, "corrupt input"},
    {"reference end one past its quote", [](GoldenDirectReview& g) { g.sourceInput["references"][1][5] = 29; },
     nullptr, "literal reference"},
    {"reference past the block's end",
     [](GoldenDirectReview& g) {
         // A text such as "Quiz 1 is due Friday at 5 pm." has 29 characters, so a range from 28 to
         // 30 runs out of it. The range must be refused, not cut to fit.
         g.sourceInput["references"][1][4] = 28;
         g.sourceInput["references"][1][5] = 30;
     },
     nullptr, "literal reference"},
    {"reference start a fraction", [](GoldenDirectReview& g) { g.sourceInput["references"][1][4] = 10.5; }, nullptr,
     "corrupt input"},
    {"reference of an unknown candidate", [](GoldenDirectReview& g) { g.sourceInput["references"][1][1] = "c9"; },
     nullptr, "corrupt input"},
    {"two references with one id", [](GoldenDirectReview& g) { g.sourceInput["references"][1][0] = "r1"; }, nullptr,
     "duplicate identifier"},

    // Question, member and attribute coverage.
    {"question unanswered", [](GoldenDirectReview& g) { g.report["question_reviews"] = Json::array(); }, nullptr,
     "question coverage"},
    {"member not reviewed",
     [](GoldenDirectReview& g) { g.report["question_reviews"][0]["reviewed_member_ids"] = {"m1"}; }, nullptr,
     "member review coverage"},
    {"member reviewed twice",
     [](GoldenDirectReview& g) { g.report["question_reviews"][0]["reviewed_member_ids"] = {"m1", "m2", "m1"}; },
     nullptr, "member review coverage"},
    {"reviewed id that is nothing known",
     [](GoldenDirectReview& g) { g.report["question_reviews"][0]["reviewed_member_ids"].push_back("zz"); }, nullptr,
     "attribute namespace"},
    {"attribute named otherwise in the document",
     [](GoldenDirectReview& g) {
         g.addReviewedAttribute();
         // Only the document's copy is renamed, so the attribute listed in the source input no
         // longer agrees with it.
         g.document["source_attributes"][0]["candidate_history"]["name"] = "Quiz rule";
     },
     nullptr, "attribute ownership"},
    {"attribute quote not in its block",
     [](GoldenDirectReview& g) {
         g.addReviewedAttribute();
         g.sourceInput["source_attribute_inventory"][0]["owned_source_evidence"][0]["excerpt"] = "due Monday";
         // Both records of the excerpt change in the same way. They still agree with each other,
         // so the row reaches the later check that the words really stand in the block.
         g.document["source_attributes"][0]["evidence"][0]["excerpt"] = "due Monday";
     },
     nullptr, "attribute literal ownership"},
    {"attribute missing from the document",
     [](GoldenDirectReview& g) {
         g.addReviewedAttribute();
         // The attribute is still in the array, but under another course it is not found, and the
         // failed lookup ends as corrupt input instead of an ownership message.
         g.document["source_attributes"][0]["course_id"] = "course-202";
     },
     nullptr, "corrupt input"},

    // Typed ownership, holds and bounds.
    {"typed claim on the other member's reference",
     [](GoldenDirectReview& g) {
         g.addReviewedAttribute();
         // A side may claim only references that belong to its own member.
         pairDecision(g)["left_owned_reference_ids"]["time"] = {"r4"};
     },
     nullptr, "typed claim ownership"},
    {"typed claim listing a reference twice",
     [](GoldenDirectReview& g) {
         g.addReviewedAttribute();
         // The ids in a typed claim must be unique; naming r1 twice fails just like naming a wrong
         // reference.
         pairDecision(g)["left_owned_reference_ids"]["object"] = {"r1", "r1"};
     },
     nullptr, "typed claim ownership"},
    {"hold with a fourth key", nullptr,
     [](Json& w) {
         // A hold consists of exactly a question id, a reason and an authority. An extra key is
         // refused, as is an empty reason in the next row.
         w["review_holds"] =
             Json::array({{{"question_id", "q1"}, {"reason", "r"}, {"authority", "a"}, {"note", "extra"}}});
     },
     "independent review hold binding"},
    {"hold with an empty reason", nullptr,
     [](Json& w) { w["review_holds"] = Json::array({{{"question_id", "q1"}, {"reason", ""}, {"authority", "a"}}}); },
     "independent review hold binding"},
    {"bound without deadline permission", nullptr, [](Json& w) { w["review_bounds"][0].erase("deadline_permission"); },
     "bounded source position/guidance scope"},
    {"bound allowing guidance beyond the source", nullptr,
     [](Json& w) { w["review_bounds"][0]["source_guidance_only"] = false; }, "bounded source position/guidance scope"},
    {"bound of an unknown question", nullptr, [](Json& w) { w["review_bounds"][0]["question_id"] = "q9"; },
     "bounded source position/guidance scope"},
};

} // namespace

TEST(DirectSourceReviewFront, EachChangeEndsTheReviewWithItsCheck)
{
    for (const Row& row : kRows) {
        // Adds the row's name to a failure message. Since the comparison is an EXPECT, the loop
        // goes on and reports other failing rows in the same run.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(outcomeOf(row), row.expected);
    }
}

// Changes at the edge of a check that still pass.
const Row kPassingRows[] = {
    {"golden as stored", nullptr, nullptr, ""},
    {"golden rebuilt", [](GoldenDirectReview&) {}, nullptr, ""},
    {"report not fenced", [](GoldenDirectReview& g) { g.fenceReport = false; }, nullptr, ""},
    {"threshold of exactly seven days",
     [](GoldenDirectReview& g) {
         health(g, 1)["freshness_threshold_seconds"] = 604800;
         // The observation lies seven days, or 7 × 86400 = 604800 seconds, before the reference
         // time of 2 March, 08:00. Both limits are thus inclusive: the largest allowed threshold
         // and an age equal to it. In the first table, 604800.5 already fails.
         g.sourceInput["source_bindings"]["asg"]["observed_at"] = "2026-02-23T08:00:00Z";
     },
     nullptr, ""},
    {"observed exactly at the reference time",
     [](GoldenDirectReview& g) { g.sourceInput["source_bindings"]["syl"]["observed_at"] = "2026-03-02T08:00:00Z"; },
     nullptr, ""},
    {"unbound count written 1.0", [](GoldenDirectReview& g) { captured(g)["candidate_inventory"][1]["unbound_source_evidence"] = 1.0; },
     nullptr, ""},
    {"no captured context at all", [](GoldenDirectReview& g) { g.sourceInput.erase("complete_source_context"); },
     nullptr, ""},
    {"expanded context", withExpanded, nullptr, ""},
    {"reviewed attribute", [](GoldenDirectReview& g) { g.addReviewedAttribute(); }, nullptr, ""},
};

TEST(DirectSourceReviewFront, EdgesOfTheChecksPass)
{
    for (const Row& row : kPassingRows) {
        SCOPED_TRACE(row.name);
        // The name selects this branch, so the row and this comparison must be renamed together.
        // Otherwise the row would be rebuilt like the next one and the stored wrapper would go
        // untested.
        if (std::string(row.name) == "golden as stored") {
            GoldenDirectReview golden = GoldenDirectReview::load();
            EXPECT_EQ(outcome(golden.wrapper, golden.document), "");
            // Skips outcomeOf, which would replace the stored wrapper by a newly built one.
            continue;
        }
        EXPECT_EQ(outcomeOf(row), row.expected);
    }
}

TEST(DirectSourceReviewFront, HandsOnTheTablesTheLaterChecksRead)
{
    GoldenDirectReview golden = GoldenDirectReview::load();
    const DirectReviewContext context = checkDirectSourceReviewFront(golden.wrapper, golden.document);
    EXPECT_EQ(context.blocksById.size(), 3u);
    // The block record is its binding with the row's four members laid over.
    EXPECT_EQ(context.blocksById.at("b2")["source_url"], "https://lms.example.edu/courses/101/assignments/5");
    EXPECT_EQ(context.blocksById.at("b2")["location"], Json({{"heading", "Quiz 1"}}));
    // ASSERT ends the test here if the count is wrong, because the next line indexes the fourth
    // element.
    ASSERT_EQ(context.literalReferences.size(), 7u);
    // The raw reference row names a candidate key; the record handed on carries the id of the
    // member behind that candidate.
    EXPECT_EQ(context.literalReferences[3]["original_id"], "m2");
    EXPECT_EQ(context.referencesById.at("r2")["quote"], "due Friday at 5 pm");
    EXPECT_EQ(context.reviewedMemberIds, QSet<QString>({"m1", "m2"}));
    // The golden bound names a question, and the context turns it into the members that question
    // covers. With no hold in the wrapper, the held set stays empty.
    EXPECT_EQ(context.boundedMemberIds, QSet<QString>({"m1", "m2"}));
    EXPECT_TRUE(context.heldMemberIds.isEmpty());
    EXPECT_FALSE(context.validatedExpandedContext.has_value());
    // Comparing the whole object also catches added or missing keys. The report lists only members
    // here, so no adapter was needed, the rejection is null and both attribute lists are empty.
    EXPECT_EQ(context.typedReviewCoverage, Json::parse(R"({"contract":"typed-direct-review-coverage-1",
        "adapter_applied":false,"raw_member_contract_rejection":null,"questions":[{"question_id":"q1",
        "raw_reviewed_ids":["m1","m2"],"reviewed_member_ids":["m1","m2"],"reviewed_attribute_ids":[],
        "owned_attribute_bindings":[]}],"original_report_modified":false,"attribute_endpoint_permission":false,
        "formal_task_permission":false,"field_recovery_permission":false})"));
}

TEST(DirectSourceReviewFront, ExpandedContextAndReviewedAttributeRecords)
{
    GoldenDirectReview golden = GoldenDirectReview::load();
    golden.addExpandedContext();
    // Adds the attribute on top of the expanded context, so this also shows that the two
    // extensions pass together.
    golden.addReviewedAttribute();
    const DirectReviewContext context = checkDirectSourceReviewFront(golden.build(), golden.document);
    // Dereferencing an empty optional is undefined, so the test must stop here if no record was
    // produced.
    ASSERT_TRUE(context.validatedExpandedContext.has_value());
    const Json& expandedRecord = *context.validatedExpandedContext;
    // Read from the golden input so that the expected record follows the fixture. The same hash is
    // expected three times below: as the capture's pin, as the source version of the added block
    // and as the pin of its literal text.
    const std::string capture = golden.sourceInput["expanded_source_context"]["added_capture_file_sha256"];
    EXPECT_EQ(expandedRecord, Json({{"contract", "validated-expanded-source-context-1"},
                                    {"version", "expanded-1"},
                                    {"original_block_ids", {"b1", "b2", "b3"}},
                                    {"added_block_ids", {"b9"}},
                                    {"capture_sha256", capture},
                                    {"added_source_bindings", Json::array({Json{{"block_id", "b9"},
                                                                                {"source_id", "src-capture"},
                                                                                {"source_version", capture},
                                                                                {"evidence_id", "ev-cap"},
                                                                                {"location_id", "loc-3"},
                                                                                {"literal_text_sha256", capture}}})},
                                    {"original_scope_changed", false},
                                    {"endpoint_reference_inheritance", false},
                                    {"formal_task_permission", false},
                                    {"canonical_permission", false},
                                    {"field_recovery_permission", false}}));
    EXPECT_TRUE(context.attributeReviewed);
    EXPECT_EQ(context.typedReviewCoverage["adapter_applied"], true);
    // The reviewed ids now include one that is no member, which a plain member check rejects. The
    // review still passes, with the adapter marked as applied and that rejection kept on record.
    EXPECT_EQ(context.typedReviewCoverage["raw_member_contract_rejection"], "DIRECT_REPORT_MEMBER_COVERAGE");
    const Json& question = context.typedReviewCoverage["questions"][0];
    EXPECT_EQ(question["reviewed_attribute_ids"], Json({"att1"}));
    EXPECT_EQ(question["owned_attribute_bindings"][0]["candidate_id"], "att1");
    // The attribute is reported under its own list and does not enter the member set, which stays
    // the same as without it.
    EXPECT_EQ(context.reviewedMemberIds, QSet<QString>({"m1", "m2"}));
}

TEST(DirectSourceReviewFront, ReviewErrorsCarryTheirMessageUnderCodeOne)
{
    try {
        directSourceReviewError(false, "duplicate block");
        // Reached only if the call above did not throw. FAIL returns from the test, so the missing
        // error cannot go unnoticed.
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        // The domain is written out here, while outcome() uses the constant, so a changed constant
        // value fails this test and not the tables.
        EXPECT_EQ(error.domain(), QStringLiteral("Fernwhistle.DirectSourceReview"));
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("duplicate block"));
    }
    EXPECT_NO_THROW(directSourceReviewError(true, "duplicate block"));
    const Json one = 1;
    const Json yes = true;
    // The argument is a pointer so that null can stand for an absent member. Only a JSON boolean
    // true passes; the number 1 and null do not.
    EXPECT_FALSE(isStrictTrue(&one));
    EXPECT_TRUE(isStrictTrue(&yes));
    EXPECT_FALSE(isStrictTrue(nullptr));
}

namespace {

// Puts a prefix before the first block's text and moves that block's
// references by `shift` positions, keeping every pin and quote current.
void prefixFirstBlock(GoldenDirectReview& g, const std::string& prefix, int shift)
{
    // A reference into the golden pieces, so the writes below change the block row itself.
    Json& row = g.blockRow("b1");
    const std::string text = prefix + row[5].get<std::string>();
    row[5] = text;
    // Column 5 holds the block's text and column 4 its hash, so the hash has to be renewed
    // whenever the text changes.
    row[4] = GoldenDirectReview::pin(text).toStdString();
    // The saved review and the item's evidence repeat the block's text. If either kept the old
    // wording, the review would stop at an earlier check and the offsets would not be tested.
    g.document["saved_source_reviews"][0]["excerpt"] = text;
    for (Json& evidence : g.document["items"][0]["evidence"])
        evidence["excerpt"] = text;
    for (Json& reference : g.sourceInput["references"]) {
        // Column 2 names the block, and columns 4 and 5 are start and end. References into other
        // blocks keep their positions, since only the first block's text moved.
        if (reference[2] == "b1") {
            reference[4] = reference[4].get<int>() + shift;
            reference[5] = reference[5].get<int>() + shift;
        }
    }
}

} // namespace

TEST(DirectSourceReviewFront, ReferenceOffsetsCountUnicodeScalars)
{
    // e, a combining acute accent, an emoji and a space: four scalars,
    // five UTF-16 units, eight UTF-8 bytes.
    const std::string prefix = "e\xCC\x81\xF0\x9F\x99\x82 ";
    // Shifts one prefix by its length in scalars, UTF-16 units and bytes. A quote at 10 to 28 must
    // move to 14 to 32; a shift of 5 or 8 points beside the quote and is refused.
    for (const auto& [shift, expected] : {std::pair{4, ""}, std::pair{5, "literal reference"}, std::pair{8, "literal reference"}}) {
        SCOPED_TRACE(shift);
        GoldenDirectReview golden = GoldenDirectReview::load();
        prefixFirstBlock(golden, prefix, shift);
        EXPECT_EQ(outcome(golden.build(), golden.document), expected);
    }
    // A quote found twice in its block fails even where it points at the first.
    GoldenDirectReview twice = GoldenDirectReview::load();
    // The prefix has 7 characters, so the text begins "Quiz 1 Quiz 1" and the second copy stands
    // at 7 to 13. The other references into this block are moved correctly.
    prefixFirstBlock(twice, "Quiz 1 ", 7);
    // Points the first reference at 0 to 6, where the words do match, so a wrong position cannot
    // explain the failure.
    twice.sourceInput["references"][0][4] = 0;
    twice.sourceInput["references"][0][5] = 6;
    EXPECT_EQ(outcome(twice.build(), twice.document), "literal reference");
}
