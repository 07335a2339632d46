/*
 * Checks which groups count as occurrences of one action, and which groups are tied to another
 * one. Several of the functions return indices into the given group list, so the order of that
 * list matters. A group of several members is judged by the relations it carries, while a single
 * member needs a decision that stands in both the review and the admitted relations. The last test
 * uses relations between groups to find links and the groups that stay on their own.
 */
#include "requirements/documents/requirement_services.h"
#include "requirements/documents/occurrence_group_links.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// The defaults make a relation that supports its pair; tests override the proof type or the
// relation type to take that support away.
Json relation(const char* left, const char* right, const char* proofType = "AI_SEMANTIC_ADJUDICATION",
              const char* type = "SAME_ACTION_OCCURRENCE")
{
    return Json{{"left_id", left}, {"right_id", right}, {"relation_type", type},
                {"proof", {{"type", proofType}, {"record", {{"verdict", "SUPPORTED_ACTION_OCCURRENCE"}}}}}};
}

// Members carry no stale or pending flag until a test sets one. Without given relations the group
// has none, which can do for a single member but not for a pair.
Json group(std::initializer_list<const char*> ids, JsonList relations = {})
{
    Json members = Json::array();
    for (const char* id : ids)
        members.push_back(Json{{"id", id}, {"course_id", "c1"}});
    return Json{{"member_ids", Json(ids)}, {"members", members}, {"relations", relations}, {"lane", "PRIMARY"}};
}

} // namespace

TEST(OccurrenceGroupIndices, MultiMemberGroupsNeedEveryPairSupported)
{
    const RequirementServices& services = displayProjectionServices();
    // No review and no admitted relations are passed, so a group can pass on its own relations
    // alone.
    const auto isOccurrence = [&](const Json& g) {
        return occurrenceGroupIndices(0, 1, {g}, std::nullopt, {}, services) == QList<qsizetype>{0};
    };
    EXPECT_TRUE(isOccurrence(group({"a", "b"}, {relation("a", "b")})));
    // An exact located action alone supports no pair; with an adjudicated
    // relation on the same pair both pass.
    EXPECT_FALSE(isOccurrence(group({"a", "b"}, {relation("a", "b", "EXACT_LOCATED_ACTION")})));
    // The direction of a relation does not matter: b to a supports the pair of a and b.
    EXPECT_TRUE(isOccurrence(group({"a", "b"}, {relation("a", "b", "EXACT_LOCATED_ACTION"), relation("b", "a")})));
    // Three members make three pairs. Support for a-b and b-c does not carry over to a-c, so the
    // third relation is needed.
    EXPECT_FALSE(isOccurrence(group({"a", "b", "c"}, {relation("a", "b"), relation("b", "c")})));
    EXPECT_TRUE(isOccurrence(group({"a", "b", "c"}, {relation("a", "b"), relation("b", "c"), relation("c", "a")})));
    // A relation of another type on the same pair cancels its support, unlike the exact located
    // action above, which has the same relation type.
    EXPECT_FALSE(isOccurrence(group({"a", "b"}, {relation("a", "b"), relation("a", "b", "AI_SEMANTIC_ADJUDICATION", "SAME_OBJECT_ASPECTS")})));
    EXPECT_FALSE(isOccurrence(group({"a", "b"})));
    // A relation from a member to itself makes no pair, so repeating an id cannot turn one member
    // into a supported group.
    Json duplicateIDs = group({"a", "a"}, {relation("a", "a")});
    EXPECT_FALSE(isOccurrence(duplicateIDs));
    Json unsettled = group({"a", "b"}, {relation("a", "b")});
    // One stale member is enough to hold back the whole group.
    unsettled["members"][1]["source_stale"] = true;
    EXPECT_FALSE(isOccurrence(unsettled));
    EXPECT_TRUE(supportedSameActionPairs({relation("a", "a")}, {"a"}).isEmpty());
    // These two calls pass 0 and 0: the pair check then holds although nothing is supported, and
    // the search returns no index even for a supported group.
    EXPECT_TRUE(allMemberPairsSupported(0, 0, {"a", "b"}, {}));
    EXPECT_TRUE(occurrenceGroupIndices(0, 0, {group({"a", "b"}, {relation("a", "b")})}, std::nullopt, {}, services).isEmpty());
}

