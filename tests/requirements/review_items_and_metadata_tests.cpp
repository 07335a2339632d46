/*
 * Checks which review texts, metadata entries and evidence rows may be presented for a course
 * item. The builders make a member, an annotation and a metadata entry that agree on course, owner
 * and citation and are accepted as they stand. The rejection tables then change one field at a
 * time and expect an empty result, so a failure points at one rule. Texts are compared as whole
 * strings, and their order counts.
 */
#include "requirements/documents/evidence_row_matching.h"
#include "requirements/documents/owned_assessment_metadata.h"
#include "requirements/documents/provisional_course_review_items.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fw;

namespace {

// Shared by the evidence, provenance, annotations and metadata below, which belong together
// because these values agree. A metadata entry changed to version v2 is no longer presented.
const Json kCitation{{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e1"}, {"location_id", "l1"}};

Json cited(Json record)
{
    record.update(kCitation);
    return record;
}

// A member whose own evidence quotes "Quiz 3 opens at 09:00 and closes at
// 17:00" and whose provenance says the source was read with content.
Json member()
{
    return Json{{"id", "m1"},
                {"course_id", "221"},
                {"evidence", {cited({{"field", "requirement"}, {"excerpt", "Quiz 3 opens at 09:00 and closes at 17:00"}})}},
                {"student_presentation",
                 {{"provenance", {{"evidence", {cited({{"source_read_status", "SUCCESS_WITH_CONTENT"}})}}}}}}};
}

// Counts for member() because it names that candidate and course, holds both permissions as false,
// and quotes text contained in the member's excerpt.
Json annotation(const char* concern)
{
    return Json{{"contract", "provisional-course-review-1"},
                {"candidate_id", "m1"},
                {"course_id", "221"},
                {"state", "NEEDS_SEMANTIC_REVIEW"},
                {"concern", concern},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"candidate_evidence", {cited({{"excerpt", "opens at 09:00 and closes at 17:00"}})}}};
}

Json annotated(std::initializer_list<Json> annotations)
{
    Json m = member();
    m["course_review_annotations"] = Json(annotations);
    return m;
}

QStringList texts(const Json& m)
{
    return provisionalCourseReviewItems(m);
}

// An owned metadata entry of the member that it may present.
Json metadata(const char* kind)
{
    // The permissions are spelled out as false because a missing one can be refused just like a
    // granted one, as the task permission cases below show.
    return Json{{"contract", "saved-direct-source-review-1"},
                {"kind", kind},
                {"state", "OWNED_ASSESSMENT_METADATA"},
                {"course_id", "221"},
                {"owner_member_ids", {"m1"}},
                {"formal_task_permission", false},
                {"canonical_permission", false},
                {"field_recovery_permission", false},
                {"source", kCitation}};
}

// Works on a copy, so the caller's member keeps the panel it had.
Json withPanel(Json m, std::initializer_list<Json> entries)
{
    m["assessment_metadata_source_panel"] = Json(entries);
    return m;
}

} // namespace

TEST(ProvisionalCourseReviewItems, EachConcernsTextByteForByte)
{
    // The last row shows that an unlisted concern yields no text at all, not a general one.
    const std::vector<std::pair<const char*, QStringList>> table{
        {"SOURCE_OBJECT_ASPECT", {"来源对象的不同描述可能相关；保留各自字段，个人义务与发生时间仍需核对。"}},
        {"ACTION_OCCURRENCE", {"具体行动实例的来源关联待复核；保留两条及各自时间、范围。"}},
        {"DATE_CONFLICT_CANDIDATE", {"来源日期可能矛盾；请核对同一活动的日期用途与具体发生次序。"}},
        {"OTHER_CONTEXT_CANDIDATE", {"这条原文可能属于其他课程范围；保留显示，个人适用性待核对。"}},
        {"IDENTITY", {"活动身份或具体发生次序待核对。"}},
        {"DATE_ROLE", {"来源日期用途待核对；开放、课程时段与提交截止应分别确认。"}},
        {"CONDITIONAL_SCOPE", {"原文包含条件或适用范围；个人是否需要完成待核对。"}},
        {"SOURCE_CONTEXT", {"来源课程、学期或当前有效性待核对。"}},
        {"UNREAD_DEPENDENCY", {"相关来源正文尚未读取；要求范围仍待核对。"}},
        {"SOMETHING_ELSE", {}},
    };
    for (const auto& [concern, expected] : table)
        EXPECT_EQ(texts(annotated({annotation(concern)})), expected) << concern;

    Json duplicate = annotation("POSSIBLE_DUPLICATE");
    // The outer spaces are there to be trimmed: the text quotes the name without them.
    duplicate["related_name"] = " Quiz 3 (B) ";
    duplicate["related_id"] = "m2";
    EXPECT_EQ(texts(annotated({duplicate})), QStringList{"可能与“Quiz 3 (B)”重复；保留两条，需核对具体发生次序。"});
    // A member is not its own duplicate, so a concern that names m1 gives no text.
    duplicate["related_id"] = "m1";
    EXPECT_TRUE(texts(annotated({duplicate})).isEmpty());

    // With position context the duplicate and identity texts change.
    duplicate["related_id"] = "m2";
    // One panel entry changes the wording of both annotations, while the texts keep the order of
    // the annotations.
    const Json positioned = withPanel(annotated({duplicate, annotation("IDENTITY")}),
                                      {metadata("SEMANTIC_SOURCE_POSITION_CONTEXT")});
    EXPECT_EQ(texts(positioned), (QStringList{"来源清单周次已核对；与“Quiz 3 (B)”的实际提交项目关系和个人义务仍待核对。",
                                              "来源清单周次已核对；实际提交项目和个人义务仍待核对。"}));
}

TEST(ProvisionalCourseReviewItems, HistoriesComeFirstAndEachTextOnce)
{
    // Six inputs give five texts, because the repeated annotation is reported once.
    Json m = annotated({annotation("ACTION_OCCURRENCE"), annotation("ACTION_OCCURRENCE")});
    // The histories are set in another order than their texts come out, so the expected order is
    // the function's own. An empty object in a history is enough to bring up its text.
    m["relative_period_interpretation_review"] = Json::array({Json::object()});
    m["course_review_annotation_history"] = Json::array({Json::object()});
    m["relation_projection_review_history"] = Json::array({Json::object()});
    m = withPanel(m, {[] {
                      Json entry = metadata("SOURCE_REQUIREMENT");
                      entry["member_identity_unresolved"] = true;
                      return entry;
                  }()});
    EXPECT_EQ(texts(m), (QStringList{
                            "记录身份待核对：这份要求原文可读取，但名称或对象身份尚无唯一来源证据；暂按独立记录保留。",
                            "先前关联关系的来源绑定已变化；原复核记录仍保留，成员分别展示。",
                            "既有复核意见已保留；当前来源绑定有变化，仍需核对。",
                            "来源提出事件前完成要求；先前日期用途解释保留供复核，事件日期不代表精确提交截止。",
                            "具体行动实例的来源关联待复核；保留两条及各自时间、范围。"}));
}

TEST(ProvisionalCourseReviewItems, AnnotationsThatDoNotCount)
{
    // The table of concerns shows that an unchanged SOURCE_CONTEXT annotation gives a text, so an
    // empty result here comes from the one change made.
    const std::vector<std::pair<const char*, std::function<void(Json& member, Json& annotation)>>> cases{
        {"another state", [](Json&, Json& a) { a["state"] = "REVIEWED"; }},
        {"task permission missing", [](Json&, Json& a) { a.erase("formal_task_permission"); }},
        {"canonical permission granted", [](Json&, Json& a) { a["canonical_permission"] = true; }},
        {"another candidate", [](Json&, Json& a) { a["candidate_id"] = "m2"; }},
        {"another contract", [](Json&, Json& a) { a["contract"] = "provisional-course-review-2"; }},
        {"no cited evidence", [](Json&, Json& a) { a["candidate_evidence"] = Json::array(); }},
        {"cited text not in the member's evidence", [](Json&, Json& a) { a["candidate_evidence"][0]["excerpt"] = "closes at 18:00"; }},
        {"source not read with content",
         [](Json& m, Json&) { m["student_presentation"]["provenance"]["evidence"][0]["source_read_status"] = "SUCCESS_EMPTY"; }},
        {"stale member", [](Json& m, Json&) { m["source_stale"] = true; }},
        {"member without a known course", [](Json& m, Json&) { m["course_id"] = "UNKNOWN"; }},
    };
    for (const auto& [name, change] : cases) {
        Json m = member();
        Json a = annotation("SOURCE_CONTEXT");
        // Must run before the annotation is stored, because the member receives a copy and later
        // changes to it would be lost.
        change(m, a);
        m["course_review_annotations"] = Json::array({a});
        EXPECT_TRUE(texts(m).isEmpty()) << name;
    }
}

TEST(ProvisionalCourseReviewItems, TimeBoundaryTextsOfADateRole)
{
    // A time candidate that qualifies as it stands, so the calls below vary its normalized times
    // alone. Its quote lies within the member's own excerpt.
    const auto period = [](Json normalized) {
        return cited({{"fresh", true},
                      {"formal_task_permission", false},
                      {"course_id", "221"},
                      {"time_binding", "ACTION_BOUNDARY"},
                      {"semantic_state", "ACTIVE"},
                      {"raw_quote", "opens at 09:00 and closes at 17:00"},
                      {"binding_evidence", {cited({{"excerpt", "opens at 09:00 and closes at 17:00"}})}},
                      {"normalized", normalized}});
    };
    const QString dateRole = QStringLiteral("来源日期用途待核对；开放、课程时段与提交截止应分别确认。");
    Json m = annotated({annotation("DATE_ROLE")});
    // Start and end give the range 09:00–17:00, an end alone gives 17:00, and an unknown start
    // without an end gives nothing: three candidates, two time texts after the date role text.
    m["source_period_candidates"] = {period({{"start_time", "09:00"}, {"end_time", "17:00"}}),
                                     period({{"end_time", "17:00"}}), period({{"start_time", "UNKNOWN"}})};
    EXPECT_EQ(texts(m), (QStringList{dateRole,
                                     "时间边界待核对 · 原文：opens at 09:00 and closes at 17:00；结构化本地时刻候选：09:00–17:"
                                     "00（按原文显示，未转换时区）；未选定提交截止。",
                                     "时间边界待核对 · 原文：opens at 09:00 and closes at 17:00；结构化本地时刻候选：17:00（按原"
                                     "文显示，未转换时区）；未选定提交截止。"}));
    // A pending source change holds back the time texts but leaves the annotation's own.
    m["source_change_pending"] = true;
    EXPECT_EQ(texts(m), QStringList{dateRole});
    // Removed so that the next result depends on the candidates alone.
    m.erase("source_change_pending");
    // The first candidate is now superseded and the second mere context; the third never had a
    // known time, so no time text is left.
    m["source_period_candidates"][0]["qualification"] = "SUPERSEDED_SOURCE_PERIOD";
    m["source_period_candidates"][1]["time_binding"] = "CONTEXT_ONLY";
    EXPECT_EQ(texts(m), QStringList{dateRole});
}

TEST(DuplicateReviewTexts, ConcernsWithinTheGroupOnceEach)
{
    Json first = annotation("POSSIBLE_DUPLICATE");
    first["related_name"] = "Quiz 3 (B)";
    first["related_id"] = "m2";
    Json outside = first;
    // m9 is not among the ids passed below, so this concern is left out, while the one about m2
    // stays.
    outside["related_id"] = "m9";
    outside["related_name"] = "Quiz 9";
    Json a = annotated({first, outside, annotation("SOURCE_CONTEXT")});
    // The copy repeats the same concern, so the single text expected shows that repeats across
    // members are dropped.
    const Json b = a;
    EXPECT_EQ(duplicateReviewTexts({a, b}, {QStringLiteral("m1"), QStringLiteral("m2")}),
              QStringList{"可能与“Quiz 3 (B)”重复；保留两条，需核对具体发生次序。"});
}

TEST(PresentableEvidence, OwnedCitedAndWithheld)
{
    // The unchanged entry is presented, which gives the empty results below their meaning.
    EXPECT_EQ(presentableEvidence(withPanel(member(), {metadata("SOURCE_REQUIREMENT")}), QStringLiteral("SOURCE_REQUIREMENT")).size(),
              1u);
    const std::vector<std::pair<const char*, std::function<void(Json& item, Json& entry)>>> cases{
        {"stale item", [](Json& i, Json&) { i["source_stale"] = true; }},
        {"interpretation pending", [](Json& i, Json&) { i["interpretation_policy_pending"] = true; }},
        {"another version", [](Json&, Json& e) { e["source"]["version"] = "v2"; }},
        {"task permission missing", [](Json&, Json& e) { e.erase("formal_task_permission"); }},
        {"task permission granted", [](Json&, Json& e) { e["formal_task_permission"] = true; }},
        {"another kind", [](Json&, Json& e) { e["kind"] = "SEMANTIC_COURSE_RULE_CONTEXT"; }},
        {"not the owner", [](Json&, Json& e) { e["owner_member_ids"] = {"m2"}; }},
    };
    for (const auto& [name, change] : cases) {
        Json item = member();
        Json entry = metadata("SOURCE_REQUIREMENT");
        change(item, entry);
        EXPECT_TRUE(presentableEvidence(withPanel(item, {entry}), QStringLiteral("SOURCE_REQUIREMENT")).empty()) << name;
    }
}

TEST(AssessmentMetadataSourcePanel, OwnedEntriesAndCourseRuleSelf)
{
    Json notMine = metadata("SOURCE_REQUIREMENT");
    notMine["owner_member_ids"] = {"m2"};
    // With no entry owned by the member, the panel is still written, as an empty array.
    EXPECT_EQ(assessmentMetadataSourcePanel(member(), {notMine})["assessment_metadata_source_panel"], Json::array());
    Json rule = metadata("SEMANTIC_COURSE_RULE_CONTEXT");
    // This flag on an owned entry makes the item a course rule context of its own; a member
    // without a panel is not one.
    rule["course_rule_self"] = true;
    const Json item = assessmentMetadataSourcePanel(member(), {notMine, rule});
    EXPECT_EQ(item["assessment_metadata_source_panel"], Json::array({rule}));
    EXPECT_TRUE(isCourseRuleSelfContext(item));
    EXPECT_FALSE(isCourseRuleSelfContext(member()));
}

TEST(EvidenceRowMatching, KnownTextsExcerptsAndReads)
{
    const QStringList keys{"source_id"};
    // UNKNOWN counts as missing, so it agrees with a record that has no source_id. The row's
    // excerpt is trimmed first.
    EXPECT_TRUE(matchesEvidenceRow(Json{{"source_id", "UNKNOWN"}, {"excerpt", " x "}}, keys, Json::object(), QStringLiteral("x")));
    // A known id against a missing one is a mismatch, although the excerpts agree.
    EXPECT_FALSE(matchesEvidenceRow(Json{{"source_id", "s1"}, {"excerpt", "x"}}, keys, Json::object(), QStringLiteral("x")));
    // The text passed in is not trimmed: its leading space prevents a match even with no keys to
    // compare.
    EXPECT_FALSE(matchesEvidenceRow(Json{{"excerpt", "x"}}, {}, Json::object(), QStringLiteral(" x")));
    const Json row{{"source_id", "s1"}, {"excerpt", "closes"}};
    const JsonList evidence{Json{{"source_id", "s1"}, {"excerpt", "opens and closes"}}};
    const JsonList reads{Json{{"source_id", "s1"}, {"source_read_status", " SUCCESS_WITH_CONTENT "}}};
    // A row may quote part of the evidence: closes lies within opens and closes. The read status
    // is trimmed before it is compared.
    EXPECT_TRUE(matchesReadEvidenceRow(row, keys, evidence, reads));
    // Containment runs one way: a row that quotes more than the evidence holds is not backed by
    // it.
    EXPECT_FALSE(matchesReadEvidenceRow(Json{{"source_id", "s1"}, {"excerpt", "opens and closes too"}}, keys, evidence, reads));
    EXPECT_FALSE(matchesReadEvidenceRow(row, keys, evidence, {Json{{"source_id", "s1"}, {"source_read_status", "UNKNOWN"}}}));
    // Here an unknown id does not pair with records that lack one, unlike in the plain row match
    // above.
    EXPECT_FALSE(matchesReadEvidenceRow(Json{{"source_id", "UNKNOWN"}, {"excerpt", "closes"}}, keys, {Json{{"excerpt", "closes"}}},
                                        {Json{{"source_read_status", "SUCCESS_WITH_CONTENT"}}}));
}
