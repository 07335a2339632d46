/*
 * Checks how requirement groups are turned into the cards shown to a reader without changing the
 * groups themselves. A group that describes the same source object as an action occurrence becomes
 * a panel under it, and a conditional event becomes an option of its action. Where the link is
 * doubtful, the group keeps its own card. PanelDocument and OptionDocument supply documents that
 * project successfully, and the tests alter copies of them to reach the refusals. Smaller tests
 * cover the checks on relations, members and saved reviews behind those decisions.
 */
#include "requirements/documents/display_group_options.h"
#include "requirements/documents/occurrence_source_panels.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Has to equal the projection's warning character for character. It tells the reader that a
// description and list positions belong to one source event, while the original texts, dates and
// personal UNKNOWN states are kept apart.
const char* const kWarning = "同一来源事件的说明与清单位置；各份原文、日期与个人 UNKNOWN 分别保留。";

// The smallest member the projection accepts. The shared course id matters: one case below changes
// it to "222" on a single member, and that alone is enough to have the group held.
Json memberWithID(const char* id)
{
    return Json{{"id", id}, {"course_id", "221"}};
}

// A relation proved by a captured definition, which needs no saved review to count. The two
// permissions must be present and false: erasing canonical_permission later on makes the relation
// prove nothing.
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
    // The occurrence that panels can hang under: two members joined by a SAME_ACTION_OCCURRENCE
    // relation whose record carries a supporting verdict. The existing warning is there to show
    // that later warnings are appended and do not replace it.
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
    // The single link between the definition group and the occurrence. It names a1, not a2, yet
    // the resulting panel is anchored to both members.
    Json navigation = definitionRelation("d", "a1");

    // Assembled on each call, so changes a test makes to the fields beforehand are included. The
    // group order matters, because the tests find the anchor and the lone group by their index in
    // the output.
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
    // Three groups go in and two cards come out, because the group of d moves into the anchor as a
    // panel. The unrelated group x keeps its own card after it.
    ASSERT_EQ(projected["display_groups"].size(), 2u);
    const Json anchor = projected["display_groups"][0];
    EXPECT_EQ(anchor["display_role"], "OCCURRENCE_WITH_SOURCE_PANELS");
    const Json panel = anchor["source_panels"][0];
    EXPECT_EQ(panel["display_role"], "SOURCE_OBJECT_ASPECT");
    EXPECT_EQ(panel["occurrence_anchor_member_ids"], Json::array({"a1", "a2"}));
    // The panel carries the relation that justified it, so the reason for its place can be traced
    // from the output alone.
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
    // In these cases the link itself is proven, but the group is unfit to be a panel. Each entry
    // has a name, the change to make and the exact held record expected for it.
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
        // Holding a group must not hide it: d stays a card of its own beside the anchor and x,
        // which makes three.
        EXPECT_EQ(projected["visible_cards"], 3) << name;
    }

    PanelDocument competing;
    // Turns the lone group into a second valid occurrence. The ends of its relation must be
    // renamed along with its members, or the copied proof would still speak of a1 and a2 and the
    // group could not compete as an anchor.
    competing.lone = competing.anchor;
    competing.lone["member_ids"] = {"b1", "b2"};
    competing.lone["members"] = {memberWithID("b1"), memberWithID("b2")};
    competing.lone["relations"][0]["left_id"] = "b1";
    competing.lone["relations"][0]["right_id"] = "b2";
    Json document = competing.document();
    // Here d is the right end of the relation, while in the first link it is the left one. The
    // expected conflict shows that a definition relation links its groups in either direction.
    document["source_aspect_navigation_relations"].push_back(definitionRelation("b2", "d"));
    const Json projected = buildOccurrenceCenteredSourcePanels(document, std::nullopt, {});
    EXPECT_EQ(projected["held_source_panels"],
              Json::array({Json{{"member_ids", {"d"}}, {"reason", "COMPETING_OCCURRENCE_ANCHORS"}}}));

    // A relation without its denials proves nothing: no link, no panel.
    PanelDocument unproven;
    unproven.navigation.erase("canonical_permission");
    EXPECT_EQ(unproven.project()["visible_cards"], 3);
    // An unproven relation is treated as if it were absent, so nothing is recorded as held. Held
    // records are for groups that have a proven link but cannot be placed.
    EXPECT_EQ(unproven.project()["held_source_panels"], Json::array());

    // A member id in two groups: no projection at all.
    PanelDocument repeated;
    repeated.lone["member_ids"] = {"d"};
    // The array is spelled out because braces around one Json value can also be read as a plain
    // copy of that value, which would make members an object and not a list.
    repeated.lone["members"] = Json::array({memberWithID("d")});
    Json inconsistent = repeated.document();
    // A leftover count from an earlier projection. The result equals the document without it, so
    // old projection keys are removed even when no new projection is made.
    inconsistent["visible_cards"] = 7;
    EXPECT_EQ(buildOccurrenceCenteredSourcePanels(inconsistent, std::nullopt, {}), repeated.document());

    // An empty document still gets the full set of projection keys with zero counts. This is
    // unlike the inconsistent document above, which comes back with none of them.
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
    // Adds a second link from d, this time to a2, so that two same-event decisions reach one
    // anchor. The warning must still appear once, after "earlier".
    document["source_aspect_navigation_relations"].push_back(definitionRelation("d", "a2"));
    document["source_aspect_navigation_relations"][1]["direct_source_decision"] = {{"occurrence_relation", "SAME_SOURCE_EVENT"}};
    const Json anchor = buildOccurrenceCenteredSourcePanels(document, std::nullopt, {})["display_groups"][0];
    EXPECT_EQ(anchor["display_warnings"], Json::array({"earlier", kWarning}));
    // Being the same source event says where the texts stand, not that they are one submission, so
    // the anchor is marked as positions only and denied submission identity.
    EXPECT_EQ(anchor["source_positions_only"], true);
    EXPECT_EQ(anchor["submission_identity_permission"], false);
}

