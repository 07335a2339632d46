/*
 * Runs captured engine output through reviewCandidateApplicability and checks which conclusions
 * survive. One test compares all candidates with stored results; the others start from candidate
 * 0, which ends as APPLIES when left untouched, and edit a few details so that a changed outcome
 * can be traced to the edit. The edits go through ReviewFixture, which keeps the engine document,
 * the evidence blocks and the build time together. Every case builds its own fixture first, so no
 * edit carries over to the next case.
 */
#include "core/academic_dates.h"
#include "golden_json.h"
#include "requirements/documents/applicability_review.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Member order matters: blocks and referenceTime are initialized from engineOutput, so it has to
// be declared before them. Both are taken at construction, so a later edit to captured_blocks or
// reference_time inside engineOutput does not reach them; a test that wants different evidence
// edits blocks itself.
struct ReviewFixture {
    Json engineOutput = test::readGoldenJson(QStringLiteral("applicability_review/engine_output.json"));
    JsonList blocks = dictionaryArrayValue(engineOutput, "captured_blocks");
    // The golden file must hold a readable reference_time, because the optional parse result is
    // dereferenced directly.
    QDateTime referenceTime = *parseDate(stringValue(engineOutput, "reference_time"));

    // Hands out a reference into engineOutput, so an edit shows up both in the candidate and in
    // the whole document that review passes beside it.
    Json& candidate(std::size_t index) { return engineOutput["candidates"][index]; }
    Json review(std::size_t index)
    {
        return reviewCandidateApplicability(candidate(index), engineOutput, blocks, referenceTime);
    }
};

} // namespace

TEST(ReviewCandidateApplicability, GoldenCandidatesBeforeAndAfterReview)
{
    ReviewFixture fixture;
    Json reviewed = Json::array();
    // Results are pushed in candidate order, so entry n of the golden array belongs to candidate n
    // of the input.
    for (std::size_t index = 0; index < fixture.engineOutput["candidates"].size(); ++index)
        reviewed.push_back(fixture.review(index));
    test::expectMatchesGolden(reviewed, QStringLiteral("applicability_review/reviewed_candidates.json"));
}

TEST(ReviewCandidateApplicability, GatesLeaveNoEngineConclusionStanding)
{
    struct Case {
        const char* label;
        std::function<void(ReviewFixture&)> change;
        // Drives two expectations at once: true means APPLIES with a personal disposition, false
        // means UNKNOWN without one.
        bool applies;
    };
    // The first case shows that the unedited candidate passes, so an UNKNOWN further down comes
    // from that case's edit. The two source gap cases show that the value's type matters: the
    // number 1 closes the gate, while the text "true" leaves it open.
    const Case cases[] = {
        {"as captured", [](ReviewFixture&) {}, true},
        {"contract with suffix 4", [](ReviewFixture& f) { f.candidate(0)["semantic_relations"]["contract"] = "located-semantic-relations-4"; }, false},
        {"no action key", [](ReviewFixture& f) { f.candidate(0)["semantic_relations"]["action_key"] = ""; }, false},
        {"source gap", [](ReviewFixture& f) { f.candidate(0)["source_gap"] = 1; }, false},
        {"source gap as text", [](ReviewFixture& f) { f.candidate(0)["source_gap"] = "true"; }, true},
        {"another student's evaluation", [](ReviewFixture& f) { f.candidate(0)["semantic_context"]["subject_id"] = "student-2"; }, false},
        {"evaluated exactly seven days before", [](ReviewFixture& f) {
             // The build is at 2025-03-10T09:30:00Z, so this is an age of exactly 604,800 seconds,
             // and the limit itself still passes.
             f.candidate(0)["semantic_context"]["evaluated_at"] = "2025-03-03T09:30:00Z"; }, true},
        {"evaluated seven days and a second before", [](ReviewFixture& f) {
             // One second older, 604,801 seconds, is over the limit.
             f.candidate(0)["semantic_context"]["evaluated_at"] = "2025-03-03T09:29:59Z"; }, false},
        {"evaluated after the build", [](ReviewFixture& f) {
             // The age is minus one second here. A plain "at most seven days" comparison would
             // accept it, so this case guards the lower bound as well.
             f.candidate(0)["semantic_context"]["evaluated_at"] = "2025-03-10T09:30:01Z"; }, false},
        {"no semantic context", [](ReviewFixture& f) { f.candidate(0).erase("semantic_context"); }, false},
        {"eleventh student context key", [](ReviewFixture& f) {
             // Only the candidate's copy of the student context gets the extra key. That alone
             // costs the conclusion, whatever the text of the value says.
             f.candidate(0)["semantic_context"]["student_context"]["unrelated_setting"] = "ignored by the comparison"; }, false},
        {"number against text in the context", [](ReviewFixture& f) {
             // Both sides are set so that nothing but the type differs: the number 2025 and the
             // text "2025" must not count as the same term.
             f.engineOutput["context"]["academic_term"] = 2025;
             f.candidate(0)["semantic_context"]["student_context"]["academic_term"] = "2025"; }, false},
    };
    for (const Case& item : cases) {
        ReviewFixture fixture;
        item.change(fixture);
        const Json reviewed = fixture.review(0);
        EXPECT_EQ(reviewed["applicability"]["state"], item.applies ? "APPLIES" : "UNKNOWN") << item.label;
        EXPECT_EQ(reviewed.contains("personal_disposition"), item.applies) << item.label;
        // The engine's own occurrence context never survives.
        EXPECT_FALSE(reviewed.contains("occurrence_context_candidate")) << item.label;
    }
}

