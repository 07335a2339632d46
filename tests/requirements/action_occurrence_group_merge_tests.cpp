// Merging display groups around members a review adjudicated, pair by pair,
// as one action: small group fixtures for the clique, the lanes, the
// same-action relations that must not be split, and the remainders.

#include "requirements/reviews/action_occurrence_group_merge.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

Json item(const char* id)
{
    return Json{{"id", id}, {"name", std::string("Item ") + id}};
}

// The order given here matters: it sets the order in which cliques grow and the order of members
// and relations in a merged group.
JsonList items(std::initializer_list<const char*> ids)
{
    JsonList list;
    for (const char* id : ids)
        list.push_back(item(id));
    return list;
}

// Members are built with item(), so they equal the records from items() unless a test changes one
// side. Relations are taken as given and not checked against the members.
Json group(std::initializer_list<const char*> ids, const char* lane = "PRIMARY", JsonList relations = {})
{
    JsonList members;
    Json memberIDs = Json::array();
    for (const char* id : ids) {
        members.push_back(item(id));
        memberIDs.push_back(id);
    }
    return Json{{"lane", lane},
                {"member_ids", memberIDs},
                {"members", members},
                {"relations", relations},
                {"display_warnings", Json::array()}};
}

Json relation(const char* left, const char* right, const char* type)
{
    return Json{{"left_id", left}, {"right_id", right}, {"relation_type", type}};
}

// The key ignores the order of the two IDs, while candidate_ids keeps it. A row written as c, a is
// therefore found for the pair a, c and still shows its own order in the proof.
AdjudicationsByPair adjudications(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    AdjudicationsByPair map;
    for (const auto& [left, right] : pairs)
        map[unorderedPairKey(left, right)] = Json{{"candidate_ids", {left, right}}};
    return map;
}

// A group whose member_ids cannot be read as strings gives an empty list, so the comparison fails
// without throwing.
QStringList memberIDs(const Json& group)
{
    return stringArrayValue(group, "member_ids").value_or(QStringList());
}

// Writes each relation as left-right in stored order, so both the direction and the sequence are
// compared.
QStringList pairRelations(const Json& group)
{
    QStringList pairs;
    for (const Json& r : dictionaryArrayValue(group, "relations"))
        pairs << stringValue(r, "left_id") + '-' + stringValue(r, "right_id");
    return pairs;
}

