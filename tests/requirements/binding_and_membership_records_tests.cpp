/*
 * Checks how requirement records are joined to their evidence: time periods to a binding, group
 * membership to a candidate's scope, and pending segments to a candidate's quote. The tests start
 * from small JSON records whose ids, versions and excerpts agree, then alter a detail and check
 * whether the join is lost or changed. Positions in a text are counted in Unicode scalars, which
 * the last two tests depend on.
 */
#include "requirements/documents/binding_and_membership_records.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

// A period has to agree with the binding in its texts, where state pairs with semantic_state and
// role with role_candidate, and an evidence item it cites has to occur in binding_evidence. The
// bare period cites nothing and passes on its texts.
TEST(PeriodsOfTimeBinding, TextsAgreeAndEveryItemHasAPartner)
{
    const Json item{{"evidence_id", "e1"}, {"location_id", "p1"}, {"excerpt", "before class"}};
    const Json binding{{"action_key", "read"}, {"semantic_state", "ACTIVE"}, {"role_candidate", "SOURCE_EVENT_DATE"},
                       {"binding_evidence", {item}}};
    const Json bare{{"local_date", "--09-05"}, {"action_key", "read"}, {"time_binding", "BEFORE_EVENT"},
                    {"state", "ACTIVE"}, {"role", "SOURCE_EVENT_DATE"}};
    Json cited = bare;
    cited["action_time_evidence"] = JsonList{item};
    Json unpartnered = bare;
    Json otherItem = item;
    // Only the excerpt differs from the cited item, so equal ids do not make two items partners.
    otherItem["excerpt"] = "after class";
    unpartnered["object_evidence"] = JsonList{otherItem};
    Json otherRole = bare;
    otherRole["role"] = "SOURCE_DUE_DATE";
    EXPECT_EQ(periodsOfTimeBinding({bare, cited, unpartnered, otherRole}, QStringLiteral("--09-05"), binding,
                                   QStringLiteral("BEFORE_EVENT")),
              (JsonList{bare, cited}));
    // Without binding evidence only a period without items passes.
    Json noEvidence = binding;
    noEvidence.erase("binding_evidence");
    EXPECT_EQ(periodsOfTimeBinding({bare, cited}, QStringLiteral("--09-05"), noEvidence, QStringLiteral("BEFORE_EVENT")),
              JsonList{bare});
}

