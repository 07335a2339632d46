/*
 * Runs the panel proofs and the conditional option group rules on small JSON records built by
 * helper functions. In the first group, course events are tied to an anchor through the accepted
 * pairs of a saved review or through relation records. In the second, an action group, a rule
 * attribute and a review must agree about one member, so their builders share the same source and
 * membership records. The typical test takes an input that holds and changes one part of a copy,
 * so a wrong result points to one rule.
 */
#include "requirements/documents/requirement_services.h"
#include "requirements/documents/conditional_option_groups.h"
#include "requirements/documents/occurrence_panel_proofs.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// By default the left member owns a quoted time and no action, and the right side is an empty
// object. An empty leftTime therefore gives a pair in which neither side owns a time.
Json unresolvedPair(const char* left, const char* right, JsonList leftTime = {Json{{"quote", "May 3"}}},
                    JsonList leftAction = {})
{
    return Json{{"decision", {{"left_member_id", left}, {"right_member_id", right}, {"source_object_relation", "UNRESOLVED"},
                              {"occurrence_relation", "UNRESOLVED"}, {"date_role_relation", "DIFFERENT_ROLES"}}},
                {"owned_refs", {{"left", {{"time", leftTime}, {"action", leftAction}}}, {"right", Json::object()}}}};
}

// The explicit false for action_supported matters: a table row below erases the key and the record
// no longer holds. The one evidence entry is CONTEXT, since DIRECT requirement evidence also
// disqualifies the event.
Json courseEvent(const char* id)
{
    return Json{{"id", id}, {"course_id", "c1"}, {"kind_candidate", "COURSE_EVENT"}, {"action_supported", false},
                {"evidence", {Json{{"field", "requirement"}, {"relation_type", "CONTEXT"}}}}};
}

const Json kAnchor{{"member_ids", {"a"}}, {"members", {Json{{"id", "a"}, {"course_id", "c1"}}}}};

} // namespace

TEST(OccurrencePanelProofs, DatedEventAspectsArePairedWithThePanelOrTheAnchor)
{
    const RequirementServices& services = displayProjectionServices();
    const Json review{{"accepted_pairs", {unresolvedPair("e1", "a")}}};
    // The pair links e1 to a, which is the anchor's member and not in the panel list {e1}, and e1
    // owns a time without an action.
    EXPECT_TRUE(areDatedEventAspects({courseEvent("e1")}, true, review, {"e1"}, kAnchor, services));
    EXPECT_FALSE(areDatedEventAspects({courseEvent("e1")}, false, review, {"e1"}, kAnchor, services));
    // With no records there is nothing to disprove, so the result is true even with the flag off
    // and an empty panel.
    EXPECT_TRUE(areDatedEventAspects({}, false, review, {}, kAnchor, services));

    struct Case {
        const char* label;
        std::function<void(Json&, Json&)> change;
        bool holds;
    };
    // Rows change either the record or the review, and holds gives the expected result. Just the
    // row pairing e1 with e2 stays true: the other side may be a panel member as well as the
    // anchor's.
    const Case cases[] = {
        {"action support absent", [](Json& r, Json&) { r.erase("action_supported"); }, false},
        {"a course action", [](Json& r, Json&) { r["kind_candidate"] = "COURSE_ACTION"; }, false},
        {"direct requirement evidence", [](Json& r, Json&) { r["evidence"][0]["relation_type"] = "DIRECT"; }, false},
        {"pending interpretation", [](Json& r, Json&) { r["interpretation_policy_pending"] = true; }, false},
        {"other side names a stranger", [](Json&, Json& p) { p["accepted_pairs"] = Json::array({unresolvedPair("e1", "z")}); }, false},
        {"other side another panel member", [](Json&, Json& p) { p["accepted_pairs"] = Json::array({unresolvedPair("e1", "e2")}); }, true},
        {"own side has an action", [](Json&, Json& p) {
             p["accepted_pairs"] = Json::array({unresolvedPair("e1", "a", {Json{{"quote", "May 3"}}}, {Json{{"quote", "submit"}}})}); }, false},
        {"own side has no time", [](Json&, Json& p) { p["accepted_pairs"] = Json::array({unresolvedPair("e1", "a", {})}); }, false},
    };
    for (const Case& item : cases) {
        Json record = courseEvent("e1");
        Json changedReview = review;
        item.change(record, changedReview);
        // The panel list holds e2 as well as e1 here. That lets the e2 row pass, since e2 is not a
        // member of kAnchor, while z is in neither and fails.
        EXPECT_EQ(areDatedEventAspects({record}, true, changedReview, {"e1", "e2"}, kAnchor, services), item.holds)
            << item.label;
    }
    // The right side: a pair naming the record on the right binds it when
    // the right side owns the time.
    Json rightSide = unresolvedPair("a", "e1", {});
    // The left list was passed empty, so the May 3 quote set here is the only time in the pair,
    // and it belongs to e1 because e1 is right_member_id.
    rightSide["owned_refs"]["right"] = {{"time", {Json{{"quote", "May 3"}}}}};
    EXPECT_TRUE(areDatedEventAspects({courseEvent("e1")}, true, Json{{"accepted_pairs", {rightSide}}}, {"e1"}, kAnchor, services));
}

