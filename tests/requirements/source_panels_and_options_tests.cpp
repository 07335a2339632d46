#include "requirements/documents/display_group_options.h"
#include "requirements/documents/occurrence_source_panels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

const char* const kWarning = "同一来源事件的说明与清单位置；各份原文、日期与个人 UNKNOWN 分别保留。";

Json memberWithID(const char* id)
{
    return Json{{"id", id}, {"course_id", "221"}};
}

Json definitionRelation(const char* left, const char* right)
{
    return Json{{"relation_type", "SAME_OBJECT_ASPECTS"},
                {"left_id", left},
                {"right_id", right},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"proof", {{"type", "CAPTURED_DEFINITION_OBJECT_ASPECT"}}}};
}

// Two submissions proven to be one action occurrence, and a definition
// group that a captured definition ties to one of them.
struct PanelDocument {
    Json anchor{{"lane", "PRIMARY"},
                {"member_ids", {"a1", "a2"}},
                {"members", {memberWithID("a1"), memberWithID("a2")}},
                {"display_warnings", {"earlier"}},
                {"relations",
                 {Json{{"relation_type", "SAME_ACTION_OCCURRENCE"},
                       {"left_id", "a1"},
                       {"right_id", "a2"},
                       {"proof",
                        {{"type", "AI_SEMANTIC_ADJUDICATION"}, {"record", {{"verdict", "SUPPORTED_ACTION_OCCURRENCE"}}}}}}}}};
    Json aspect{{"lane", "PRIMARY"}, {"member_ids", {"d"}}, {"members", {memberWithID("d")}}, {"relations", Json::array()}};
    Json lone{{"lane", "PRIMARY"}, {"member_ids", {"x"}}, {"members", {memberWithID("x")}}};
    Json navigation = definitionRelation("d", "a1");

    Json document() const
    {
        return Json{{"groups", {anchor, aspect, lone}}, {"source_aspect_navigation_relations", {navigation}}};
    }
    Json project() const { return buildOccurrenceCenteredSourcePanels(document(), std::nullopt, {}); }
};

} // namespace

TEST(OccurrenceCenteredSourcePanels, AProvenAspectHangsUnderItsOccurrence)
{
    const Json projected = PanelDocument().project();
    EXPECT_EQ(projected["display_projection_contract"], "occurrence-centered-source-panels-1");
    ASSERT_EQ(projected["display_groups"].size(), 2u);
    const Json anchor = projected["display_groups"][0];
    EXPECT_EQ(anchor["display_role"], "OCCURRENCE_WITH_SOURCE_PANELS");
    const Json panel = anchor["source_panels"][0];
    EXPECT_EQ(panel["display_role"], "SOURCE_OBJECT_ASPECT");
    EXPECT_EQ(panel["occurrence_anchor_member_ids"], Json::array({"a1", "a2"}));
    EXPECT_EQ(panel["anchor_relations"], Json::array({definitionRelation("d", "a1")}));
    EXPECT_EQ(panel["independent_task_display"], false);
    EXPECT_EQ(projected["display_groups"][1]["member_ids"], Json::array({"x"}));
    EXPECT_EQ(projected["held_source_panels"], Json::array());
    EXPECT_EQ(projected["visible_cards"], 2);
    EXPECT_EQ(projected["visible_primary_groups"], 2);
    EXPECT_EQ(projected["identity_projection_unchanged"], true);
    // The input's own keys stay; a rerun over the output starts afresh.
    EXPECT_EQ(projected["groups"], PanelDocument().document()["groups"]);
    EXPECT_EQ(buildOccurrenceCenteredSourcePanels(projected, std::nullopt, {}), projected);
}