namespace {

// fresh is a Json rather than a bool so that a case can pass the text "true", which does not count
// as fresh.
Json observation(const char* excerpt, Json fresh = true)
{
    return Json{{"excerpt", excerpt}, {"fresh", fresh}};
}

Json observed(const Json& observationRecord)
{
    return Json{{"course_id", "c1"},
                {"personal_disposition", {{"state", "FULFILLED_AT_OBSERVATION"}, {"observation", observationRecord}}}};
}

// Starts from a state that leads to APPLIES: the cited excerpt stands inside the row's longer
// excerpt, ids and version agree, and one fresh observation names Team-7. A case alters a member
// before calling applicability().
struct MembershipFixture {
    Json candidate{{"course_id", "c1"}, {"applicability", {{"state", "UNKNOWN"}, {"reason", "NO_SCOPE"}}},
                   {"evidence", {Json{{"field", "scope"}, {"relation_type", "DIRECT"}, {"excerpt", "ALL registered teams"},
                                      {"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "p1"}}}}};
    JsonList rows{Json{{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                       {"location_id", "p1"}, {"excerpt", "This lab applies to ALL registered teams"}, {"fresh", true}}};
    JsonList membership{observed(observation("Membership: confirmed in group Team-7"))};

    Json applicability() const
    {
        return confirmGroupMembershipApplicability({candidate}, rows, membership).front()["applicability"];
    }
};

} // namespace

TEST(ConfirmGroupMembershipApplicability, OneConfirmedGroupAndTheOfficialScope)
{
    const MembershipFixture base;
    EXPECT_EQ(base.applicability(), (Json{{"state", "APPLIES"},
                                          {"reason", "ALL_REGISTERED_TEAMS_AND_CONFIRMED_COURSE_MEMBERSHIP"},
                                          {"membership_evidence", {observation("Membership: confirmed in group Team-7")}}}));

    struct Case {
        const char* label;
        std::function<void(MembershipFixture&)> change;
        Json applicability;
    };
    const Json notVerified{{"state", "UNKNOWN"}, {"reason", "COURSE_GROUP_MEMBERSHIP_NOT_CURRENTLY_VERIFIED"}};
    // A failed proof has two outcomes. A candidate that was UNKNOWN keeps its old reason, while
    // one that already claims APPLIES through group membership is moved to notVerified. An APPLIES
    // with a different reason is left as it is.
    const Case cases[] = {
        {"already applies for another reason", [](MembershipFixture& f) { f.candidate["applicability"] = {{"state", "APPLIES"}, {"reason", "SECTION"}}; },
         Json{{"state", "APPLIES"}, {"reason", "SECTION"}}},
        {"no scope citation keeps the reason", [](MembershipFixture& f) { f.candidate["evidence"][0]["excerpt"] = "Every registered team."; },
         Json{{"state", "UNKNOWN"}, {"reason", "NO_SCOPE"}}},
        {"a claim with two groups is taken back", [](MembershipFixture& f) {
             f.candidate["applicability"] = {{"state", "APPLIES"}, {"reason", "ALL_REGISTERED_TEAMS_AND_CONFIRMED_COURSE_MEMBERSHIP"}};
             f.membership.push_back(observed(observation("Membership: confirmed in group Team-8"))); }, notVerified},
        {"stale observation", [](MembershipFixture& f) { f.membership = {observed(observation("Membership: confirmed in group Team-7", "true"))}; },
         Json{{"state", "UNKNOWN"}, {"reason", "NO_SCOPE"}}},
        {"stale row", [](MembershipFixture& f) { f.rows[0]["fresh"] = false; }, Json{{"state", "UNKNOWN"}, {"reason", "NO_SCOPE"}}},
    };
    for (const Case& item : cases) {
        MembershipFixture changed;
        item.change(changed);
        EXPECT_EQ(changed.applicability(), item.applicability) << item.label;
    }

    // One group confirmed twice counts once; every fresh observation is kept.
    MembershipFixture repeated;
    // The label differs in case but the group is again Team-7. The roster observation names no
    // group and is kept all the same, so 1 from the fixture plus 2 added here gives 3.
    repeated.membership.push_back(observed(observation("membership: Confirmed in group Team-7")));
    repeated.membership.push_back(observed(observation("Observed the roster page")));
    EXPECT_EQ(repeated.applicability()["membership_evidence"].size(), 3u);
    EXPECT_EQ(repeated.applicability()["state"], "APPLIES");

    // A candidate with semantic relations is left to the applicability review.
    MembershipFixture reviewed;
    reviewed.candidate["semantic_relations"] = "anything";
    EXPECT_EQ(reviewed.applicability(), reviewed.candidate["applicability"]);
}

namespace {

// start and end are scalar offsets into the row's excerpt, with end exclusive: 8 to 18 covers the
// ten scalars of "due Friday".
Json segment(int start, int end, const char* text)
{
    return Json{{"segment_id", "seg-1"}, {"state", "PENDING_RETRY"}, {"text", text}, {"source_id", "s1"},
                {"source_version", "v1"}, {"evidence_id", "e1"}, {"location_id", "p1"}, {"char_start", start},
                {"char_end", end}};
}

} // namespace

TEST(PendingEvidenceDependencies, SegmentsOverlappingTheCandidatesOwnQuote)
{
    // Scalars: the emoji counts once.
    const JsonList rows{Json{{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                             {"location_id", "p1"}, {"excerpt", "😀 Lab 2 due Friday; bring goggles."}, {"fresh", true}}};
    const Json candidate{{"course_id", "c1"},
                         {"evidence", {Json{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"},
                                            {"location_id", "p1"}, {"excerpt", "due Friday"}}}}};
    const Json overlapping = segment(8, 18, "due Friday");
    // The emoji is scalar 0, so the quote fills 8 to 18; in UTF-16 units it would start at 9. The
    // second segment is located correctly at 20 to 32 but lies past the quote, and the third has
    // no length, so one segment remains.
    const Json checkpoint{{"packet_id", "pk"}, {"state", "RUNNING"}, {"last_run_id", "run-3"},
                          {"pending_evidence_segments", {overlapping, segment(20, 32, "bring goggle"), segment(8, 8, "")}}};
    EXPECT_EQ(pendingEvidenceDependencies({checkpoint}, rows, candidate),
              (JsonList{Json{{"packet_id", "pk"}, {"state", "RUNNING"}, {"last_run_id", "run-3"},
                             {"dependency_segment_ids", {"seg-1"}}, {"pending_evidence_segments", {overlapping}},
                             {"dependency_basis", "EXACT_CURRENT_LOCATED_EVIDENCE_OVERLAP"}}}));

    Json noRun = checkpoint;
    noRun["last_run_id"] = "";
    EXPECT_TRUE(pendingEvidenceDependencies({noRun}, rows, candidate).empty());
    Json complete = overlapping;
    complete["state"] = "COMPLETE";
    EXPECT_TRUE(segmentsOverlappingCandidateEvidence({complete}, rows, candidate).empty());
    // The range is right, but the text has to equal the row's slice and the last letter differs.
    EXPECT_TRUE(segmentsOverlappingCandidateEvidence({segment(8, 18, "due Fridax")}, rows, candidate).empty());
    // The row has 34 scalars, so an end of 99 lies outside it.
    EXPECT_TRUE(segmentsOverlappingCandidateEvidence({segment(30, 99, "x")}, rows, candidate).empty());
    // A quote that stands twice in the row proves no overlap.
    Json twice = candidate;
    // "g" stands at 24, 26, 28 and 29, which leaves no single position to compare with the
    // segment.
    twice["evidence"][0]["excerpt"] = "g";
    EXPECT_TRUE(segmentsOverlappingCandidateEvidence({overlapping}, rows, twice).empty());
}

TEST(ScalarOccurrenceOffsets, EveryOffsetInsideTheHaystack)
{
    const auto scalars = [](const char* text) { return QString::fromUtf8(text).toUcs4(); };
    EXPECT_EQ(scalarOccurrenceOffsets(0, 3, scalars("abab"), scalars("ab")), (QList<qsizetype>{0, 2}));
    // The bounds limit where a match may start, and the upper one is inclusive: the match at 2
    // counts although it runs on to 4.
    EXPECT_EQ(scalarOccurrenceOffsets(1, 2, scalars("abab"), scalars("ab")), (QList<qsizetype>{2}));
    // Offsets past the end are no match, never a read outside the text.
    EXPECT_TRUE(scalarOccurrenceOffsets(0, 100, scalars("ab"), scalars("abc")).empty());
    EXPECT_EQ(scalarOccurrenceOffsets(-5, 100, scalars("aab"), scalars("ab")), (QList<qsizetype>{1}));
}
