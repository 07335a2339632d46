/*
 * Projects a saved relation display from a fixture and checks whether its saved groups are kept
 * whole, rejected with a reason, or split into single members. A Display loads the fixture, a test
 * edits its groups or items, and project() runs the projection on the result. The proof check is
 * passed in as a function, so the tests decide which pairs count as linked. Items that no kept or
 * split group claims follow as groups of one.
 */
#include "golden_json.h"
#include "requirements/analysis/relation_display_projection.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;
using namespace fw::test;

namespace {

// Passed in as the projection's time, so the golden result does not change with the day of the
// run.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

// Stands in for the saved relation proof check: a relation proves its pair
// when its proof is of the fixture's proven kind. Every other member must be
// linked to the member by such a relation, in either order.
bool fixtureLinks(const QString& memberID, const QStringList& memberIDs, const JsonList& relations,
                  const RelationProofContext&)
{
    for (const QString& other : memberIDs) {
        // A member needs no link to itself, so a group of one passes without relations. So would
        // essay listed twice: that case is rejected by the projection's own member check, not by
        // this function.
        if (other == memberID)
            continue;
        bool linked = false;
        for (const Json& relation : relations) {
            // Sets make the order of the two ends irrelevant: a relation from lab to quiz proves
            // the group quiz, lab. One from essay to essay collapses to a single id and cannot
            // equal a set of two.
            const QSet<QString> pair{stringValue(relation, "left_id"), stringValue(relation, "right_id")};
            if (pair == QSet<QString>{memberID, other}
                && stringValue(objectValue(relation, "proof"), "type") == QLatin1String("FIXTURE_PROVEN")) {
                linked = true;
                break;
            }
        }
        // Links are not followed through a third member, so one unproven pair fails the group.
        if (!linked)
            return false;
    }
    return true;
}

QStringList noReviewItems(const Json&)
{
    return {};
}

struct Display {
    Json saved = readGoldenJson(QStringLiteral("relation_display_projection/display.json"));
    // Must stay declared below saved, because members are initialised in order of declaration. It
    // is a copy, so clearing it leaves saved untouched.
    JsonList items = saved["items"].get<JsonList>();

    Json project(const GroupMemberLinkTest& links = fixtureLinks) const
    {
        return projectRelationDisplayFromCaptures(items, {}, saved["payload"], saved["projection"], saved["context"], {},
                                                  kNow, links, noReviewItems);
    }

    void setGroups(const Json& groups) { saved["projection"]["groups"] = groups; }
};

Json group(std::initializer_list<const char*> ids, Json relations = Json::array())
{
    Json memberIDs = Json::array();
    for (const char* id : ids)
        memberIDs.push_back(id);
    return Json{{"member_ids", memberIDs}, {"relations", relations}};
}

Json proven(const char* left, const char* right)
{
    return Json{{"left_id", left}, {"right_id", right}, {"proof", Json{{"type", "FIXTURE_PROVEN"}}}};
}

// The member ids of each projected group, in order.
Json groupIDs(const Json& projection)
{
    Json ids = Json::array();
    for (const Json& group : projection["groups"])
        ids.push_back(group["member_ids"]);
    return ids;
}

} // namespace

TEST(RelationDisplayProjection, SavedDisplayMatchesGolden)
{
    expectMatchesGolden(Display().project(), QStringLiteral("relation_display_projection/expected_projection.json"));
}

TEST(RelationDisplayProjection, GroupsAcceptedRejectedAndSplit)
{
    // A null groups value means the key is missing. The ids give kept and split groups first, then
    // unclaimed items; the reasons give one code for each saved group that was not kept.
    const struct {
        const char* name;
        Json groups;
        Json reasons;
        Json ids;
    } cases[] = {
        {"no saved groups", nullptr, Json::array(),
         Json::parse(R"([["w4"],["essay"],["essay-rubric"],["quiz"],["quiz-review"],["lab"]])")},
        {"one id twice", Json::array({group({"essay", "essay"}, Json::array({proven("essay", "essay")}))}),
         Json{"INVALID_GROUP_MEMBERS"},
         Json::parse(R"([["w4"],["essay"],["essay-rubric"],["quiz"],["quiz-review"],["lab"]])")},
        {"two groups share an id",
         Json::array({group({"quiz", "lab"}, Json::array({proven("lab", "quiz")})),
                      group({"lab", "quiz-review"}, Json::array({proven("lab", "quiz-review")}))}),
         Json{"INVALID_GROUP_MEMBERS"},
         Json::parse(R"([["quiz","lab"],["w4"],["essay"],["essay-rubric"],["quiz-review"]])")},
        {"an unknown id claims nothing",
         Json::array({group({"quiz", "ghost"}), group({"quiz", "lab"}, Json::array({proven("quiz", "lab")}))}),
         Json{"INVALID_GROUP_MEMBERS"},
         Json::parse(R"([["quiz","lab"],["w4"],["essay"],["essay-rubric"],["quiz-review"]])")},
        {"three members with one pair unproven are split in place",
         Json::array({group({"lab"}),
                      group({"quiz", "quiz-review", "essay"},
                            Json::array({proven("quiz", "quiz-review"), proven("essay", "quiz-review")})),
                      group({"quiz"})}),
         Json{"RELATION_EVIDENCE_NOT_REBOUND", "INVALID_GROUP_MEMBERS"},
         Json::parse(R"([["lab"],["quiz"],["quiz-review"],["essay"],["w4"],["essay-rubric"]])")},
        {"empty member list", Json::array({Json{{"member_ids", Json::array()}}, Json{{"member_ids", "quiz"}}}),
         Json{"INVALID_GROUP_MEMBERS", "INVALID_GROUP_MEMBERS"},
         Json::parse(R"([["w4"],["essay"],["essay-rubric"],["quiz"],["quiz-review"],["lab"]])")},
        {"relations that are not a list prove nothing",
         Json::array({Json{{"member_ids", Json{"quiz", "lab"}}, {"relations", proven("quiz", "lab")}}}),
         Json{"RELATION_EVIDENCE_NOT_REBOUND"},
         Json::parse(R"([["quiz"],["lab"],["w4"],["essay"],["essay-rubric"],["quiz-review"]])")},
    };
    // In the split case quiz and essay both link to quiz-review but not to each other, so the
    // group falls apart in its place after lab. Its parts claim their ids, which makes the later
    // group of quiz alone invalid. A group with invalid members claims nothing: after quiz, ghost
    // is rejected, quiz, lab is still accepted.
    for (const auto& test : cases) {
        Display display;
        if (test.groups.is_null())
            display.saved["projection"].erase("groups");
        else
            display.setGroups(test.groups);
        const Json projection = display.project();
        EXPECT_EQ(projection["rejected_projection_groups"], test.reasons) << test.name;
        EXPECT_EQ(groupIDs(projection), test.ids) << test.name;
        // Each group is counted in one lane: with nothing saved, 5 primary groups and 1 review
        // group make 6.
        EXPECT_EQ(projection["primary_groups"].get<int>() + projection["source_context_review_groups"].get<int>(),
                  static_cast<int>(projection["groups"].size()))
            << test.name;
    }
}