TEST(OccurrencePanelProofs, ObjectAspectRelationsByReviewOrNamedReference)
{
    Json sameObject{{"decision", {{"left_member_id", "e1"}, {"right_member_id", "e2"}, {"source_object_relation", "SAME_SOURCE_OBJECT"}}},
                    {"source_object_only", true}, {"direct_action", false}, {"time_boundary_conflict", false},
                    {"owned_refs", Json::object()}};
    const Json review{{"contract", "saved-direct-source-review-1"}, {"complete_source_context_rebound", true},
                      {"formal_task_permission", false}, {"canonical_permission", false}, {"field_recovery_permission", false},
                      {"accepted_pairs", {sameObject, unresolvedPair("e3", "e1", {})}}};
    const auto relation = [](const char* left, const char* right, const char* proof) {
        return Json{{"left_id", left}, {"right_id", right}, {"relation_type", "SAME_OBJECT_ASPECTS"},
                    {"formal_task_permission", false}, {"canonical_permission", false}, {"proof", {{"type", proof}}}};
    };
    // The ids are e2, e1 while the review's pair says e1, e2; the match holds in either direction.
    const Json byName = relation("e2", "e1", "EXACT_LOCATED_NAME_OCCURRENCE");
    const Json byReference = relation("e1", "e3", "BILATERAL_CAPTURED_NAMED_REFERENCE");
    // e3 is the end of byReference that lies outside the id list {e1}, so its record has to be
    // supplied for that relation to hold.
    const JsonList records{courseEvent("e3")};
    EXPECT_TRUE(areProvenObjectAspectRelations({byName, byReference}, review, records, {"e1"}));
    EXPECT_TRUE(areProvenObjectAspectRelations({}, std::nullopt, {}, {}));
    // Route B needs the tested records; route A a permission-free review.
    EXPECT_FALSE(areProvenObjectAspectRelations({byReference}, review, {}, {"e1"}));
    Json permissive = review;
    // One granted permission spoils the whole review, so byName fails although its pair is
    // unchanged.
    permissive["canonical_permission"] = true;
    EXPECT_FALSE(areProvenObjectAspectRelations({byName}, permissive, records, {"e1"}));
    Json otherType = byName;
    otherType["relation_type"] = "SAME_ACTION_OCCURRENCE";
    EXPECT_FALSE(areProvenObjectAspectRelations({otherType}, review, records, {"e1"}));
}