// Starts from a candidate whose disposition is written and checks, edit by edit, whether it still
// is. The state is left unchecked here, so a failure points at the disposition rules and not at
// the applicability gates.
TEST(PersonalDisposition, OnlyFreshReviewedRecordsOfThisStudentBesideAnOfficialBlock)
{
    struct Case {
        const char* label;
        std::function<void(ReviewFixture&)> change;
        bool written;
    };
    // The explicit Json& return type is needed: without it the lambda would return a copy and the
    // edits below would be lost.
    const auto personal = [](ReviewFixture& f) -> Json& { return f.candidate(0)["semantic_relations"]["personal"]; };
    const Case cases[] = {
        {"not a registration", [](ReviewFixture& f) { f.candidate(0)["kind_candidate"] = "ASSIGNMENT"; }, false},
        {"interpretation complete as text", [](ReviewFixture& f) { f.candidate(0)["interpretation_complete"] = "true"; }, false},
        {"not current", [&](ReviewFixture& f) { personal(f)["validity"] = "NOT_CURRENT"; }, false},
        {"not met while not current", [&](ReviewFixture& f) {
             // A requirement that is not met is still reported although validity is NOT_CURRENT,
             // the window ended eight days before the build and no window evidence is left. The
             // same NOT_CURRENT removes the disposition in the case above, where the captured
             // state is kept.
             personal(f)["state"] = "CURRENT_REQUIREMENT_NOT_MET";
             personal(f)["validity"] = "NOT_CURRENT";
             personal(f)["valid_until"] = "2025-03-02";
             personal(f)["window_evidence"] = JsonList{}; }, true},
        {"not required with a past window", [&](ReviewFixture& f) {
             // Unlike the unmet requirement, this state does not outlive its window: 2025-03-05 is
             // five days before the build, so nothing is written.
             personal(f)["state"] = "NOT_REQUIRED_NOT_COMPLETED";
             personal(f)["valid_until"] = "2025-03-05"; }, false},
        {"unreadable window", [&](ReviewFixture& f) { personal(f)["valid_until"] = "soon"; }, false},
        {"window without bound evidence", [&](ReviewFixture& f) { personal(f)["window_evidence"] = JsonList{}; }, false},
        {"about another student", [&](ReviewFixture& f) { personal(f)["subject_id"] = "student-2"; }, false},
        {"uncertainties absent", [&](ReviewFixture& f) { personal(f).erase("uncertainties"); }, false},
        {"source listed twice", [&](ReviewFixture& f) { personal(f)["record_source_ids"] = {"gs-roster", "gs-roster"}; }, false},
        {"record reviewed twice", [&](ReviewFixture& f) {
             // Repeats the first reviewed record unchanged, so the duplication is the only
             // difference; a repeat is refused and not merged.
             personal(f)["reviewed_record"].push_back(personal(f)["reviewed_record"][0]); }, false},
        {"record not fresh", [](ReviewFixture& f) { f.blocks[1]["fresh"] = false; }, false},
        {"only personal records cited", [&](ReviewFixture& f) {
             // With action_evidence emptied, no official block stands beside the personal records,
             // and these alone do not carry a disposition.
             f.candidate(0)["semantic_relations"]["action_evidence"] = JsonList{}; }, false},
    };
    for (const Case& item : cases) {
        ReviewFixture fixture;
        item.change(fixture);
        EXPECT_EQ(fixture.review(0).contains("personal_disposition"), item.written) << item.label;
    }

    // The earliest observation of the cited personal records.
    ReviewFixture twoRecords;
    // A copy of the personal record's block that differs in location, observation time and
    // excerpt; its other fields, such as freshness, stay as captured.
    Json second = twoRecords.blocks[1];
    second["location_id"] = "r2";
    second["observed_at"] = "2025-03-10T08:00:00Z";
    second["excerpt"] = "Enrolled: Lab section B (confirmed)";
    // Placed ahead of the original on purpose, so that taking the first matching block would give
    // 08:00 on March 10 and fail the check below.
    twoRecords.blocks.insert(twoRecords.blocks.begin() + 1, second);
    Json& personalRecord = twoRecords.candidate(0)["semantic_relations"]["personal"];
    // The location and the full excerpt repeat those of the new block, so that this record can be
    // matched to it.
    personalRecord["reviewed_record"].push_back(Json{{"evidence_id", "e9"}, {"location_id", "r2"},
                                                     {"excerpt", "Enrolled: Lab section B (confirmed)"}});
    // Evidence may quote just a part: "(confirmed)" is the tail of the block's excerpt. It also
    // goes first, so list order cannot produce the expected time by accident.
    personalRecord["evidence"].insert(personalRecord["evidence"].begin(),
                                      Json{{"evidence_id", "e9"}, {"location_id", "r2"}, {"excerpt", "(confirmed)"}});
    const Json disposition = twoRecords.review(0)["personal_disposition"];
    // Of 2025-03-10T08:00 and 2025-03-09T22:00 the older one wins, so the disposition never looks
    // fresher than its oldest record.
    EXPECT_EQ(disposition["observed_at"], "2025-03-09T22:00:00Z");
    EXPECT_EQ(disposition["validated_at"], "2025-03-10T09:30:00Z");
}