TEST(OccurrenceCenteredSourcePanels, HeldAndUnchangedCases)
{
    const std::vector<std::tuple<const char*, std::function<void(PanelDocument&)>, Json>> held{
        {"another lane", [](auto& d) { d.aspect["lane"] = "SOURCE_CONTEXT_REVIEW"; },
         Json{{"member_ids", {"d"}}, {"reason", "DIRECT_CURRENT_OBJECT_ASPECT_PANEL_NOT_PROVEN"}}},
        {"a member with a source gap", [](auto& d) { d.aspect["members"][0]["source_gap"] = true; },
         Json{{"member_ids", {"d"}}, {"reason", "DIRECT_CURRENT_OBJECT_ASPECT_PANEL_NOT_PROVEN"}}},
        {"periods that disagree", [](auto& d) { d.aspect["members"][0]["course_id"] = "222"; },
         Json{{"member_ids", {"d"}}, {"reason", "DIRECT_CURRENT_OBJECT_ASPECT_PANEL_NOT_PROVEN"}}},
        {"an aspect of another member", [](auto& d) { d.aspect["requirement_aspects"] = {{{"member_id", "a1"}}}; },
         Json{{"member_ids", {"d"}}, {"reason", "DIRECT_CURRENT_OBJECT_ASPECT_PANEL_NOT_PROVEN"}}},
    };
    for (const auto& [name, change, record] : held) {
        PanelDocument doc;
        change(doc);
        const Json projected = doc.project();
        EXPECT_EQ(projected["held_source_panels"], Json::array({record})) << name;
        EXPECT_EQ(projected["visible_cards"], 3) << name;
    }

    PanelDocument competing;
    competing.lone = competing.anchor;
    competing.lone["member_ids"] = {"b1", "b2"};
    competing.lone["members"] = {memberWithID("b1"), memberWithID("b2")};
    competing.lone["relations"][0]["left_id"] = "b1";
    competing.lone["relations"][0]["right_id"] = "b2";
    Json document = competing.document();
    document["source_aspect_navigation_relations"].push_back(definitionRelation("b2", "d"));
    const Json projected = buildOccurrenceCenteredSourcePanels(document, std::nullopt, {});
    EXPECT_EQ(projected["held_source_panels"],
              Json::array({Json{{"member_ids", {"d"}}, {"reason", "COMPETING_OCCURRENCE_ANCHORS"}}}));

    // A relation without its denials proves nothing: no link, no panel.
    PanelDocument unproven;
    unproven.navigation.erase("canonical_permission");
    EXPECT_EQ(unproven.project()["visible_cards"], 3);
    EXPECT_EQ(unproven.project()["held_source_panels"], Json::array());

    // A member id in two groups: no projection at all.
    PanelDocument repeated;
    repeated.lone["member_ids"] = {"d"};
    repeated.lone["members"] = {memberWithID("d")};
    Json inconsistent = repeated.document();
    inconsistent["visible_cards"] = 7;
    EXPECT_EQ(buildOccurrenceCenteredSourcePanels(inconsistent, std::nullopt, {}), repeated.document());

    const Json empty = buildOccurrenceCenteredSourcePanels(Json::object(), std::nullopt, {});
    EXPECT_EQ(empty, (Json{{"display_projection_contract", "occurrence-centered-source-panels-1"},
                           {"display_groups", Json::array()},
                           {"held_source_panels", Json::array()},
                           {"visible_cards", 0},
                           {"visible_primary_groups", 0},
                           {"identity_projection_unchanged", true}}));
}

TEST(OccurrenceCenteredSourcePanels, ASameSourceEventWarnsOnceAfterEarlierWarnings)
{
    PanelDocument doc;
    doc.navigation["direct_source_decision"] = {{"occurrence_relation", "SAME_SOURCE_EVENT"}};
    Json document = doc.document();
    document["source_aspect_navigation_relations"].push_back(definitionRelation("d", "a2"));
    document["source_aspect_navigation_relations"][1]["direct_source_decision"] = {{"occurrence_relation", "SAME_SOURCE_EVENT"}};
    const Json anchor = buildOccurrenceCenteredSourcePanels(document, std::nullopt, {})["display_groups"][0];
    EXPECT_EQ(anchor["display_warnings"], Json::array({"earlier", kWarning}));
    EXPECT_EQ(anchor["source_positions_only"], true);
    EXPECT_EQ(anchor["submission_identity_permission"], false);
}

TEST(IsProvenSameObjectAspectRelation, DefinitionOrMatchingReviewPair)
{
    const Json decision{{"left_member_id", "d"},
                        {"right_member_id", "a1"},
                        {"source_object_relation", "SAME_SOURCE_OBJECT"},
                        {"occurrence_relation", "NOT_AN_OCCURRENCE"}};
    const Json review{{"contract", "saved-direct-source-review-1"},
                      {"complete_source_context_rebound", true},
                      {"formal_task_permission", false},
                      {"canonical_permission", false},
                      {"field_recovery_permission", false},
                      {"report_sha256", "r"},
                      {"source_input_sha256", "i"},
                      {"accepted_pairs", {{{"decision", decision}, {"source_object_only", true}, {"direct_action", false}}}}};
    Json relation{{"relation_type", "SAME_OBJECT_ASPECTS"},
                  {"left_id", "d"},
                  {"right_id", "a1"},
                  {"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"},
                  {"formal_task_permission", false},
                  {"canonical_permission", false},
                  {"field_recovery_permission", false},
                  {"grouping_permission", false},
                  {"report_sha256", "r"},
                  {"source_input_sha256", "i"},
                  {"direct_source_decision", decision}};
    EXPECT_TRUE(isProvenSameObjectAspectRelation(relation, {review}));
    EXPECT_FALSE(isProvenSameObjectAspectRelation(relation, {}));
    const std::vector<std::pair<const char*, std::function<void(Json& relation, Json& review)>>> cases{
        {"grouping permission missing", [](Json& r, Json&) { r.erase("grouping_permission"); }},
        {"permission as 0", [](Json& r, Json&) { r["canonical_permission"] = 0; }},
        {"another decision", [](Json& r, Json&) { r["direct_source_decision"]["occurrence_relation"] = "UNRESOLVED"; }},
        {"ends reversed", [](Json& r, Json&) { std::swap(r["left_id"], r["right_id"]); }},
        {"positions only", [](Json&, Json& v) { v["accepted_pairs"][0]["source_positions_only"] = true; }},
        {"review not rebound", [](Json&, Json& v) { v["complete_source_context_rebound"] = false; }},
        {"empty hashes",
         [](Json& r, Json& v) {
             r["report_sha256"] = "";
             v["report_sha256"] = "";
         }},
    };
    for (const auto& [name, change] : cases) {
        Json r = relation;
        Json v = review;
        change(r, v);
        EXPECT_FALSE(isProvenSameObjectAspectRelation(r, {v})) << name;
    }
}