TEST(OccurrencePanelProofs, AspectsMembersAndAnchorPeriods)
{
    const Json group{{"member_ids", {"e1", "e2"}}};
    EXPECT_TRUE(aspectsOwnedByGroup({Json{{"member_id", "e1"}}}, group));
    EXPECT_FALSE(aspectsOwnedByGroup({Json{{"member_id", "a"}}}, group));
    EXPECT_TRUE(aspectsOwnedByGroup({}, Json::object()));
    // An empty member id must not match a group whose member_ids are absent, otherwise two missing
    // values would count as ownership.
    EXPECT_FALSE(aspectsOwnedByGroup({Json{{"member_id", ""}}}, Json::object()));
    EXPECT_TRUE(aspectsWithinGroup({Json{{"member_ids", {"e1", "e2"}}}, Json::object()}, group));
    EXPECT_FALSE(aspectsWithinGroup({Json{{"member_ids", {"e1", "a"}}}}, group));

    const RequirementServices& services = displayProjectionServices();
    const auto period = [](int day) {
        return Json{{"role", "SOURCE_EVENT_DATE"}, {"normalized", {{"day", day}}}};
    };
    // The event is dated day 4 and the anchor day 3, with applicability left UNKNOWN. Without a
    // review the days clash and no decision covers e1, so both checks below are false.
    Json event = courseEvent("e1");
    event["source_period_candidates"] = JsonList{period(4)};
    event["applicability"] = {{"state", "UNKNOWN"}};
    Json anchor = kAnchor;
    anchor["members"][0]["source_period_candidates"] = JsonList{period(3)};
    EXPECT_FALSE(allMembersAnchorCompatible({event}, std::nullopt, {}, {anchor}, 0, anchor, services));
    EXPECT_FALSE(allMembersDecisionBound({event}, std::nullopt, {}, {anchor}, 0, services));

    // A complete review that pairs the event with the anchor as the same
    // source object only excuses the periods and settles the member.
    const Json decision{{"left_member_id", "e1"}, {"right_member_id", "a"}, {"source_object_relation", "SAME_SOURCE_OBJECT"}};
    const Json review{{"contract", "saved-direct-source-review-1"},
                      {"complete_source_context_rebound", true},
                      {"formal_task_permission", false},
                      {"canonical_permission", false},
                      {"field_recovery_permission", false},
                      {"source_input_sha256", std::string(64, 'a')},
                      {"report_sha256", std::string(64, 'b')},
                      {"accepted_pairs", {Json{{"decision", decision}, {"source_object_only", true}, {"direct_action", false}}}}};
    // The relation carries the very decision stored in the review's accepted pair. With both
    // present, day 4 against day 3 no longer counts against e1 and its open applicability is
    // settled.
    const JsonList relations{Json{{"left_id", "e1"}, {"right_id", "a"}, {"direct_source_decision", decision}}};
    EXPECT_TRUE(allMembersAnchorCompatible({event}, review, relations, {anchor}, 0, anchor, services));
    EXPECT_TRUE(allMembersDecisionBound({event}, review, relations, {anchor}, 0, services));
}

namespace {

// One source record serves as context, source and evidence in the builders below, so their
// identity fields agree until a test changes one copy.
Json source()
{
    return Json{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "p1"},
                {"excerpt", "Team labs count only if you attend the session."}};
}

Json membershipEvidence()
{
    return Json{{"listed_member_id", "m1"}, {"membership", "SUPPORTED"}, {"application", "CONDITIONAL_IN_SOURCE"},
                {"rule_block_ids", {"b1"}}, {"condition_block_ids", {"b2"}}};
}

// The quote repeats the source excerpt word for word and the single owner is m1, the member of
// actionGroup. The skipped table below changes such parts one at a time.
Json ruleAttribute()
{
    return Json{{"contract", "saved-direct-source-review-1"}, {"kind", "SEMANTIC_SHARED_RULE"}, {"course_id", "c1"},
                {"owner_member_ids", {"m1"}}, {"state", "OWNED_ASSESSMENT_METADATA"},
                {"relation_type", "AI_ADJUDICATED_APPLIES_TO"}, {"personal_scope", "UNKNOWN"},
                {"formal_task_permission", false}, {"canonical_permission", false}, {"field_recovery_permission", false},
                {"membership_evidence", membershipEvidence()}, {"source_context", {source()}}, {"source", source()},
                {"quote", "Team labs count only if you attend the session."}};
}

Json actionGroup()
{
    Json requirement = source();
    requirement["excerpt"] = "Team labs count";
    requirement["field"] = "requirement";
    requirement["relation_type"] = "DIRECT";
    return Json{{"lane", "PRIMARY"}, {"relations", Json::array()}, {"member_ids", {"m1"}},
                {"members", {Json{{"id", "m1"}, {"course_id", "c1"}, {"kind_candidate", "COURSE_ACTION"},
                                  {"applicability", {{"state", "UNKNOWN"}}}, {"evidence", {requirement}}}}}};
}

const Json kReview{{"original_report", {{"rule_membership_reviews", {membershipEvidence()}}}}};

} // namespace

