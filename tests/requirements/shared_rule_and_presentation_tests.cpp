/*
 * Checks how review decisions and shared course rules turn into retained pairs, membership
 * records, metadata panels and group warnings, using JSON built in memory. Block references are
 * resolved into source quotes, quotes become citations, and citations go into membership records,
 * with the resolving step tested on its own input. The later tests give members attributes and
 * reviews, then look at how the group's warnings, lane and marks change. Missing flags matter: an
 * absent canonical_permission or direct_action is not taken as false.
 */
#include "core/platform_error.h"
#include "requirements/documents/requirement_services.h"
#include "requirements/documents/citation_identity.h"
#include "requirements/documents/review_item_presentation.h"
#include "requirements/documents/shared_rule_review_records.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

Json pair(const char* left, const char* right, const char* relation)
{
    return Json{{"decision", {{"left_member_id", left}, {"right_member_id", right}, {"source_object_relation", relation}}}};
}

// True when the call throws a PlatformError with code 259 and no user info. A normal return or
// another code gives false, and an unrelated exception type passes through to the test.
bool throwsCorruptFile(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PlatformError& error) {
        return error.code() == 259 && error.userInfo().empty();
    }
    return false;
}

} // namespace

TEST(RetainedAcceptedPairs, PrimarySameObjectDecisionsWin)
{
    const JsonList primary{pair("m2", "m1", "SAME_SOURCE_OBJECT"), pair("m3", "m4", "DIFFERENT_OBJECT")};
    // m1/m2 is dropped because the primary decided m2/m1 as the same object, whatever the order of
    // the ids. m4/m3 stays because the primary's decision there is DIFFERENT_OBJECT. m5/m6 falls
    // to the excluded key, which leaves additional[1].
    const JsonList additional{pair("m1", "m2", "DIFFERENT_OBJECT"), pair("m4", "m3", "DIFFERENT_OBJECT"),
                              pair("m5", "m6", "DIFFERENT_OBJECT")};
    // The reviews are empty objects, so their number is what counts: position 0 is an additional
    // review, and position 2, past both, is the primary.
    const JsonList twoAdditionalReviews{Json::object(), Json::object()};
    // An additional review (position 0 of 2) loses pairs the primary decided
    // as the same object; excluded keys drop pairs of any review.
    EXPECT_EQ(retainedAcceptedPairs(additional, {QSet<QString>{"m5", "m6"}}, 0, twoAdditionalReviews, primary),
              JsonList{additional[1]});
    // The primary review (after the additional ones) keeps its own.
    EXPECT_EQ(retainedAcceptedPairs(primary, {}, 2, twoAdditionalReviews, primary), primary);
}

TEST(SharedRuleMembership, RecordsOfEveryQuote)
{
    const Json quote{{"excerpt", "Labs count 20%"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                     {"location_id", "p1"}};
    const JsonList details{Json{{"role", "CONDITION"}, {"source_quotes", {quote}}},
                           Json{{"role", "ITEM_WEIGHT"}, {"source_quotes", {Json{{"source_id", "s1"}}}}}};
    // conditionDetails leaves out the ITEM_WEIGHT detail, hence one citation from two details. The
    // quote's source_version is called version in the citation.
    const JsonList conditions = quoteCitationRecords(conditionDetails(details));
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0]["version"], "v1");
    // The number among the unknowns is not carried over: source_unknowns is an empty list in the
    // record below.
    const Json finding{{"title", "Lab weighting"}, {"unknowns", {1}}};
    const JsonList records = detailMembershipRecords(details, Json{{"course_id", "c1"}}, finding, conditions);
    ASSERT_EQ(records.size(), 2u);
    // The whole record is compared, so an added or renamed key fails too. unit is null as the
    // detail has none, and the conditions appear both as source_context and as exceptions.
    EXPECT_EQ(records[0], (Json{{"contract", "source-shared-rule-membership-1"}, {"course_id", "c1"},
                                {"kind", "SEMANTIC_COURSE_RULE_CONTEXT"}, {"role", "CONDITION"}, {"unit", nullptr},
                                {"quote", "Labs count 20%"}, {"source", citationRecord(quote)},
                                {"owner_name", "Lab weighting"}, {"owner_member_ids", Json::array()},
                                {"state", "SOURCE_DOCUMENT_CONTEXT_ONLY"}, {"scope", "COURSE_SOURCE_CONTEXT"},
                                {"source_context", conditions}, {"exceptions", conditions},
                                {"source_unknowns", Json::array()}, {"personal_scope", "UNKNOWN"},
                                {"individual_weight_distributed", false}, {"formal_task_permission", false},
                                {"canonical_permission", false}, {"field_recovery_permission", false}}));
    // A quote without an excerpt still gets a record, with empty text instead of null.
    EXPECT_EQ(records[1]["quote"], "");
    EXPECT_TRUE(sharedRuleMembershipRecords({}, Json::object(), details[0], finding, conditions).empty());
}