// Checks the engine's own conclusion once the outer gates are open: the context fields it names,
// its evidence, its uncertainties and its state.
TEST(LocatedSemanticScope, ContextFieldsEnrollmentAndPersonalState)
{
    struct Case {
        const char* label;
        std::function<void(ReviewFixture&)> change;
        const char* state;
    };
    const auto conclusion = [](ReviewFixture& f) -> Json& { return f.candidate(0)["semantic_relations"]["applicability"]; };
    // Writes the same enrollment into the candidate's context and into the engine's, because a
    // difference between the two would already give UNKNOWN. What remains to decide the case is
    // the enrollment's age and course.
    const auto enrolled = [](ReviewFixture& f, const char* observedAt, const char* course) {
        const Json enrollment{{"observed_at", observedAt}, {"course_id", course}};
        f.candidate(0)["semantic_context"]["student_context"]["course_enrollment"] = enrollment;
        f.engineOutput["context"]["course_enrollment"] = enrollment;
        f.candidate(0)["semantic_relations"]["applicability"]["context_fields"] = {"student_context.course_enrollment"};
    };
    const Case cases[] = {
        {"no context fields", [&](ReviewFixture& f) { conclusion(f)["context_fields"] = Json::array(); }, "APPLIES"},
        {"path through semantic_context", [&](ReviewFixture& f) {
             // The longer path, starting at semantic_context, must resolve just as one starting at
             // student_context does.
             conclusion(f)["context_fields"] = {"semantic_context.student_context.sections"}; }, "APPLIES"},
        {"missing context field", [&](ReviewFixture& f) { conclusion(f)["context_fields"] = {"student_context.groups"}; }, "UNKNOWN"},
        {"enrollment seven days old", [&](ReviewFixture& f) { enrolled(f, "2025-03-03T09:30:00Z", "c1"); }, "APPLIES"},
        {"enrollment eight days old", [&](ReviewFixture& f) { enrolled(f, "2025-03-02T09:30:00Z", "c1"); }, "UNKNOWN"},
        {"enrollment of another course", [&](ReviewFixture& f) { enrolled(f, "2025-03-09T09:30:00Z", "c2"); }, "UNKNOWN"},
        {"uncertainties not a list", [&](ReviewFixture& f) { conclusion(f)["uncertainties"] = "none"; }, "UNKNOWN"},
        {"unbound evidence", [&](ReviewFixture& f) { conclusion(f)["evidence"][0]["excerpt"] = "section C"; }, "UNKNOWN"},
        {"does not apply", [&](ReviewFixture& f) { conclusion(f)["state"] = "DOES_NOT_APPLY"; }, "DOES_NOT_APPLY"},
        {"other state", [&](ReviewFixture& f) { conclusion(f)["state"] = "MAYBE"; }, "UNKNOWN"},
        {"not required without a disposition", [&](ReviewFixture& f) {
             // The foreign subject_id prevents the disposition, as the previous test shows, and
             // without one this personal state cannot support APPLIES.
             f.candidate(0)["semantic_relations"]["personal"]["state"] = "NOT_REQUIRED_NOT_COMPLETED";
             f.candidate(0)["semantic_relations"]["personal"]["subject_id"] = "student-2"; }, "UNKNOWN"},
        {"conflicted despite a missing field", [&](ReviewFixture& f) {
             // The same missing field turns the captured conclusion into UNKNOWN above, but a
             // reported conflict must stay visible.
             conclusion(f)["state"] = "CONFLICTED";
             conclusion(f)["context_fields"] = {"student_context.groups"}; }, "CONFLICTED"},
    };
    for (const Case& item : cases) {
        ReviewFixture fixture;
        item.change(fixture);
        EXPECT_EQ(fixture.review(0)["applicability"]["state"], item.state) << item.label;
    }
}