TEST(ActionOccurrenceGroupMerge, ThreePairwiseAdjudicatedMembersBecomeOneGroupWhereTheFirstWas)
{
    // The unrelated group x comes first to show that the merged group takes the place of a's
    // group, not the front of the list.
    const JsonList groups{group({"x"}), group({"a"}), group({"b"}), group({"c"})};
    const auto merged = mergeAdjudicatedActionOccurrences(items({"a", "b", "c", "x"}), groups,
                                                          adjudications({{"a", "b"}, {"b", "c"}, {"c", "a"}}), {}, {});
    ASSERT_EQ(merged.groups.size(), 2u);
    EXPECT_EQ(memberIDs(merged.groups[0]), QStringList{"x"});
    const Json& one = merged.groups[1];
    EXPECT_EQ(memberIDs(one), (QStringList{"a", "b", "c"}));
    // Left and right follow item order, not the order in the rows: the row for c, a becomes the
    // relation a-c, while its proof below keeps the record unchanged.
    EXPECT_EQ(pairRelations(one), (QStringList{"a-b", "a-c", "b-c"}));
    EXPECT_EQ(one["relations"][1]["proof"],
              (Json{{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", {{"candidate_ids", {"c", "a"}}}}}));
    EXPECT_EQ(one["occurrence_anchor_member_id"], "a");
    EXPECT_EQ(one["members"], Json(items({"a", "b", "c"})));
    EXPECT_EQ(one["lane"], "PRIMARY");
    for (const char* flag : {"formal_task_permission", "canonical_permission", "field_recovery_permission"})
        EXPECT_EQ(one[flag], false) << flag;
    // The three absorbed groups are kept as they were; b and c then find
    // their clique already merged.
    EXPECT_EQ(merged.groupHistory, (JsonList{groups[1], groups[2], groups[3]}));
}

TEST(ActionOccurrenceGroupMerge, TheCliqueIsGreedyAndAnExistingSameActionRelationIsNotSplit)
{
    // a-b and b-c only: a's clique is [a, b]; c never joins it.
    const auto chain = mergeAdjudicatedActionOccurrences(items({"a", "b", "c"}), {group({"a"}), group({"b"}), group({"c"})},
                                                         adjudications({{"a", "b"}, {"b", "c"}}), {}, {});
    // The merged group replaces a and b, and c keeps its own group because no row joins it to a.
    // One missing pair is enough to keep a member out of a clique.
    ASSERT_EQ(chain.groups.size(), 2u);
    EXPECT_EQ(memberIDs(chain.groups[0]), (QStringList{"a", "b"}));
    EXPECT_EQ(memberIDs(chain.groups[1]), QStringList{"c"});
    // c's clique [c, b] would split the a-b same-action relation: refused.
    EXPECT_EQ(chain.groupHistory.size(), 2u);

    // A member already tied to one outside the clique by a same-action
    // relation keeps its group.
    const JsonList tied{group({"a", "x"}, "PRIMARY", {relation("a", "x", "SAME_ACTION_OCCURRENCE")}), group({"b"})};
    // Pulling a out to join b would leave x behind and break the a-x relation, so the groups come
    // back unchanged and nothing enters the history.
    const auto refused = mergeAdjudicatedActionOccurrences(items({"a", "b", "x"}), tied, adjudications({{"a", "b"}}), {}, {});
    EXPECT_EQ(refused.groups, tied);
    EXPECT_TRUE(refused.groupHistory.empty());
}

TEST(ActionOccurrenceGroupMerge, NothingMergesAcrossLanesOrWithoutEveryItem)
{
    struct Case {
        const char* name;
        JsonList items;
        JsonList groups;
    } cases[] = {
        {"primary and source context review lanes", items({"a", "b"}),
         {group({"a"}), group({"b"}, "SOURCE_CONTEXT_REVIEW")}},
        {"a member without an item record", items({"a"}), {group({"a"}), group({"b"})}},
        {"no group holds the members", items({"a", "b"}), {group({"x"})}},
        {"already one group", items({"a", "b"}), {group({"a", "b"})}},
    };
    // The adjudicated pair is the same in every case, so it is the items or groups that prevent
    // the merge. Refusal means groups equal to the input and an empty history, not an error.
    for (const Case& c : cases) {
        const auto merged = mergeAdjudicatedActionOccurrences(c.items, c.groups, adjudications({{"a", "b"}}), {}, {});
        EXPECT_EQ(merged.groups, c.groups) << c.name;
        EXPECT_TRUE(merged.groupHistory.empty()) << c.name;
    }
}

TEST(ActionOccurrenceGroupMerge, OtherRelationsMoveToNavigationAndRemaindersKeepTheRest)
{
    // The a-x relation is of another type than the one that blocks a merge, so a may leave this
    // group and x becomes the remainder.
    Json ax = group({"a", "x"}, "PRIMARY", {relation("a", "x", "SAME_OBJECT_ASPECTS")});
    ax["display_warnings"] = Json::array({"shared warning", "first"});
    ax["requirement_aspects"] = Json::array({Json{{"member_id", "a"}}, Json{{"member_id", "x"}}});
    // One entry names both members and the other only x, which tests narrowing an entry as well as
    // dropping it.
    ax["source_object_grading_aspects"] = Json::array({Json{{"member_ids", {"a", "x"}}, {"k", 1}},
                                                       Json{{"member_ids", {"x"}}, {"k", 2}}});
    ax["extra"] = "kept on the remainder";
    Json b = group({"b"});
    b["display_warnings"] = Json::array({"shared warning"});
    const JsonList earlierNavigation{relation("a", "x", "SAME_OBJECT_ASPECTS")};
    const auto merged = mergeAdjudicatedActionOccurrences(items({"a", "b", "x"}), {ax, b}, adjudications({{"a", "b"}}),
                                                          {}, {Json{{"older", true}}});
    ASSERT_EQ(merged.groups.size(), 2u);
    const Json& one = merged.groups[0];
    EXPECT_EQ(memberIDs(one), (QStringList{"a", "b"}));
    // Warnings are joined in group order without repeats, so the shared one appears once, and the
    // adjudication notice goes last.
    EXPECT_EQ(one["display_warnings"],
              Json::array({"shared warning", "first",
                           "AI 语义裁决 · 直接来源复核；各份字段、条件、时间候选与个人 UNKNOWN 保留。"}));
    EXPECT_EQ(one["requirement_aspects"], Json::array({Json{{"member_id", "a"}}}));
    // The entry for a and x is narrowed to a, and the entry for x alone disappears because none of
    // its members is left here.
    EXPECT_EQ(one["source_object_grading_aspects"], Json::array({Json{{"member_ids", {"a"}}, {"k", 1}}}));
    // The remainder follows the merged group directly. It gets the other half of the split entry,
    // so k 1 appears in both groups with different member lists.
    const Json& rest = merged.groups[1];
    EXPECT_EQ(memberIDs(rest), QStringList{"x"});
    EXPECT_EQ(rest["relations"], Json::array());
    EXPECT_EQ(rest["requirement_aspects"], Json::array({Json{{"member_id", "x"}}}));
    EXPECT_EQ(rest["source_object_grading_aspects"],
              Json::array({Json{{"member_ids", {"x"}}, {"k", 1}}, Json{{"member_ids", {"x"}}, {"k", 2}}}));
    EXPECT_EQ(rest["extra"], "kept on the remainder");
    // The a-x relation now spans two groups, so it leaves the remainder's relations and is kept as
    // a navigation relation instead.
    EXPECT_EQ(merged.navigationRelations, earlierNavigation);
    // Earlier history stays in front, followed by the two source groups as they were before the
    // split.
    EXPECT_EQ(merged.groupHistory, (JsonList{Json{{"older", true}}, ax, b}));

    // A relation already among the navigation relations is not added twice.
    const auto again = mergeAdjudicatedActionOccurrences(items({"a", "b", "x"}), {ax, b}, adjudications({{"a", "b"}}),
                                                         earlierNavigation, {});
    EXPECT_EQ(again.navigationRelations, earlierNavigation);
}

TEST(ActionOccurrenceGroupMerge, CompetingRowsAndRepeatedIDsTakeTheFirstItem)
{
    // a-b and a-c compete for a: a's clique is [a, b] (b comes first in
    // item order); c stays apart and its own clique [c, a] would take a out
    // of the merged group with a relation to b: refused.
    Json firstA = item("a");
    firstA["name"] = "first";
    Json secondA = item("a");
    secondA["name"] = "second";
    // Two records share the ID a. They are placed first and last so that the chosen name tells
    // which one was used.
    const JsonList list{firstA, item("b"), item("c"), secondA};
    const auto merged = mergeAdjudicatedActionOccurrences(list, {group({"a"}), group({"b"}), group({"c"})},
                                                          adjudications({{"a", "b"}, {"a", "c"}}), {}, {});
    ASSERT_EQ(merged.groups.size(), 2u);
    EXPECT_EQ(memberIDs(merged.groups[0]), (QStringList{"a", "b"}));
    // The merged member comes from the item list: the copy inside the input group is named "Item
    // a", and the later duplicate is named "second".
    EXPECT_EQ(merged.groups[0]["members"][0]["name"], "first");
    EXPECT_EQ(memberIDs(merged.groups[1]), QStringList{"c"});
}

} // namespace
} // namespace fw