TEST(ResolveDetailSourceQuotes, TheWholeListOrTheCorruptFileError)
{
    const JsonList payload{Json{{"b", "b1"}, {"text", "Labs count 20%"}}, Json{{"b", "b2"}, {"text", "Quizzes 10%"}}};
    const Json proof{{"b1", {{"source_id", "s1"}, {"source_version", "v1"}}}, {"b2", {{"source_id", "s1"}}}};
    const Json condition{{"role", "CONDITION"}, {"source_refs", {"b1"}}};
    const JsonList resolved = resolveDetailSourceQuotes({condition}, payload, proof);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved[0]["source_quotes"][0]["excerpt"], "Labs count 20%");

    // Each copy breaks one rule: no extra keys, an accepted role, references given as text, no
    // repeats, and a reference that exists (b9 is in neither payload nor proof).
    Json extraKey = condition;
    extraKey["note"] = "x";
    Json badRole = condition;
    badRole["role"] = "TITLE";
    Json numbers = condition;
    numbers["source_refs"] = {1};
    Json repeated = condition;
    repeated["source_refs"] = {"b1", "b1"};
    Json unknown = condition;
    unknown["source_refs"] = {"b9"};
    // The valid condition stands before the broken one, so the call must give up the whole list
    // instead of returning the part it could resolve.
    for (const Json& broken : {extraKey, badRole, numbers, repeated, unknown})
        EXPECT_TRUE(throwsCorruptFile([&] { resolveDetailSourceQuotes({condition, broken}, payload, proof); }))
            << broken.dump();
}

TEST(SharedRuleChecks, BlocksQuotesCandidatesAndContainment)
{
    const Json location{{"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"}, {"location_id", "p1"}};
    Json row = location;
    row["course_id"] = "c1";
    row["excerpt"] = "Labs count 20%";
    row["fresh"] = true;
    const Json block{{"text", "Labs count 20%"}};
    EXPECT_TRUE(hasFreshBlockRow({row}, Json{{"course_id", "c1"}}, location, block));
    // stale has the right text but is not fresh; longer is fresh, but its excerpt merely begins
    // with the block text. Passed together, they also show that two rows cannot each supply half
    // of a match.
    Json stale = row;
    stale["fresh"] = false;
    Json longer = row;
    longer["excerpt"] = "Labs count 20% of the grade";
    EXPECT_FALSE(hasFreshBlockRow({stale, longer}, Json{{"course_id", "c1"}}, location, block));

    // A citation says version where a location says source_version, so comparing the two means
    // mapping the key names.
    const Json citation{{"field", "requirement"}, {"excerpt", "20%"}, {"source_id", "s1"}, {"version", "v1"},
                        {"evidence_id", "e1"}, {"location_id", "p1"}};
    EXPECT_TRUE(hasQuoteCitation({citation}, Json{{"field", "requirement"}, {"quote", "20%"}}, location));
    EXPECT_FALSE(hasQuoteCitation({citation}, Json{{"field", "name"}, {"quote", "20%"}}, location));

    const JsonList candidates{Json{{"c", "k1"}}, Json{{"c", "k2"}}};
    // k2 is the third part of this member key; the two-part key below finds nothing although it
    // also ends in k2.
    EXPECT_EQ(candidateForDecisionMember(candidates, {"RULE", "r1", "k2"}), candidates[1]);
    EXPECT_FALSE(candidateForDecisionMember(candidates, {"RULE", "k2"}));

    // An empty list counts as contained even in an empty one. Order does not matter, but a value
    // that is absent fails.
    EXPECT_TRUE(allContainedIn({}, {}));
    EXPECT_TRUE(allContainedIn({"a"}, {"b", "a"}));
    EXPECT_FALSE(allContainedIn({"a"}, {}));
}