// Both seven-day gates, the engine's evaluation and the course enrollment,
// count milliseconds: seven days exactly is still current, a millisecond
// or half a second more is not, and a time after the build never is.
TEST(SevenDayGates, CountMillisecondsAtTheBoundary)
{
    struct Case {
        const char* label;
        const char* at;
        bool current;
    };
    // The fixture's build is at 2025-03-10T09:30:00Z.
    const Case cases[] = {
        {"seven days less a millisecond", "2025-03-03T09:30:00.001Z", true},
        {"exactly seven days", "2025-03-03T09:30:00Z", true},
        {"exactly seven days, written with milliseconds", "2025-03-03T09:30:00.000Z", true},
        {"seven days and a millisecond", "2025-03-03T09:29:59.999Z", false},
        {"seven days and half a second", "2025-03-03T09:29:59.500Z", false},
        {"a millisecond after the build", "2025-03-10T09:30:00.001Z", false},
    };
    // Seven days are 604,800,000 milliseconds. The half-second case is 604,800,500 old, which a
    // count in whole seconds would cut down to 604,800 and wrongly accept.
    for (const Case& item : cases) {
        ReviewFixture evaluated;
        evaluated.candidate(0)["semantic_context"]["evaluated_at"] = item.at;
        EXPECT_EQ(evaluated.review(0)["applicability"]["state"], item.current ? "APPLIES" : "UNKNOWN")
            << "evaluation " << item.label;

        // A second fixture keeps the captured evaluation time, so this check depends on the
        // enrollment's age alone.
        ReviewFixture enrolled;
        const Json enrollment{{"observed_at", item.at}, {"course_id", "c1"}};
        enrolled.candidate(0)["semantic_context"]["student_context"]["course_enrollment"] = enrollment;
        enrolled.engineOutput["context"]["course_enrollment"] = enrollment;
        // Names the enrollment as a field the conclusion rests on, which ties its age to the
        // expected state.
        enrolled.candidate(0)["semantic_relations"]["applicability"]["context_fields"] = {
            "student_context.course_enrollment"};
        EXPECT_EQ(enrolled.review(0)["applicability"]["state"], item.current ? "APPLIES" : "UNKNOWN")
            << "enrollment " << item.label;
    }
}
