// Which items are shown together and who may show a shared passage.

#include "requirements/views/display_grouping.h"
#include "requirements/views/owned_source_lines.h"
#include "requirements/views/source_owner_states.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

// An item of course c1 whose evidence locates the requirement passage
// `passage` (inside a block) and the name passage `namePassage`.
Json groupedItem(const char* id, const char* name, const char* namePassage, const char* passage = "Submit the lab report")
{
    const Json place = {{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};
    Json requirement = place;
    requirement.update({{"relation_type", "DIRECT"}, {"field", "requirement"}, {"excerpt", passage},
                        {"located_block_text", std::string("Week 3. ") + passage + ". Late work loses points."}});
    Json nameRow = place;
    nameRow.update({{"relation_type", "DIRECT"}, {"field", "name"}, {"excerpt", namePassage}});
    Json item = {{"course_id", "c1"}, {"kind_candidate", "SUBMISSION"}, {"name", name},
                 {"evidence", {requirement, nameRow}},
                 {"student_presentation", {{"provenance", {{"evidence", {place}}}}}}};
    if (id)
        item["id"] = id;
    return item;
}

Json merged(Json base, const Json& extra)
{
    base.update(extra);
    return base;
}

QStringList groupIds(const std::vector<RequirementDisplayGroup>& groups)
{
    QStringList ids;
    for (const auto& group : groups) {
        QStringList members;
        for (const Json& item : group.items)
            members << stringValue(item, "id");
        ids << group.id + QLatin1Char(':') + members.join(QLatin1Char(','));
    }
    return ids;
}

TEST(RequirementDisplayGrouping, ItemsJoinOnlyOnSharedPassagesAndOverlappingNames)
{
    EXPECT_TRUE(RequirementDisplayGrouping::groups({}).empty());
    EXPECT_EQ(groupIds(RequirementDisplayGrouping::groups({groupedItem(nullptr, "Lab", "Lab")})),
              QStringList{QStringLiteral("unkeyed-0:")});

    const struct {
        const char* name;
        JsonList items;
        QStringList groups;
    } cases[] = {
        {"names differing in case and punctuation",
         {groupedItem("a", "Lab-Report", "Lab Report"), groupedItem("b", "lab report", "Lab Report 3")},
         {QStringLiteral("a:a,b")}},
        {"a name inside a longer word", {groupedItem("a", "Lab", "Lab"), groupedItem("b", "Labs", "Labs")},
         {QStringLiteral("a:a"), QStringLiteral("b:b")}},
        {"different names, passage longer than the shorter name",
         {groupedItem("a", "Lab", "Lab"), groupedItem("b", "Lab Report", "Lab Report")}, {QStringLiteral("a:a,b")}},
        {"different names, passage not longer",
         {groupedItem("a", "Lab", "Lab", "Lab"), groupedItem("b", "Lab 2", "Lab 2", "Lab")},
         {QStringLiteral("a:a"), QStringLiteral("b:b")}},
        {"no course", {merged(groupedItem("a", "Lab", "Lab"), {{"course_id", "UNKNOWN"}}), groupedItem("b", "Lab", "Lab")},
         {QStringLiteral("a:a"), QStringLiteral("b:b")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupIds(RequirementDisplayGrouping::groups(c.items)), c.groups) << c.name;
}

TEST(RequirementDisplayGrouping, MembershipNeedsEveryMemberNotAChain)
{
    // A~B (same own name), B~C (the passage is longer than "Report"), but
    // A's and C's name passages never meet.
    const Json a = groupedItem("A", "Lab", "Lab");
    const Json b = groupedItem("B", "Lab", "Lab Report");
    const Json c = groupedItem("C", "Lab Report", "Report");
    EXPECT_EQ(groupIds(RequirementDisplayGrouping::groups({a, b, c})),
              QStringList({QStringLiteral("A:A,B"), QStringLiteral("C:C")}));

    // C belongs with A and with B, but A and B name different canonical
    // entities: nothing merges.
    const Json a2 = merged(a, {{"identity_state", "VERIFIED_CANONICAL"}, {"canonical_entity_id", "x"}});
    const Json b2 = merged(b, {{"identity_state", "VERIFIED_CANONICAL"}, {"canonical_entity_id", "y"}});
    const Json c2 = groupedItem("C", "Lab", "Lab Report");
    EXPECT_EQ(groupIds(RequirementDisplayGrouping::groups({a2, b2, c2})),
              QStringList({QStringLiteral("A:A"), QStringLiteral("B:B"), QStringLiteral("C:C")}));

    // With C before B, B belongs with both groups but A and C conflict.
    EXPECT_EQ(groupIds(RequirementDisplayGrouping::groups({a, c, b})),
              QStringList({QStringLiteral("A:A"), QStringLiteral("C:C"), QStringLiteral("B:B")}));
}

TEST(RequirementDisplayGrouping, CanonicalIdsAndAnchorsHoldItemsApart)
{
    Json first = merged(groupedItem("a", "Lab", "Lab"), {{"identity_state", "VERIFIED_CANONICAL"}, {"canonical_entity_id", "x"}});
    Json second = merged(groupedItem("b", "Lab", "Lab"), {{"identity_state", "VERIFIED_CANONICAL"}, {"canonical_entity_id", "y"}});
    EXPECT_EQ(RequirementDisplayGrouping::groups({first, second}).size(), 2u);
    second["identity_state"] = "PROPOSED";
    EXPECT_EQ(RequirementDisplayGrouping::groups({first, second}).size(), 1u);

    const auto anchored = [](const char* id, const char* anchor) {
        return merged(groupedItem(id, "Lab", "Lab"),
                      {{"display_identity_candidate",
                        {{"action_binding_evidence",
                          {{{"source_id", "s1"}, {"excerpt", "x"}, {"location", {{"named_anchor_context", {{"anchor", anchor}}}}}}}}}}});
    };
    EXPECT_EQ(RequirementDisplayGrouping::groups({anchored("a", "week-1"), anchored("b", "week-2")}).size(), 2u);
    EXPECT_EQ(RequirementDisplayGrouping::groups({anchored("a", "week-1"), anchored("b", "week-1")}).size(), 1u);
}

TEST(RequirementDisplayGrouping, PassagesNeedAReadDirectRowFoundOnceInItsBlock)
{
    Json twice = groupedItem("b", "Lab", "Lab");
    twice["evidence"][0]["located_block_text"] = "Submit the lab report. Submit the lab report.";
    EXPECT_EQ(RequirementDisplayGrouping::groups({groupedItem("a", "Lab", "Lab"), twice}).size(), 2u);
    Json unread = groupedItem("b", "Lab", "Lab");
    unread["student_presentation"] = Json::object();
    EXPECT_EQ(RequirementDisplayGrouping::groups({groupedItem("a", "Lab", "Lab"), unread}).size(), 2u);
}

// A display that proves members a and b describe one action.
struct SettledDisplay {
    JsonList items{{{"id", "a"}, {"title", "Lab A"}}, {{"id", "b"}, {"title", "Lab B"}}};
    Json record{{"contract", "typed-action-semantic-adjudication-1"}, {"occurrence_kind", "DIRECT_ACTION"},
                {"verdict", "SUPPORTED_ACTION_OCCURRENCE"}, {"candidate_ids", {"a", "b"}},
                {"formal_task_permission", false}, {"canonical_permission", false}, {"field_recovery_permission", false}};
    Json display;
    JsonList adjudications;
    SettledDisplay()
    {
        const Json relation = {{"relation_type", "SAME_ACTION_OCCURRENCE"}, {"left_id", "a"}, {"right_id", "b"},
                               {"formal_task_permission", false}, {"canonical_permission", false},
                               {"field_recovery_permission", false},
                               {"proof", {{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", record}}}};
        display = {{"contract", "validated-saved-requirement-relation-display-1"}, {"formal_task_permission", false},
                   {"groups", {{{"member_ids", {"b", "a"}}, {"formal_task_permission", false}, {"canonical_permission", false},
                                {"members", items}, {"relations", {relation}}}}}};
        adjudications = {{{"state", "AI_ADJUDICATED_DIRECT_OCCURRENCE"}, {"pair_display_permission", true},
                          {"candidate_ids", {"b", "a"}}, {"formal_task_permission", false}, {"canonical_permission", false},
                          {"field_recovery_permission", false}, {"adjudication", record}}};
    }
};

TEST(SourceOwnerStates, OnlyAValidatedDisplaySettlesASharedPassage)
{
    SettledDisplay settled;
    const QStringList pair{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(validateSavedRelationDisplay(pair, settled.display, settled.items, settled.adjudications), QStringLiteral("b"));

    const struct {
        const char* name;
        std::function<void(SettledDisplay&)> change;
    } breaks[] = {
        {"display permission missing", [](SettledDisplay& s) { s.display.erase("formal_task_permission"); }},
        {"group permission missing", [](SettledDisplay& s) { s.display["groups"][0].erase("formal_task_permission"); }},
        {"stored member differs", [](SettledDisplay& s) { s.items[0]["title"] = "Lab A (changed)"; }},
        {"adjudication differs", [](SettledDisplay& s) { s.adjudications[0]["adjudication"]["verdict"] = "NO"; }},
        {"direct record without report pin",
         [](SettledDisplay& s) {
             s.display["groups"][0]["relations"][0]["proof"]["record"]["contract"] = "direct-source-action-adjudication-1";
         }},
    };
    for (const auto& b : breaks) {
        SettledDisplay broken;
        b.change(broken);
        EXPECT_EQ(validateSavedRelationDisplay(pair, broken.display, broken.items, broken.adjudications), std::nullopt)
            << b.name;
    }
    SettledDisplay noCanonical;
    EXPECT_TRUE(validateSavedRelationDisplay(pair, noCanonical.display, noCanonical.items, noCanonical.adjudications));
    EXPECT_EQ(validateSavedRelationDisplay({QStringLiteral("a"), QStringLiteral("a")}, settled.display, settled.items,
                                           settled.adjudications),
              std::nullopt);
}

TEST(SourceOwnerStates, OwnerStatesFollowClaimantsAndTheDisplay)
{
    SettledDisplay settled;
    const TextRecord panel{{QStringLiteral("quote"), QStringLiteral("全文")},
                           {QStringLiteral("state"), QStringLiteral("UNIQUE_CURRENT_OWNER")},
                           {QStringLiteral("source_id"), QStringLiteral("s")}};
    const QStringList key = fieldValuesForKeys(panel, evidenceIdentityKeys());
    const auto stateOf = [&](const QHash<QStringList, QStringList>& claimants, bool repeated,
                             const std::optional<Json>& display, const QString& owner) {
        const auto records = assignSourceOwnerStates({panel}, claimants, repeated, display, settled.items,
                                                     settled.adjudications, owner);
        return records.front().value(QStringLiteral("state")) + QLatin1Char('|')
               + (records.front().contains(QStringLiteral("quote")) ? QStringLiteral("quote") : QStringLiteral("-"));
    };
    const QHash<QStringList, QStringList> single{{key, {QStringLiteral("a")}}};
    const QHash<QStringList, QStringList> pair{{key, {QStringLiteral("a"), QStringLiteral("b")}}};
    const QHash<QStringList, QStringList> three{{key, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}};
    EXPECT_EQ(stateOf(single, false, std::nullopt, QStringLiteral("a")), QStringLiteral("UNIQUE_CURRENT_OWNER|quote"));
    EXPECT_EQ(stateOf(single, true, std::nullopt, QStringLiteral("a")), QStringLiteral("COMPETING_OWNERS|-"));
    EXPECT_EQ(stateOf(pair, false, settled.display, QStringLiteral("b")), QStringLiteral("CURRENT_ADJUDICATED_CO_OWNERS|quote"));
    EXPECT_EQ(stateOf(pair, false, settled.display, QStringLiteral("a")),
              QStringLiteral("CURRENT_ADJUDICATED_CO_OWNER_REFERENCE|-"));
    EXPECT_EQ(stateOf(three, false, settled.display, QStringLiteral("a")), QStringLiteral("COMPETING_OWNERS|-"));
    EXPECT_EQ(stateOf(pair, false, std::nullopt, QStringLiteral("a")), QStringLiteral("COMPETING_OWNERS|-"));
}

TEST(OwnedSourceLines, LinesFollowTheOwnerStateAsStored)
{
    const auto lines = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
        TextRecord record;
        for (const auto& [key, value] : entries)
            record.insert(QString::fromUtf8(key), QString::fromUtf8(value));
        return ownedSourceQuoteLines(record);
    };
    const QString competing = QStringLiteral("这份来源原文同时符合多个候选的归属条件，归属待核对；完整原文仅保留在“课程政策与来源说明”中。");
    const QStringList unique = lines({{"state", "UNIQUE_CURRENT_OWNER"}, {"quote", "<b>全文</b>"}});
    ASSERT_EQ(unique.size(), 4);
    EXPECT_EQ(unique.last(), QStringLiteral("<b>全文</b>"));
    const QStringList coOwners = lines({{"state", "CURRENT_ADJUDICATED_CO_OWNERS"}, {"quote", ""}});
    ASSERT_EQ(coOwners.size(), 5);
    EXPECT_TRUE(coOwners[3].startsWith(QStringLiteral("独立审查确认")));
    EXPECT_EQ(coOwners.last(), QString());
    EXPECT_EQ(lines({{"state", "UNIQUE_CURRENT_OWNER"}}), QStringList{competing});
    EXPECT_EQ(lines({{"quote", "x"}}), QStringList{competing});
    EXPECT_EQ(lines({{"state", "UNIQUE_CURRENT_OWNER "}, {"quote", "x"}}), QStringList{competing});
    EXPECT_EQ(lines({{"state", "CURRENT_ADJUDICATED_CO_OWNER_REFERENCE"}, {"quote", "x"}}).size(), 1);

    EXPECT_TRUE(memberIdentityNotice({{"kind", "SOURCE_REQUIREMENT"}, {"member_identity_unresolved", true}}));
    EXPECT_FALSE(memberIdentityNotice({{"kind", "SOURCE_REQUIREMENT"}, {"member_identity_unresolved", "true"}}));
    EXPECT_FALSE(memberIdentityNotice({{"kind", " SOURCE_REQUIREMENT"}, {"member_identity_unresolved", true}}));
}

} // namespace
} // namespace fw