namespace {

// The permissions are written out as false because leaving out canonical_permission costs the
// attribute its panel in the test below. The source has no location_id, unlike the evidence in
// memberItem, and still matches it.
Json attribute(const char* kind, const char* owner)
{
    return Json{{"contract", "saved-direct-source-review-1"}, {"kind", kind}, {"state", "OWNED_ASSESSMENT_METADATA"},
                {"course_id", "c1"}, {"owner_member_ids", {owner}}, {"formal_task_permission", false},
                {"canonical_permission", false}, {"field_recovery_permission", false},
                {"source", {{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}}}};
}

// A member read from source s1; with a related name, its provisional
// course review flags it as a possible duplicate of that member.
Json memberItem(const char* id, const char* relatedName = nullptr, const char* related = nullptr)
{
    const Json citation{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "p1"}};
    Json evidence = citation;
    evidence["excerpt"] = "Quiz A and Quiz B";
    Json read = citation;
    read["source_read_status"] = "SUCCESS_WITH_CONTENT";
    Json item{{"id", id}, {"course_id", "c1"}, {"evidence", {evidence}},
              {"student_presentation", {{"provenance", {{"evidence", {read}}}}}}};
    // relatedName and related belong together: both become JSON strings, so a name must not be
    // passed without an id.
    if (relatedName) {
        Json cited = citation;
        cited["excerpt"] = "Quiz B";
        // Json::array states the outer list explicitly, since braces around a single Json value
        // can be taken as the value itself.
        item["course_review_annotations"] = Json::array({Json{{"contract", "provisional-course-review-1"}, {"candidate_id", id},
                                                  {"course_id", "c1"}, {"state", "NEEDS_SEMANTIC_REVIEW"},
                                                  {"concern", "POSSIBLE_DUPLICATE"}, {"related_name", relatedName},
                                                  {"related_id", related}, {"formal_task_permission", false},
                                                  {"canonical_permission", false}, {"candidate_evidence", {cited}}}});
    }
    return item;
}

} // namespace

TEST(PresentableMetadataPanels, StatedPermissionsAndACitedSource)
{
    const Json item = memberItem("m1");
    const JsonList evidence = dictionaryArrayValue(item, "evidence");
    EXPECT_EQ(presentableMetadataPanels({attribute("GRADE_WEIGHT", "m1")}, QStringLiteral("GRADE_WEIGHT"), item, evidence).size(), 1u);
    // The three attributes go into one call, and its empty result shows that each is refused: one
    // lacks a permission, one belongs to m2 and one has another kind.
    Json noCanonical = attribute("GRADE_WEIGHT", "m1");
    noCanonical.erase("canonical_permission");
    Json otherOwner = attribute("GRADE_WEIGHT", "m2");
    Json otherKind = attribute("DUE_POLICY", "m1");
    EXPECT_TRUE(presentableMetadataPanels({noCanonical, otherOwner, otherKind}, QStringLiteral("GRADE_WEIGHT"), item,
                                          evidence).empty());
    // A fitting attribute gives no panel when there is no evidence to cite its source.
    EXPECT_TRUE(presentableMetadataPanels({attribute("GRADE_WEIGHT", "m1")}, QStringLiteral("GRADE_WEIGHT"), item, {}).empty());
    // a is in the second list but not the third, so it goes; b is in both and stays; c is in
    // neither and stays.
    EXPECT_EQ(retainedWarnings({"a", "b", "c"}, {"a", "b"}, {"b"}), (QStringList{"b", "c"}));
}

// Both texts are compared exactly, and Quiz B in them is the related name passed to memberItem, so
// the names must change together.
const char* const kDuplicateText = "可能与“Quiz B”重复；保留两条，需核对具体发生次序。";
const char* const kPositionedDuplicateText = "来源清单周次已核对；与“Quiz B”的实际提交项目关系和个人义务仍待核对。";