TEST(ConditionalOptionGroups, CourseActionsWithAConditionalRuleReview)
{
    const RequirementServices& services = displayProjectionServices();
    // The result must be exactly the list {0}, so an empty list, or one with more indices, counts
    // as not being an option.
    const auto isOption = [&](const Json& group, const JsonList& attributes, const Json& review) {
        return conditionalOptionGroupIndices(0, 1, {group}, attributes, review, services) == QList<qsizetype>{0};
    };
    EXPECT_TRUE(isOption(actionGroup(), {ruleAttribute()}, kReview));

    Json dated = actionGroup();
    dated["members"][0]["source_period_candidates"] = Json::array({Json{{"role", "SOURCE_EVENT_DATE"}}});
    EXPECT_FALSE(isOption(dated, {ruleAttribute()}, kReview));
    Json directDate = actionGroup();
    directDate["members"][0]["evidence"].push_back(Json{{"field", "date"}, {"relation_type", "DIRECT"}});
    EXPECT_FALSE(isOption(directDate, {ruleAttribute()}, kReview));
    Json notReviewed = kReview;
    // The attribute still says SUPPORTED while the review's copy does not, which shows that the
    // attribute can't vouch for itself.
    notReviewed["original_report"]["rule_membership_reviews"][0]["membership"] = "UNSUPPORTED";
    EXPECT_FALSE(isOption(actionGroup(), {ruleAttribute()}, notReviewed));

    struct Case {
        const char* label;
        std::function<void(Json&)> change;
    };
    // Each change makes savedRuleMembershipReviews return nothing. Erasing a permission has the
    // same effect as granting one: it has to be present and false. The shorter quote Team labs is
    // refused although the excerpt contains it.
    const Case skipped[] = {
        {"second owner", [](Json& a) { a["owner_member_ids"] = {"m1", "m2"}; }},
        {"permission absent", [](Json& a) { a.erase("formal_task_permission"); }},
        {"permission granted", [](Json& a) { a["canonical_permission"] = true; }},
        {"source without location", [](Json& a) { a["source"].erase("location_id"); }},
        {"quote differs", [](Json& a) { a["quote"] = "Team labs"; }},
        {"no source context", [](Json& a) { a["source_context"] = Json::array(); }},
        {"applies unconditionally", [](Json& a) { a["membership_evidence"]["application"] = "APPLIES_IN_SOURCE"; }},
    };
    const Json member = actionGroup()["members"][0];
    for (const Case& item : skipped) {
        Json attribute = ruleAttribute();
        item.change(attribute);
        EXPECT_TRUE(savedRuleMembershipReviews({attribute}, member, kReview).empty()) << item.label;
    }

    Json applies = ruleAttribute();
    // The value that made the table's last row drop out is the one this check looks for; the
    // default CONDITIONAL_IN_SOURCE gives false.
    applies["membership_evidence"]["application"] = "APPLIES_IN_SOURCE";
    EXPECT_TRUE(hasAppliesInSourceAttribute({applies}, member));
    EXPECT_FALSE(hasAppliesInSourceAttribute({ruleAttribute()}, member));
    EXPECT_FALSE(hasAppliesInSourceAttribute({applies}, Json{{"id", "m1"}}));
}

TEST(ConditionalOptionGroups, CitedPeriodCandidatesAndSourceContexts)
{
    Json candidate = source();
    candidate["fresh"] = true;
    candidate["formal_task_permission"] = false;
    candidate["role"] = "SOURCE_EVENT_DATE";
    candidate["raw_quote"] = "attend the session";
    const Json member{{"evidence", {source()}}};
    EXPECT_TRUE(arePeriodCandidatesCited({candidate}, member));
    EXPECT_TRUE(arePeriodCandidatesCited({}, member));
    // The excerpt has attend in lower case; a capital A breaks the match, so quotes compare by
    // exact case.
    Json capitalised = candidate;
    capitalised["raw_quote"] = "Attend the session";
    EXPECT_FALSE(arePeriodCandidatesCited({capitalised}, member));
    Json due = candidate;
    due["role"] = "SOURCE_DUE_DATE";
    EXPECT_FALSE(arePeriodCandidatesCited({due}, member));
    EXPECT_FALSE(arePeriodCandidatesCited({candidate}, Json::object()));

    EXPECT_TRUE(sourceContextCites({source()}, source()));
    Json placeOnly = source();
    placeOnly["excerpt"] = "other";
    Json textOnly = source();
    textOnly["location_id"] = "p9";
    // One row matches the place and the other the text. Two halves from different rows do not add
    // up to a citation; a single row has to match in full.
    EXPECT_FALSE(sourceContextCites({placeOnly, textOnly}, source()));
    EXPECT_FALSE(sourceContextCites({}, source()));
}