TEST(OccurrenceGroupIndices, SingleMembersNeedAnAcceptedDecisionThatStands)
{
    const RequirementServices& services = displayProjectionServices();
    // The action a states its requirement and owns a date: it owns the
    // pair's time.
    const Json decision{{"left_member_id", "a"}, {"right_member_id", "x"}, {"occurrence_relation", "NOT_AN_OCCURRENCE"},
                        {"date_role_relation", "NO_OWNED_TIME"}};
    const Json ownRefs{{"left", {{"action", {Json{{"field", "requirement"}}}}, {"time", {Json{{"field", "date"}}}}}}};
    const Json review{{"accepted_pairs", {Json{{"decision", decision}, {"owned_refs", ownRefs}}}}};
    // The same decision stands in the review and in the admitted relation. Taking away either one
    // leaves the member out, as the calls with nullopt and with an empty list show.
    const JsonList admitted{Json{{"direct_source_decision", decision}}};
    const JsonList groups{group({"a"})};
    EXPECT_EQ(occurrenceGroupIndices(0, 1, groups, review, admitted, services), QList<qsizetype>{0});
    EXPECT_TRUE(occurrenceGroupIndices(0, 1, groups, std::nullopt, admitted, services).isEmpty());
    EXPECT_TRUE(occurrenceGroupIndices(0, 1, groups, review, {}, services).isEmpty());
    Json pending = group({"a"});
    // The flag blocks a single member when it is the boolean true; the text "true" does not count
    // as set.
    pending["members"][0]["source_change_pending"] = true;
    EXPECT_TRUE(occurrenceGroupIndices(0, 1, {pending}, review, admitted, services).isEmpty());
    pending["members"][0]["source_change_pending"] = "true";
    EXPECT_EQ(occurrenceGroupIndices(0, 1, {pending}, review, admitted, services), QList<qsizetype>{0});
}

TEST(GroupLinks, LinksThroughAdmittedRelations)
{
    // 0: occurrence group {a, b}; 1: {c}; 2: {d, e} occurrence; 3: {f}.
    const JsonList groups{group({"a", "b"}, {relation("a", "b")}), group({"c"}), group({"d", "e"}, {relation("d", "e")}),
                          group({"f"})};
    // c is tied to a by an object-only relation, and f to both d and e by action relations, so the
    // tests can tell the two kinds of link apart.
    Json objectOnly = relation("c", "a", "", "SAME_OBJECT_ASPECTS");
    objectOnly["state"] = "AI_ADJUDICATED_SOURCE_OBJECT_ONLY";
    const JsonList admitted{objectOnly, relation("f", "d"), relation("e", "f")};
    // One relation to a is enough to link c to the group of a and b; b needs none of its own.
    EXPECT_EQ(relationsLinkingMemberToGroup(admitted, QStringLiteral("c"), groups, 0), JsonList{objectOnly});
    // An index past the end of the list gives no relations.
    EXPECT_TRUE(relationsLinkingMemberToGroup(admitted, QStringLiteral("c"), groups, 9).empty());
    EXPECT_EQ(membersLinkedToGroup({"f", "c"}, admitted, groups, 2), QStringList{"f"});
    const QList<qsizetype> multi = multiMemberGroupIndices({0, 1, 2, 3}, groups);
    EXPECT_EQ(multi, (QList<qsizetype>{0, 2}));
    // {c} links fully to exactly group 0 and is absorbed; {f} to group 2.
    EXPECT_EQ(standaloneGroupIndices({0, 1, 2, 3}, groups, multi, admitted), (QList<qsizetype>{0, 2}));
    // c now links to group 0 through a and to group 2 through d. With two possible targets it is
    // not absorbed and stays in the result.
    Json both = relation("c", "d");
    EXPECT_EQ(standaloneGroupIndices({0, 1, 2}, groups, multi, {objectOnly, both}), (QList<qsizetype>{0, 1, 2}));
    EXPECT_EQ(linkedGroupIndices({0, 2}, groups[3], admitted, groups), QList<qsizetype>{2});
    // Groups 0 and 2 hold a supported pair of their own; c has no such relation inside its group,
    // and its link to a does not help here.
    EXPECT_EQ(sameActionGroupIndices({0, 1, 2}, groups), (QList<qsizetype>{0, 2}));
    EXPECT_TRUE(sameActionGroupIndices({1, 3}, groups).isEmpty());
    EXPECT_TRUE(hasSourceObjectOnlyLink({"c"}, admitted, groups, 0));
    // f is linked to group 2, but not by an object-only relation, so the answer depends on the
    // kind of link and not on its presence.
    EXPECT_FALSE(hasSourceObjectOnlyLink({"f"}, admitted, groups, 2));
    EXPECT_FALSE(hasSourceObjectOnlyLink({}, admitted, groups, 0));
    // f stands on the right in one relation and on the left in the other; both are found, in the
    // order of the admitted list.
    EXPECT_EQ(relationsBetweenMembersAndGroup(admitted, {"f"}, groups[2]), (JsonList{admitted[1], admitted[2]}));

    // A record stays when its members all lie in the given set: the one with c and z drops out
    // because of z, and the one without member_ids stays since it names nobody outside.
    const JsonList aspects{Json{{"member_ids", {"c"}}}, Json{{"member_ids", {"c", "z"}}}, Json::object()};
    EXPECT_EQ(recordsWithinMembers(aspects, {"c"}), (JsonList{aspects[0], aspects[2]}));
}