TEST(RefreshGroupDisplayContext, WarningsPositionsAndCourseRuleBackground)
{
    const RequirementServices& services = displayProjectionServices();
    const JsonList attributes{attribute("SEMANTIC_SOURCE_POSITION_CONTEXT", "m1"),
                              attribute("SEMANTIC_SOURCE_POSITION_CONTEXT", "m2")};
    // Both members' annotations name Quiz B, yet the expected warnings hold that text once.
    const Json group{{"member_ids", {"m1", "m2"}}, {"lane", "PRIMARY"},
                     {"members", {memberItem("m1", "Quiz B", "m2"), memberItem("m2", "Quiz B", "m3")}},
                     {"display_warnings", {sharedSourceWarning().toStdString(), kDuplicateText}}};
    // The ids are in the reverse of the group's member order, which must not stop the pair from
    // applying.
    Json positionPair = pair("m2", "m1", "SAME_SOURCE_OBJECT");
    positionPair["decision"]["occurrence_relation"] = "SAME_SOURCE_EVENT";
    positionPair["source_positions_only"] = true;
    positionPair["direct_action"] = false;
    const JsonList reviews{Json{{"accepted_pairs", {positionPair}}}};

    const Json refreshed = refreshGroupDisplayContext({group}, attributes, reviews, services).front();
    // The duplicate text of members without position context gives way to
    // the one with it, and the pair turns the shared-source warning into
    // the source-position warning.
    EXPECT_EQ(refreshed["display_warnings"], Json({sourcePositionWarning().toStdString(), kPositionedDuplicateText}));
    // The pair marks the group and at the same time submission identity is denied; the members
    // themselves stay as they were.
    EXPECT_EQ(refreshed["source_positions_only"], true);
    EXPECT_EQ(refreshed["submission_identity_permission"], false);
    EXPECT_EQ(refreshed["members"], group["members"]);

    // Without a stated direct action the pair does not mark the group.
    Json undecided = positionPair;
    undecided.erase("direct_action");
    const Json unmarked = refreshGroupDisplayContext({group}, attributes, {Json{{"accepted_pairs", {undecided}}}}, services).front();
    EXPECT_FALSE(unmarked.contains("source_positions_only"));
    // Members without position context keep the warnings exactly.
    EXPECT_EQ(refreshGroupDisplayContext({group}, {}, reviews, services).front(), group);

    // The rule is marked as the member's own course rule and the member has no supported action,
    // so the group leaves PRIMARY for the background lane. With action_supported set to true, the
    // same rule leaves the lane alone.
    Json rule = attribute("SEMANTIC_COURSE_RULE_CONTEXT", "m3");
    rule["course_rule_self"] = true;
    Json lone = memberItem("m3");
    lone["kind_candidate"] = "COURSE_ACTION";
    const Json single{{"member_ids", {"m3"}}, {"lane", "PRIMARY"}, {"members", {lone}}};
    const Json background = refreshGroupDisplayContext({single}, {rule}, {}, services).front();
    EXPECT_EQ(background["lane"], "SOURCE_CONTEXT_REVIEW");
    EXPECT_EQ(background["display_role"], "COURSE_RULE_BACKGROUND");
    lone["action_supported"] = true;
    // Built anew because single holds its own copy of lone, which the edit above does not reach.
    const Json supported{{"member_ids", {"m3"}}, {"lane", "PRIMARY"}, {"members", {lone}}};
    EXPECT_EQ(refreshGroupDisplayContext({supported}, {rule}, {}, services).front()["lane"], "PRIMARY");
}

TEST(EvidenceRowLists, AnyAndAllThroughTheViewsMatchers)
{
    const RequirementServices& services = displayProjectionServices();
    const Json reference{{"source_id", "s1"}};
    // The second id has spaces around it and still matches s1, while s2 does not, so the any check
    // succeeds and the all check at the end fails.
    const JsonList rows{Json{{"source_id", "s2"}, {"excerpt", "x"}}, Json{{"source_id", " s1 "}, {"excerpt", "x"}}};
    EXPECT_TRUE(anyEvidenceRowMatches(rows, {"source_id"}, reference, QStringLiteral("x"), services));
    // Without rows, the any check is false and the all check is true, so a caller that needs at
    // least one row has to test for that itself.
    EXPECT_FALSE(anyEvidenceRowMatches({}, {"source_id"}, reference, QStringLiteral("x"), services));
    EXPECT_TRUE(allReadEvidenceRowsMatch({}, {"source_id"}, {}, {}, services));
    EXPECT_FALSE(allReadEvidenceRowsMatch(rows, {"source_id"}, {reference}, {}, services));
}