TEST(RelationDisplayProjection, OnlyAcceptedSavedGroupsCarryCanonicalPermission)
{
    Display display;
    // The first group is kept; the second has no relations, so it is split into quiz and
    // quiz-review.
    display.setGroups(Json::array({group({"lab"}), group({"quiz", "quiz-review"})}));
    const Json projection = display.project();
    ASSERT_EQ(projection["groups"][0]["member_ids"], Json{"lab"});
    EXPECT_EQ(projection["groups"][0]["canonical_permission"], false);
    EXPECT_EQ(projection["groups"][0]["formal_task_permission"], false);
    // Starts at 1 to skip the kept group. The rest are split parts and unclaimed items, where the
    // key must be missing and not merely false.
    for (std::size_t index = 1; index < projection["groups"].size(); ++index) {
        const Json& single = projection["groups"][index];
        EXPECT_FALSE(single.contains("canonical_permission")) << single["member_ids"].dump();
        EXPECT_EQ(single["formal_task_permission"], false);
        EXPECT_EQ(single["relations"], Json::array());
        EXPECT_EQ(single["members"].size(), 1u);
    }
}

TEST(RelationDisplayProjection, ReviewLaneOnlyForWhollyAdmittedGroups)
{
    Display display;
    display.setGroups(Json::array());
    Json alone = display.project();
    ASSERT_EQ(alone["groups"][0]["member_ids"], Json{"w4"});
    EXPECT_EQ(alone["groups"][0]["lane"], "SOURCE_CONTEXT_REVIEW");
    EXPECT_EQ(alone["source_context_review_groups"], 1);
    EXPECT_EQ(alone["primary_groups"], 5);

    // Joining lab to w4 moves the group to the primary lane: one review member is not enough.
    display.setGroups(Json::array({group({"w4", "lab"}, Json::array({proven("w4", "lab")}))}));
    const Json mixed = display.project();
    ASSERT_EQ(mixed["groups"][0]["member_ids"], (Json{"w4", "lab"}));
    EXPECT_EQ(mixed["groups"][0]["lane"], "PRIMARY");
    EXPECT_EQ(mixed["source_context_review_groups"], 0);
}

TEST(RelationDisplayProjection, NoItemsRejectsEveryGroupAndConstantsHold)
{
    Display display;
    // The rest of the saved display stays in place, but without items lab is an unknown id, so its
    // group is rejected and not split.
    display.items.clear();
    display.setGroups(Json::array({group({"lab"})}));
    const Json projection = display.project();
    EXPECT_EQ(projection["rejected_projection_groups"], Json{"INVALID_GROUP_MEMBERS"});
    EXPECT_EQ(projection["groups"], Json::array());
    EXPECT_EQ(projection["members"], Json::array());
    EXPECT_EQ(projection["all_member_fields_preserved"], true);
    EXPECT_EQ(projection["formal_task_permission"], false);
    EXPECT_EQ(projection["source_coverage"], "PARTIAL");
    EXPECT_EQ(projection["personal_applicability"], "UNKNOWN");
}

TEST(RelationDisplayProjection, ProofContextIsBuiltFromTheSavedDisplay)
{
    Display display;
    display.setGroups(Json::array({group({"essay", "essay-rubric"})}));
    QStringList asked;
    // Accepts essay alone, so the second answer fails the group. The checks inside are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    const Json projection = display.project([&](const QString& memberID, const QStringList& memberIDs,
                                                const JsonList&, const RelationProofContext& context) {
        asked << memberID;
        EXPECT_EQ(memberIDs, (QStringList{QStringLiteral("essay"), QStringLiteral("essay-rubric")}));
        EXPECT_EQ(context.candidatesByID["essay"]["name"], "Essay 1");
        EXPECT_EQ(context.capturedCandidates["w4"]["c"], "k1");
        EXPECT_EQ(context.capturedBlocks["bh"]["text"], "Optional practice");
        EXPECT_EQ(context.handleMap["k2"], "essay");
        EXPECT_TRUE(context.contextMap.contains("bc"));
        EXPECT_EQ(context.now, kNow);
        return memberID == QStringLiteral("essay");
    });
    // Every member is asked in order until one fails.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("essay"), QStringLiteral("essay-rubric")}));
    EXPECT_EQ(projection["rejected_projection_groups"], Json{"RELATION_EVIDENCE_NOT_REBOUND"});
}