TEST(IsProvenSameObjectAspectRelation, DefinitionOrMatchingReviewPair)
{
    const Json decision{{"left_member_id", "d"},
                        {"right_member_id", "a1"},
                        {"source_object_relation", "SAME_SOURCE_OBJECT"},
                        {"occurrence_relation", "NOT_AN_OCCURRENCE"}};
    // The review that has to back the relation below: its accepted pair holds the same decision
    // and its two hashes equal those of the relation. One-letter hashes are enough here because
    // this check compares them, whereas buildDisplayGroups below turns away a hash of 63
    // characters.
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
    // The relation's own state and decision prove nothing without a review that contains the pair.
    EXPECT_FALSE(isProvenSameObjectAspectRelation(relation, {}));
    // Each change breaks one part of the agreement between relation and review. A permission of 0
    // is refused because a JSON number is not the boolean false, and a missing permission does not
    // count as a denial. Swapping the ends fails because the decision names d as left and a1 as
    // right.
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

// The first argument lists the indices to mark. An empty list leaves the records alone, and index
// 0 changes just the first one. The new reason replaces "old" and is not added to it; marking also
// sets the held state and withdraws display permission, while setRejectionReason sets the reasons
// alone.
TEST(HeldRecords, MarkAndRejectReplaceEarlierReasons)
{
    JsonList records{Json{{"reasons", {"old"}}}, Json::object()};
    markHeldKeepSeparate({}, QStringLiteral("R"), records);
    EXPECT_EQ(records[0], (Json{{"reasons", {"old"}}}));
    markHeldKeepSeparate({0}, QStringLiteral("R"), records);
    EXPECT_EQ(records[0], (Json{{"reasons", {"R"}}, {"state", "HELD_KEEP_SEPARATE"}, {"pair_display_permission", false}}));
    EXPECT_EQ(setRejectionReason(QStringLiteral("S"), records[1]), (Json{{"reasons", {"S"}}}));
}

// The member is returned only from a primary group that holds nothing else of note. Applicability
// has to be undecided: UNKNOWN passes, while APPLIES yields no member. The absent relations and
// source_panels keys count as empty, but a single entry in either one, even an empty object, rules
// the group out.
TEST(PrimaryStandaloneMember, OnlyACleanSinglePrimaryMember)
{
    const Json clean{{"id", "m"}, {"applicability", {{"state", "UNKNOWN"}}}};
    const Json group{{"lane", "PRIMARY"}, {"member_ids", {"m"}}, {"members", {clean}}};
    EXPECT_EQ(primaryStandaloneMember(group), std::optional<Json>(clean));
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> cases{
        {"review lane", [](Json& g) { g["lane"] = "SOURCE_CONTEXT_REVIEW"; }},
        {"ids differ", [](Json& g) { g["member_ids"] = {"n"}; }},
        {"a relation", [](Json& g) { g["relations"] = Json::array({Json::object()}); }},
        {"a panel", [](Json& g) { g["source_panels"] = Json::array({Json::object()}); }},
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
    // An empty display_groups list does not hide the groups: the reader falls back to "groups".
    // When display_groups has entries, they are used, as the next line shows.
    EXPECT_EQ(displayGroupRecords(Json{{"display_groups", Json::array()}, {"groups", groups}}), groups.get<JsonList>());
    EXPECT_EQ(displayGroupRecords(Json{{"display_groups", groups}, {"groups", Json::array()}}), groups.get<JsonList>());

    // The count of 9 is wrong on purpose for a document with one group. It tells the outcomes
    // apart: 9 means the document was passed through, 1 means it was counted again.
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
    // With the hash length now right, a single open hold is enough to keep the review from
    // changing the document.
    review["review_holds"] = Json::array({Json::object()});
    EXPECT_EQ(buildDisplayGroups(document, review), document);

    // Without attributes nothing is recounted; with one the groups are
    // re-derived and counted again.
    EXPECT_EQ(updateVisiblePrimaryGroups(review, document, {review}), document);
    const Json recounted =
        updateVisiblePrimaryGroups(review, document, {Json{{"attributes", {Json{{"state", "OWNED_ASSESSMENT_METADATA"}}}}}});
    EXPECT_EQ(recounted["visible_cards"], 1);
    EXPECT_EQ(recounted["visible_primary_groups"], 1);
}

namespace {

// Stamps a record with its place in the source. Records given the same evidence id share all four
// coordinates and so cite the same spot. update overwrites keys that are already present, so
// calling this on a stamped record moves it.
Json citedAt(const char* evidence, Json record)
{
    record.update(Json{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", evidence}, {"location_id", "l1"}});
    return record;
}

// A rule-membership attribute of the review that the member owns alone.
Json membership(const char* owner, const Json& source, const Json& context, Json rules, Json conditions)
{
    return Json{{"contract", "saved-direct-source-review-1"},
                {"kind", "SEMANTIC_SHARED_RULE"},
                {"course_id", "221"},
                {"owner_member_ids", {owner}},
                {"state", "OWNED_ASSESSMENT_METADATA"},
                {"relation_type", "AI_ADJUDICATED_APPLIES_TO"},
                {"personal_scope", "UNKNOWN"},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"quote", source["excerpt"]},
                {"source", source},
                {"source_context", context},
                {"membership_evidence",
                 {{"listed_member_id", owner},
                  {"membership", "SUPPORTED"},
                  {"application", "CONDITIONAL_IN_SOURCE"},
                  {"rule_block_ids", rules},
                  {"condition_block_ids", conditions}}}};
}

// Wraps one member as a primary group without relations or panels, the shape in which a standalone
// member is recognised.
Json singleGroup(const Json& member)
{
    return Json{{"lane", "PRIMARY"}, {"member_ids", {member["id"]}}, {"members", {member}}};
}

// An undated lab report whose rule applies only to students of a lab
// section, and the lab session that section attends.
struct OptionDocument {
    // Must stay the first field: the attributes below use it in their default initialisers, and
    // those run in declaration order.
    Json eventSource = citedAt("e-ev", {{"excerpt", "Lab session March 14"}});
    Json action{{"id", "act"},
                {"course_id", "221"},
                {"kind_candidate", "COURSE_ACTION"},
                {"applicability", {{"state", "UNKNOWN"}}},
                {"evidence", {citedAt("e-act", {{"field", "requirement"}, {"relation_type", "DIRECT"}, {"excerpt", "Submit the lab report"}})}}};
    // The event cites e-ev in its evidence and in its period candidate, the same spot as
    // eventSource. Its raw quote "March 14" is part of the cited excerpt "Lab session March 14",
    // so the date can be traced to the event's own text.
    Json event{{"id", "ev"},
               {"course_id", "221"},
               {"kind_candidate", "COURSE_EVENT"},
               {"applicability", {{"state", "UNKNOWN"}}},
               {"evidence", {citedAt("e-ev", {{"field", "requirement"}, {"relation_type", "DIRECT"}, {"excerpt", "Lab session March 14"}})}},
               {"source_period_candidates",
                {citedAt("e-ev", {{"role", "SOURCE_EVENT_DATE"}, {"fresh", true}, {"formal_task_permission", false}, {"raw_quote", "March 14"}})}}};
    // Ties the two members together: block k1 is the condition of the action's rule r1, and in the
    // event's attribute below it is the rule itself. The event's source is also given as the
    // context of the action's rule.
    Json actionAttribute = membership("act", citedAt("e-act", {{"excerpt", "Submit the lab report if you attend a lab"}}),
                                      Json::array({eventSource}), {"r1"}, {"k1"});
    Json eventAttribute = membership("ev", eventSource, Json::array({eventSource}), {"k1"}, {"k1"});
    Json review{{"contract", "saved-direct-source-review-1"},
                {"complete_source_context_rebound", true},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"source_input_sha256", std::string(64, 'a')},
                {"report_sha256", std::string(64, 'b')},
                {"review_holds", Json::array()},
                {"review_bounds", Json::array()}};

    // Fills the review from the current attributes, so changes made to them beforehand take
    // effect. The original report must carry the same membership evidence as the attributes.
    // Because the attribute list is overwritten here, a test that needs a third attribute cannot
    // go through this method.
    Json build(const JsonList& groups)
    {
        review["attributes"] = {actionAttribute, eventAttribute};
        review["original_report"] = {{"rule_membership_reviews",
                                      {actionAttribute["membership_evidence"], eventAttribute["membership_evidence"]}}};
        return buildDisplayGroups(Json{{"groups", Json(groups)}}, review);
    }
};

} // namespace

TEST(BuildDisplayGroups, AConditionalEventBecomesItsActionsOption)
{
    OptionDocument doc;
    const Json built = doc.build({singleGroup(doc.action), singleGroup(doc.event)});
    // Two groups become one card, with the event moved under the action as an option. The evidence
    // lists the action's attribute before the event's, and the assignment to a person stays
    // UNKNOWN.
    ASSERT_EQ(built["display_groups"].size(), 1u);
    EXPECT_EQ(built["visible_cards"], 1);
    EXPECT_EQ(built["visible_primary_groups"], 1);
    const Json option = built["display_groups"][0]["conditional_source_options"][0];
    EXPECT_EQ(option["display_role"], "CONDITIONAL_SOURCE_OPTION");
    EXPECT_EQ(option["course_requirement_member_ids"], Json::array({"act"}));
    EXPECT_EQ(option["personal_assignment"], "UNKNOWN");
    EXPECT_EQ(option["conditional_scope_evidence"], Json::array({doc.actionAttribute, doc.eventAttribute}));

    // The same excerpt cited on both sides is no condition of the action.
    OptionDocument sameExcerpt;
    // Source, quote and the action's own citation are moved together to the event's place, so the
    // action's attribute still agrees with the member it belongs to. What remains different from
    // the accepted case is that both sides now rest on one excerpt.
    sameExcerpt.actionAttribute["source"] = sameExcerpt.eventSource;
    sameExcerpt.actionAttribute["quote"] = sameExcerpt.eventSource["excerpt"];
    sameExcerpt.action["evidence"][0].update(citedAt("e-ev", {{"excerpt", "Lab session"}}));
    const JsonList plain{singleGroup(sameExcerpt.action), singleGroup(sameExcerpt.event)};
    EXPECT_FALSE(sameExcerpt.build(plain).contains("display_groups"));

    // An event two actions could claim stays on its own.
    OptionDocument two;
    // A second action with the same rule and condition. Its attribute needs the new id in both
    // places that name the owner, or it would not belong to this member.
    Json second = two.action;
    second["id"] = "act2";
    Json secondAttribute = two.actionAttribute;
    secondAttribute["owner_member_ids"] = {"act2"};
    secondAttribute["membership_evidence"]["listed_member_id"] = "act2";
    // Set by hand and passed straight to buildDisplayGroups, since build would replace the three
    // attributes with its usual two.
    two.review["attributes"] = {two.actionAttribute, two.eventAttribute, secondAttribute};
    two.review["original_report"] = {{"rule_membership_reviews",
                                       {two.actionAttribute["membership_evidence"], two.eventAttribute["membership_evidence"],
                                        secondAttribute["membership_evidence"]}}};
    const Json document{{"groups", {singleGroup(two.action), singleGroup(second), singleGroup(two.event)}}};
    EXPECT_EQ(buildDisplayGroups(document, two.review), document);
}

TEST(OccurrenceCenteredSourcePanels, APartlyLinkedGroupLeavesAResidualGroupInItsPlace)
{
    // The review pairs the definition d with a1 as the same source object
    // only, and leaves the event r unresolved beside the anchor.
    const Json objectOnly{{"left_member_id", "d"},
                          {"right_member_id", "a1"},
                          {"source_object_relation", "SAME_SOURCE_OBJECT"},
                          {"occurrence_relation", "NOT_AN_OCCURRENCE"},
                          {"date_role_relation", "NO_OWNED_TIME"}};
    const Json unresolved{{"left_member_id", "r"},
                          {"right_member_id", "a1"},
                          {"source_object_relation", "UNRESOLVED"},
                          {"occurrence_relation", "UNRESOLVED"},
                          {"date_role_relation", "DIFFERENT_ROLES"}};
    // The time reference names r as its origin, so the date belongs to the event itself. The
    // matching action list is empty: r has a time of its own but no action.
    const Json eventTime = Json::array({Json{{"original_id", "r"}}});
    const Json unresolvedRefs{{"left", {{"action", Json::array()}, {"time", eventTime}}}};
    const Json review{{"contract", "saved-direct-source-review-1"},
                      {"complete_source_context_rebound", true},
                      {"formal_task_permission", false},
                      {"canonical_permission", false},
                      {"field_recovery_permission", false},
                      {"report_sha256", std::string(64, 'b')},
                      {"source_input_sha256", std::string(64, 'a')},
                      {"accepted_pairs",
                       {Json{{"decision", objectOnly}, {"source_object_only", true}, {"direct_action", false}},
                        Json{{"decision", unresolved}, {"owned_refs", unresolvedRefs}}}}};
    PanelDocument doc;
    Json definition = memberWithID("d");
    definition["action_supported"] = false;
    definition["applicability"] = {{"state", "UNKNOWN"}};
    Json event = memberWithID("r");
    event["kind_candidate"] = "COURSE_EVENT";
    event["action_supported"] = false;
    // Puts both members into one group, of which d alone has a proven link to the anchor. The
    // projection therefore has to split the group.
    doc.aspect["member_ids"] = {"d", "r"};
    doc.aspect["members"] = {definition, event};
    // Replaces the definition relation with one that depends on the review: hashes and decision
    // must match it. That is why the last checks, which pass no review, find no link.
    doc.navigation = Json{{"relation_type", "SAME_OBJECT_ASPECTS"},
                          {"left_id", "d"},
                          {"right_id", "a1"},
                          {"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"},
                          {"formal_task_permission", false},
                          {"canonical_permission", false},
                          {"field_recovery_permission", false},
                          {"grouping_permission", false},
                          {"report_sha256", std::string(64, 'b')},
                          {"source_input_sha256", std::string(64, 'a')},
                          {"direct_source_decision", objectOnly}};
    const Json projected = buildOccurrenceCenteredSourcePanels(doc.document(), review, {});
    ASSERT_EQ(projected["display_groups"].size(), 3u) << projected.dump();
    const Json panel = projected["display_groups"][0]["source_panels"][0];
    EXPECT_EQ(panel["member_ids"], Json::array({"d"}));
    EXPECT_EQ(panel["unresolved_residual_member_ids"], Json::array({"r"}));
    // The split loses nothing: the panel keeps the complete group as it came in and names the
    // member that was left out.
    EXPECT_EQ(panel["original_source_group"], doc.aspect);
    const Json residual = projected["display_groups"][1];
    EXPECT_EQ(residual["member_ids"], Json::array({"r"}));
    EXPECT_EQ(residual["lane"], "SOURCE_CONTEXT_REVIEW");
    EXPECT_EQ(residual["display_role"], "UNRESOLVED_SOURCE_EVENT");
    // Anchor, residual group and x make three cards. The residual is in the review lane, so two
    // primary groups are counted.
    EXPECT_EQ(projected["visible_cards"], 3);
    EXPECT_EQ(projected["visible_primary_groups"], 2);

    // Without the review nothing proves the link: the group stays whole.
    EXPECT_EQ(buildOccurrenceCenteredSourcePanels(doc.document(), std::nullopt, {})["visible_cards"], 3);
    EXPECT_EQ(buildOccurrenceCenteredSourcePanels(doc.document(), std::nullopt, {})["held_source_panels"], Json::array());
}