TEST(HeldRecords, MarkAndRejectReplaceEarlierReasons)
{
    JsonList records{Json{{"reasons", {"old"}}}, Json::object()};
    markHeldKeepSeparate({}, QStringLiteral("R"), records);
    EXPECT_EQ(records[0], (Json{{"reasons", {"old"}}}));
    markHeldKeepSeparate({0}, QStringLiteral("R"), records);
    EXPECT_EQ(records[0], (Json{{"reasons", {"R"}}, {"state", "HELD_KEEP_SEPARATE"}, {"pair_display_permission", false}}));
    EXPECT_EQ(setRejectionReason(QStringLiteral("S"), records[1]), (Json{{"reasons", {"S"}}}));
}

TEST(PrimaryStandaloneMember, OnlyACleanSinglePrimaryMember)
{
    const Json clean{{"id", "m"}, {"applicability", {{"state", "UNKNOWN"}}}};
    const Json group{{"lane", "PRIMARY"}, {"member_ids", {"m"}}, {"members", {clean}}};
    EXPECT_EQ(primaryStandaloneMember(group), std::optional<Json>(clean));
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> cases{
        {"review lane", [](Json& g) { g["lane"] = "SOURCE_CONTEXT_REVIEW"; }},
        {"ids differ", [](Json& g) { g["member_ids"] = {"n"}; }},
        {"a relation", [](Json& g) { g["relations"] = {Json::object()}; }},
        {"a panel", [](Json& g) { g["source_panels"] = {Json::object()}; }},
        {"pending interpretation", [](Json& g) { g["members"][0]["interpretation_policy_pending"] = true; }},
        {"applies", [](Json& g) { g["members"][0]["applicability"]["state"] = "APPLIES"; }},
        {"conflicted field", [](Json& g) { g["members"][0]["field_verification"] = {{"date", {{"state", "CONFLICTED"}}}}; }},
        {"recurrence", [](Json& g) { g["members"][0]["semantic_relations"] = {{"recurrences", {Json::object()}}}; }},
        {"canceled candidate", [](Json& g) { g["members"][0]["source_period_candidates"] = {{{"semantic_state", "CANCELED"}}}; }},
    };
    for (const auto& [name, change] : cases) {
        Json broken = group;
        change(broken);
        EXPECT_EQ(primaryStandaloneMember(broken), std::nullopt) << name;
    }
}

TEST(DisplayGroups, RecordsGateAndAttributeRecount)
{
    const Json groups = Json::array({Json{{"lane", "PRIMARY"}}});
    EXPECT_EQ(displayGroupRecords(Json{{"display_groups", Json::array()}, {"groups", groups}}), groups.get<JsonList>());
    EXPECT_EQ(displayGroupRecords(Json{{"display_groups", groups}, {"groups", Json::array()}}), groups.get<JsonList>());

    const Json document{{"display_groups", groups}, {"visible_cards", 9}};
    Json review{{"contract", "saved-direct-source-review-1"},
                {"complete_source_context_rebound", true},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"source_input_sha256", std::string(63, 'a')},
                {"report_sha256", std::string(64, 'b')}};
    EXPECT_EQ(buildDisplayGroups(document, review), document);
    review["source_input_sha256"] = std::string(64, 'a');
    review["review_holds"] = {Json::object()};
    EXPECT_EQ(buildDisplayGroups(document, review), document);

    // Without attributes nothing is recounted; with one the groups are
    // re-derived and counted again.
    EXPECT_EQ(updateVisiblePrimaryGroups(review, document, {review}), document);
    const Json recounted =
        updateVisiblePrimaryGroups(review, document, {Json{{"attributes", {Json{{"state", "OWNED_ASSESSMENT_METADATA"}}}}}});
    EXPECT_EQ(recounted["visible_cards"], 1);
    EXPECT_EQ(recounted["visible_primary_groups"], 1);
}
