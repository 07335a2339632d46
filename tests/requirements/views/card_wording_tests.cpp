// The wording of the related group card, the saved source association
// view, the course source and rule context sections and the assessment
// metadata panel.

#include "requirements/views/assessment_metadata_rows.h"
#include "requirements/views/course_source_sections.h"
#include "requirements/views/related_group_rows.h"
#include "requirements/views/saved_relation_rows.h"
#include "requirements/views/source_association_rows.h"

#include "core/ui_language_preference.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// The group, association and saved-relation builders take the current time and the zone as
// arguments, so a constant pair keeps the expected texts independent of the machine's clock and
// local zone. The zone is built again here instead of reusing kZone: objects in one source file
// are initialized in order of definition, so kZone would not be constructed yet.
const QDateTime kReference = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Asia/Shanghai"));
const QTimeZone kZone("Asia/Shanghai");

// The three texts come from one lookup. The first member's name becomes the disclosure context,
// and the title is that context plus " · " and the number of members. The course line reads the
// first member's course name separately.
TEST(RelatedGroupWording, TitleCourseLineAndContextFallBackOnTheFirstMember)
{
    struct Case {
        const char* name;
        JsonList members;
        QString courseLine;
        QString title;
        QString context;
    };
    // Later members are not consulted for a missing name: in the second case B is named, yet the
    // title uses the general 课程说明. A value counts as missing when it is blank, the word UNKNOWN,
    // or not text, such as the number 7 or an array. The number in the title is the size of the
    // member list, so two empty objects still count and the third case gives 3.
    const Case cases[] = {
        {"two named members", {{{"name", "A"}, {"course_name", "Physics"}}, {{"name", "B"}, {"course_name", "Other"}}},
         "Physics", "A · 2 份相关说明", "A"},
        {"first unnamed, second named", {{{"course_name", "  "}}, {{"name", "B"}}}, "课程名称待确认",
         "课程说明 · 2 份相关说明", "课程说明"},
        {"UNKNOWN texts", {{{"name", "UNKNOWN"}, {"course_name", "UNKNOWN"}}, Json::object(), Json::object()},
         "课程名称待确认", "课程说明 · 3 份相关说明", "课程说明"},
        {"names of the wrong type", {{{"name", 7}, {"course_name", Json::array()}}, Json::object()}, "课程名称待确认",
         "课程说明 · 2 份相关说明", "课程说明"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RelatedGroupCardRows rows = relatedGroupCardRows("g1", test.members, kReference, kZone, std::nullopt,
                                                               {}, {});
        EXPECT_EQ(rows.courseLine, test.courseLine);
        EXPECT_EQ(rows.title, test.title);
        EXPECT_EQ(rows.disclosureContext, test.context);
        // From here to the warning the texts do not depend on the members, apart from the
        // identifier, which ends in the group ID passed in. The warning must show in each case
        // because it tells the student that the count is not a number of tasks.
        EXPECT_EQ(rows.disclosureTitle, QStringLiteral("查看各份说明与依据"));
        EXPECT_EQ(rows.disclosureIdentifier, QStringLiteral("requirement-group-evidence-g1"));
        EXPECT_EQ(rows.warning, QStringLiteral("原文存在关联；是否为同一行动仍待核对。条件和日期分别保留，不能按份数计算待办。"));
        // Missing data never hides a member.
        EXPECT_EQ(rows.members.size(), test.members.size());
        EXPECT_EQ(rows.memberCards.size(), test.members.size());
    }
}

// A card starts open when the member's ID equals the preview ID, with "no ID" and "no preview"
// treated as equal values.
TEST(RelatedGroupWording, MemberCardsStartExpandedOnlyForThePreviewID)
{
    const JsonList members = {{{"id", "a"}}, {{"id", " UNKNOWN "}}, Json::object(), {{"id", "b"}}};
    const auto expanded = [&](const std::optional<QString>& preview) {
        std::vector<bool> flags;
        // The loop may read the cards straight from the returned object because memberCards is a
        // data member: binding to a member of a temporary keeps the whole temporary alive for the
        // loop. An accessor returning a reference would not give that guarantee.
        for (const RelatedGroupMemberCard& card :
             relatedGroupCardRows("g", members, kReference, kZone, preview, {}, {}).memberCards)
            flags.push_back(card.initiallyExpanded);
        return flags;
    };
    // Without a preview, the two members without a usable ID match it and open; " UNKNOWN " is
    // trimmed and counts as no ID. The outer parentheses are needed because the macro would
    // otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(expanded(std::nullopt), (std::vector<bool>{false, true, true, false}));
    // With a preview of b only the last member matches, and the members without an ID stay closed.
    EXPECT_EQ(expanded(QStringLiteral("b")), (std::vector<bool>{false, false, false, true}));
}

// Contexts are looked up by member ID, and a member without an ID uses the empty string as its
// key. The sizes 2, 1 and 0 tell the three outcomes apart: two contexts under a, one under the
// empty key, and no entry for c.
TEST(RelatedGroupWording, MembersTakeTheirOwnSourceContexts)
{
    const JsonList members = {{{"id", "a"}}, Json::object(), {{"id", "c"}}};
    QHash<QString, std::vector<TextRecord>> contexts;
    contexts.insert("a", {TextRecord{{"quote", "one"}}, TextRecord{{"quote", "two"}}});
    contexts.insert("", {TextRecord{{"quote", "unkeyed"}}});
    const RelatedGroupCardRows rows = relatedGroupCardRows("g", members, kReference, kZone, std::nullopt, {}, contexts);
    // This must stop the test on a mismatch, since the lines below index the cards directly.
    ASSERT_EQ(rows.memberCards.size(), 3u);
    EXPECT_EQ(rows.memberCards[0].rows.ownedContexts.size(), 2u);
    EXPECT_EQ(rows.memberCards[1].rows.ownedContexts.size(), 1u);
    EXPECT_EQ(rows.memberCards[2].rows.ownedContexts.size(), 0u);
    // A member without an ID still gets a complete disclosure identifier, not a bare prefix.
    EXPECT_EQ(rows.memberCards[1].rows.disclosureIdentifier, QStringLiteral("requirement-evidence-unkeyed"));
}

TEST(RelatedGroupWording, DatedRowsKeepTheirLabelsAsGiven)
{
    // An absent label is replaced by the general 日期原文, while a label that is present but empty is
    // kept, so the next text begins with the colon. Code that treats the two alike would change
    // one of these results.
    EXPECT_EQ(unconvertedTimeZoneQuoteText(TextRecord{{"quote", "Mar 4"}}), QStringLiteral("日期原文：Mar 4（未转换时区）"));
    EXPECT_EQ(unconvertedTimeZoneQuoteText(TextRecord{{"label", ""}, {"quote", "Mar 4"}}),
              QStringLiteral("：Mar 4（未转换时区）"));
    // A missing quote leaves nothing between the colon and the bracket; the label and the time
    // zone remark still stand.
    EXPECT_EQ(memberDateQuoteText(TextRecord{{"label", "截止"}}), QStringLiteral("截止：（按原文显示，未转换时区）"));
}

// The rules are tried in order and the first match gives the line: adjudicated with a time
// conflict, then adjudicated, then listed instance, then the general text.
TEST(SourceAssociationWording, DecisionLinesInOrderOfTheirRules)
{
    struct Case {
        Json association;
        QString line;
    };
    // The second case fits two rules. Its conflict flag is the text "true", not a boolean, so the
    // conflict line is passed over, and the adjudicated state then wins over LISTED_INSTANCE. In
    // the third case a leading space makes the state differ from the exact code, so the occurrence
    // kind decides. States are compared without trimming, unlike the IDs of group members.
    const Case cases[] = {
        {{{"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"}, {"time_boundary_conflict", true}},
         "同一来源对象已复核；时间表述有冲突，未选定提交截止。"},
        {{{"state", "AI_ADJUDICATED_SOURCE_OBJECT_ONLY"}, {"time_boundary_conflict", "true"},
          {"occurrence_kind", "LISTED_INSTANCE"}},
         "AI 来源对象关联已复核；行动实例与时间仍分别保留。"},
        {{{"state", " AI_ADJUDICATED_SOURCE_OBJECT_ONLY"}, {"occurrence_kind", "LISTED_INSTANCE"}},
         "同一周清单项的来源对照 · 周标题不代表提交截止"},
        {Json::object(), "来源说明关联待核对"},
    };
    for (const Case& test : cases) {
        // The cases carry no name, so the JSON itself identifies the failing one.
        SCOPED_TRACE(test.association.dump());
        EXPECT_EQ(associationDecisionLine(test.association), test.line);
    }
}

TEST(SourceAssociationWording, LabelsNamesAndHeldBackNotes)
{
    // The names are joined with ↔ in their given order, and the remark follows the colon.
    EXPECT_EQ(unconfirmedNameLinkText({{"names", {"Quiz 1", "测验一"}}}),
              QStringLiteral("Quiz 1 ↔ 测验一：名称关联未确认，各自字段保留。"));
    EXPECT_EQ(unconfirmedNameLinkText(Json::object()), QStringLiteral("：名称关联未确认，各自字段保留。"));
    // One entry that is not text discards the whole name list, so "a" is lost too and the result
    // equals that of a missing list.
    EXPECT_EQ(unconfirmedNameLinkText({{"names", {"a", 1}}}), QStringLiteral("：名称关联未确认，各自字段保留。"));
    // Members behave differently from the name list above: a name of the wrong type leaves an
    // empty place between two arrows and its neighbours stay. The order B, A also shows that the
    // members are not sorted.
    EXPECT_EQ(associationMembersLabel({{"members", {{{"name", "B"}}, {{"name", 3}}, {{"name", "A"}}}}}),
              QStringLiteral("B ↔  ↔ A"));

    struct Case {
        const char* name;
        Json layout;
        QString label;
        int dateConditions;
        // These say whether each optional note is expected; their order is that of the checks at
        // the end of the loop.
        bool held, flagNote, hold;
    };
    // The label counts the edges alone, so held entries and flags do not raise it. In the second
    // case the exact category DATE_ROLE yields one date condition from its evidence quote, while
    // "DATE_ROLE " with a trailing space is a different category and brings up the general flag
    // note instead. The held note needs a list with at least one entry: an empty list and the text
    // "x" both give none. The review hold needs a real boolean, so "true" as text does nothing.
    const Case cases[] = {
        {"no edges", Json::object(), "相关原文 · 待核对（0 条来源关联）", 0, false, false, false},
        {"one held, DATE_ROLE and other flags",
         {{"edges", {{{"members", Json::array()}}}},
          {"held", {1}},
          {"review_flags", {{{"category", "DATE_ROLE"}, {"evidence", {{{"quote", "q"}}}}}, {{"category", "DATE_ROLE "}}}}},
         "相关原文 · 待核对（1 条来源关联）", 1, true, true, false},
        {"held empty, hold as text", {{"held", Json::array()}, {"direct_review_hold", "true"}},
         "相关原文 · 待核对（0 条来源关联）", 0, false, false, false},
        {"hold as 1 and as true", {{"direct_review_hold", true}, {"held", "x"}}, "相关原文 · 待核对（0 条来源关联）", 0,
         false, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const SavedSourceAssociationRows rows =
            savedSourceAssociationRows({test.layout, kReference, kZone, JsonList{}});
        EXPECT_EQ(rows.label, test.label);
        EXPECT_EQ(int(rows.dateConditionQuotes.size()), test.dateConditions);
        EXPECT_EQ(rows.heldNote.has_value(), test.held);
        EXPECT_EQ(rows.reviewFlagNote.has_value(), test.flagNote);
        EXPECT_EQ(rows.directReviewHoldNote.has_value(), test.hold);
    }
}

// Evidence is kept whatever its address is; the address only decides whether a link is offered. Of
// the three entries just the https one gets a link, and the http and javascript ones keep their
// excerpts without one.
TEST(SourceAssociationWording, MembersAreListedOneByOneWithOfficialLinksOnly)
{
    const Json layout = {
        {"edges",
         {{{"direct_source_decision", {{"reason", "same page"}}},
           {"members",
            {{{"name", "Lab 1"},
              {"evidence", {{{"excerpt", "<b>due</b>"}, {"source_url", "https://example.edu/lab"}},
                            {{"excerpt", "x"}, {"source_url", "http://example.edu/lab"}},
                            {{"excerpt", "y"}, {"source_url", "javascript:alert(1)"}}}}},
             Json::object()}}}}}};
    const SavedSourceAssociationRows rows = savedSourceAssociationRows({layout, kReference, kZone, JsonList{}});
    ASSERT_EQ(rows.associations.size(), 1u);
    const AssociationDisclosure& association = rows.associations.front();
    EXPECT_EQ(association.reason, QStringLiteral("same page"));
    ASSERT_EQ(association.members.size(), 2u);
    EXPECT_EQ(association.members[0].nameLine, QStringLiteral("这份记录：Lab 1"));
    // The empty second member is still listed, with nothing after the colon, so the rows match the
    // stored members one to one.
    EXPECT_EQ(association.members[1].nameLine, QStringLiteral("这份记录："));
    ASSERT_EQ(association.members[0].evidence.size(), 3u);
    // The excerpt passes through with its angle brackets unchanged: neither stripped nor escaped.
    // Whatever displays it has to treat it as plain text.
    EXPECT_EQ(association.members[0].evidence[0].excerpt, QStringLiteral("<b>due</b>"));
    EXPECT_EQ(association.members[0].evidence[0].link, QUrl("https://example.edu/lab"));
    EXPECT_FALSE(association.members[0].evidence[1].link);
    EXPECT_FALSE(association.members[0].evidence[2].link);
}

// An attribute belongs to a document when its state is the unknown-owner one and the course,
// source ID, version and evidence ID all agree. The document stores its version as source_version
// and the attribute's source as version, so the comparison crosses two key names.
TEST(CourseSourceWording, DocumentAttributesMatchTheWholeSourceIdentity)
{
    const Json document = {{"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}};
    // The course is the same in each record, so the rejections below come from the source or the
    // state alone.
    const auto attribute = [](Json source, const char* state = "DOCUMENT_METADATA_OWNER_UNKNOWN") {
        return Json{{"state", state}, {"course_id", "c1"}, {"source", std::move(source)}};
    };
    // An evidence ID missing on both sides counts as agreement, but one present on a single side
    // does not, which is why the third record is dropped. The last record has plain text where the
    // source object belongs, so there is no identity to compare.
    const JsonList attributes = {
        attribute({{"source_id", "s1"}, {"version", "v1"}}),                      // no evidence id on both: kept
        attribute({{"source_id", "s1"}, {"version", "v2"}}),                      // other version
        attribute({{"source_id", "s1"}, {"version", "v1"}, {"evidence_id", "e"}}), // evidence only here
        attribute({{"source_id", "s1"}, {"version", "v1"}}, "OWNED_ASSESSMENT_METADATA"),
        {{"state", "DOCUMENT_METADATA_OWNER_UNKNOWN"}, {"course_id", "c1"}, {"source", "s1"}},
    };
    const JsonList kept = documentMetadataAttributes(attributes, document);
    ASSERT_EQ(kept.size(), 1u);
    // The kept record is returned whole and unchanged, not rebuilt from the compared fields.
    EXPECT_EQ(kept.front(), attributes.front());
}

// The label is the course name, " · " and the context's title. The name comes from the first item
// whose course ID equals the context's.
TEST(CourseSourceWording, RuleContextsAreNamedByTheFirstItemOfTheirCourse)
{
    const JsonList items = {{{"course_id", "c1"}, {"course_name", "力学"}}, {{"course_id", "c1"}, {"course_name", "B"}},
                            {{"course_id", "c2"}, {"course_name", "UNKNOWN"}}, Json::object()};
    // Two items share c1 and the first one decides, so B is not used.
    EXPECT_EQ(ruleContextLabel({{"course_id", "c1"}, {"title", "Late work"}}, items), QStringLiteral("力学 · Late work"));
    // A matching item whose name is UNKNOWN gives the same general 课程来源 as having no matching
    // item, shown next with c9. A missing title leaves the separator at the end.
    EXPECT_EQ(ruleContextLabel({{"course_id", "c2"}, {"title", "T"}}, items), QStringLiteral("课程来源 · T"));
    EXPECT_EQ(ruleContextLabel({{"course_id", "c9"}}, items), QStringLiteral("课程来源 · "));
    // A context without a course matches the item without one.
    EXPECT_EQ(ruleContextLabel({{"title", "T"}}, {{{"course_name", "无编号"}}}), QStringLiteral("无编号 · T"));
    // Without contexts there is no section at all, so the heading cannot appear over nothing.
    EXPECT_FALSE(ruleContextSection({}, items));
    const auto section = ruleContextSection({{{"course_id", "c1"}, {"attributes", "x"}}}, items);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->heading, QStringLiteral("课程与评分类别背景"));
    // Attributes of the wrong type read as an empty list; the context itself stays in the section.
    EXPECT_TRUE(section->contexts.front().attributes.empty());
}

// Missing or malformed parts are replaced by general texts or empty lists, and the document,
// chapter or block around them is kept.
TEST(CourseSourceWording, ChaptersAndBlocksFallBackAndRepeatTheScopeNote)
{
    // The first document has no title and a first chapter without ID or heading. The second has
    // text where its chapters should be, which gives an empty chapter list and not a lost
    // document.
    const std::vector<Json> documents = {
        {{"chapters", {{{"rows", {{{"id", "r1"}}, Json::object()}}}, {{"id", "ch2"}, {"heading", "Grading"}}}}},
        {{"title", "Syllabus"}, {"chapters", "none"}}};
    const CourseSourceSection section = courseSourceSection(documents, kZone, {}, false, UILanguagePreference::shared());
    ASSERT_EQ(section.documents.size(), 2u);
    EXPECT_EQ(section.documents[0].title, QStringLiteral("课程官方来源"));
    EXPECT_EQ(section.documents[1].title, QStringLiteral("Syllabus"));
    EXPECT_TRUE(section.documents[1].chapters.empty());
    const CourseSourceChapter& first = section.documents[0].chapters[0];
    // A missing chapter ID stays an empty string, while a missing heading gets a readable text,
    // since only the heading needs wording of its own.
    EXPECT_EQ(first.identity, QString());
    EXPECT_EQ(first.heading, QStringLiteral("来源未提供章节标题"));
    ASSERT_EQ(first.blocks.size(), 2u);
    EXPECT_EQ(first.blocks[0].identity, QStringLiteral("course-source-block-r1"));
    // The identity is a constant prefix plus the row's ID, so a row without an ID has the prefix
    // alone.
    EXPECT_EQ(first.blocks[1].identity, QStringLiteral("course-source-block-"));
    // The note is repeated on the block, so a block has its scope at hand without reaching back to
    // its chapter.
    EXPECT_EQ(first.blocks[1].scopeNote, first.scopeNote);
    // Inside a chapter the card has no title; the internal build adds its
    // diagnostics.
    EXPECT_FALSE(first.blocks[0].card.title);
    EXPECT_EQ(first.blocks[0].card.versionLine, QStringLiteral("来源版本：UNKNOWN"));
    EXPECT_EQ(section.documents[0].chapters[1].identity, QStringLiteral("ch2"));
}

// The kind selects the title, the role refines it for the two semantic kinds, and a true
// source_body_evidence flag overrides both.
TEST(AssessmentMetadataWording, HeadingAndTitlesByKindAndRole)
{
    struct Case {
        Json attribute;
        QString title;
    };
    // SEMANTIC_SHARED_RULE becomes a single-item weight only with ITEM_WEIGHT; another role falls
    // back to the shared rule text. GROUP_WEIGHT says outright that it is not an item's weight, so
    // a category percentage is not read as one. COLLECTION_RULE has nothing to put between its
    // brackets here and keeps them empty. The flag must be a boolean: as the text "true" it leaves
    // the kind's title in place.
    const Case cases[] = {
        {{{"kind", "QUESTION_POINTS"}}, "题目与分值（points）"},
        {{{"kind", "SEMANTIC_SHARED_RULE"}, {"role", "ITEM_WEIGHT"}}, "明确单项权重原文"},
        {{{"kind", "SEMANTIC_SHARED_RULE"}, {"role", "OTHER"}}, "共同规则原文"},
        {{{"kind", "SEMANTIC_COURSE_RULE_CONTEXT"}, {"role", "GROUP_WEIGHT"}}, "课程类别权重原文（不是单项权重）"},
        {{{"kind", "COLLECTION_RULE"}}, "共同规则原文（）"},
        {{{"kind", "QUESTION_POINTS"}, {"source_body_evidence", true}}, "本项来源正文"},
        {{{"kind", "QUESTION_POINTS"}, {"source_body_evidence", "true"}}, "题目与分值（points）"},
        {Json::object(), "评分规则原文"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.attribute.dump());
        EXPECT_EQ(assessmentAttributeTitle(test.attribute), test.title);
    }
    // Without attributes the heading is empty. One SOURCE_REQUIREMENT, even in second place,
    // switches the heading to the wording that names requirements as well.
    EXPECT_EQ(assessmentMetadataPanel({}).heading, QString());
    EXPECT_EQ(assessmentMetadataPanel({{{"kind", "QUESTION_POINTS"}}}).heading, QStringLiteral("这份来源的评分说明"));
    EXPECT_EQ(assessmentMetadataPanel({{{"kind", "QUESTION_POINTS"}}, {{"kind", "SOURCE_REQUIREMENT"}}}).heading,
              QStringLiteral("这份来源的要求与评分说明"));
}

// The reading time is printed exactly as stored: 08:00:00Z stays as it is and is not turned into
// 16:00 in Shanghai. The call takes no zone to convert with.
TEST(AssessmentMetadataWording, ReadLineAsStoredAndOfficialLinksOnly)
{
    const MetadataAttributeRows rows = assessmentAttributeRows(
        {{"kind", "SOURCE_REQUIREMENT"},
         {"source_context", {{{"excerpt", "whole"}}}},
         {"source", {{"observed_at", "2026-03-01T08:00:00Z"}, {"source_url", "https://u.edu/a?x=1"}}}});
    ASSERT_TRUE(rows.contextExcerpts);
    EXPECT_EQ(*rows.contextExcerpts, QStringList{"whole"});
    // back() on an empty list is undefined, so the test has to stop here when there are no rows.
    ASSERT_FALSE(rows.trailing.empty());
    EXPECT_EQ(rows.trailing.back().text, QStringLiteral("来源读取：2026-03-01T08:00:00Z"));
    EXPECT_FALSE(rows.trailing.back().link);
    const MetadataAttributeRows linked =
        assessmentAttributeRows({{"state", "DOCUMENT_METADATA_OWNER_UNKNOWN"},
                                 {"source", {{"source_url", "https://u.edu/a"}}}});
    // The rows are checked by position: the ownership remark comes first and the link sits in the
    // third row, which needs at least three.
    ASSERT_GE(linked.trailing.size(), 3u);
    EXPECT_EQ(linked.trailing[0].text, QStringLiteral("具体作业归属待核对"));
    EXPECT_EQ(linked.trailing[2].link, QUrl("https://u.edu/a"));
    // With no source_context the excerpts are absent, not an empty list.
    EXPECT_FALSE(linked.contextExcerpts);
}

} // namespace
} // namespace fw

namespace fw {
namespace {

// Each group goes to the lane it names, keeping its order there, and becomes one card unless it
// has no members. The result has two lanes even when both are empty.
TEST(SavedRelationWording, LanesGroupsAndTheirOpenMembers)
{
    const Json a = {{"id", "a"}, {"name", "Lab"}};
    const Json b = {{"id", "b"}, {"name", "Lab B"}};
    const Json c = {{"id", "c"}, {"name", "Rule"}};
    // Five display groups give three cards: the memberless one is skipped and the one in lane
    // NOWHERE belongs to neither lane. Members a and b occur in several groups on purpose, since a
    // group does not claim its members exclusively.
    const Json layout = {
        {"groups", {{{"lane", "PRIMARY"}, {"members", Json::array()}}}}, // used only without display_groups
        {"display_groups",
         {{{"lane", "PRIMARY"}, {"members", {a, b}}, {"display_warnings", {"w1"}},
           {"display_role", "COURSE_RULE_BACKGROUND"}},
          {{"lane", "SOURCE_CONTEXT_REVIEW"}, {"display_role", "COURSE_RULE_BACKGROUND"}, {"members", {c}}},
          {{"lane", "PRIMARY"}, {"members", Json::array()}},
          {{"lane", "NOWHERE"}, {"members", {a}}},
          {{"lane", "PRIMARY"}, {"display_role", "UNRESOLVED_SOURCE_EVENT"}, {"members", {a, b, c}}}}}};
    const auto lanes = savedRelationLanes(layout, kReference, kZone, QStringLiteral("b"), {}, {});
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(lanes[0].heading, QStringLiteral("课程补充说明"));
    // The second heading depends on the lane's groups. With a course-rule background group it
    // names shared rules; with no groups it takes the general wording checked near the end.
    EXPECT_EQ(lanes[1].heading, QStringLiteral("课程共同规则与来源复核 · 原文全部保留"));
    ASSERT_EQ(lanes[0].cards.size(), 2u) << "no card for an empty group";
    const SavedRelationGroupCard& multi = lanes[0].cards[0];
    // The unresolved event is its source panel alone, whatever its members.
    const SavedRelationGroupCard& event = lanes[0].cards[1];
    EXPECT_TRUE(event.sourceEvent);
    EXPECT_TRUE(event.identity.isEmpty());
    EXPECT_TRUE(event.memberCards.empty() && event.summaries.empty() && event.options.empty());
    ASSERT_EQ(event.sourcePanels.size(), 1u);
    EXPECT_EQ(event.sourcePanels[0].title, QStringLiteral("来源事件 · 作业关联待核对"));
    EXPECT_EQ(event.sourcePanels[0].members.size(), 3u);
    EXPECT_TRUE(event.sourcePanels[0].initiallyExpanded) << "the preview id is its second member's";
    // The identity and the disclosure identifier are both built from the first member's ID, so a
    // different first member changes both.
    EXPECT_EQ(multi.identity, QStringLiteral("candidate-a"));
    EXPECT_EQ(multi.heading, QStringLiteral("Lab · 2 份关联来源"));
    EXPECT_EQ(multi.warnings, QStringList{"w1"});
    EXPECT_FALSE(multi.courseRuleNote) << "a group of several never shows the course-rule note";
    EXPECT_EQ(multi.disclosureIdentifier, QStringLiteral("saved-relation-member-disclosure-a"));
    // The preview ID b opens two levels: the group's disclosure, because one of its members
    // matches, and then that member's card alone.
    EXPECT_TRUE(multi.disclosureExpanded);
    ASSERT_EQ(multi.memberCards.size(), 2u);
    EXPECT_FALSE(multi.memberCards[0].initiallyExpanded);
    EXPECT_TRUE(multi.memberCards[1].initiallyExpanded);
    ASSERT_EQ(lanes[1].cards.size(), 1u);
    // This group has the same display role as the first one above, but a single member, and so it
    // does show the note.
    EXPECT_TRUE(lanes[1].cards[0].courseRuleNote);
    EXPECT_FALSE(lanes[1].cards[0].multiMember);

    // Without display groups the plain groups count; with neither, only
    // the headings stand.
    EXPECT_EQ(savedRelationLaneHeading(QStringLiteral("SOURCE_CONTEXT_REVIEW"), {}),
              QStringLiteral("课程范围或来源关联待核对 · 原文仍全部保留"));
    const auto empty = savedRelationLanes(Json::object(), kReference, kZone, std::nullopt, {}, {});
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_TRUE(empty[0].cards.empty() && empty[1].cards.empty());
    const auto unnamed = savedRelationLanes({{"groups", {{{"lane", "PRIMARY"}, {"members", {Json::object(), Json::object()}}}}}},
                                            kReference, kZone, std::nullopt, {}, {});
    ASSERT_EQ(unnamed[0].cards.size(), 1u);
    // Unlike the related group card, this heading has no substitute for a missing name and starts
    // with the separator.
    EXPECT_EQ(unnamed[0].cards[0].heading, QStringLiteral(" · 2 份关联来源"));
    EXPECT_EQ(unnamed[0].cards[0].identity, QStringLiteral("candidate-"));
    // Members without an ID do not match an absent preview here, whereas in the related group card
    // they do and start expanded. A shared comparison would change one of the two.
    EXPECT_FALSE(unnamed[0].cards[0].disclosureExpanded);
}

} // namespace
} // namespace fw

namespace fw {
namespace {

// The line joins the object label and the weight; the excerpt and the link both come from the
// first evidence entry of the weight.
TEST(SavedRelationWording, GradingAspectsAndNavigationUseTheFirstEvidenceAndOfficialLinks)
{
    struct Case {
        const char* name;
        Json aspect;
        QString line;
        QString excerpt;
        bool link;
    };
    // The weight value must be text: the number 20 leaves the place before % empty, while "20"
    // gives 20%. In the third case the first address is http, so there is no link, and the https
    // address of the second entry is not used instead. In the last case the value is missing, yet
    // the evidence still supplies its excerpt and link.
    const Case cases[] = {
        {"nothing", Json::object(), "评分对象： · 类别权重：%", "", false},
        {"a number as the value", {{"object_label", "Lab"}, {"category_weight", {{"value", 20}}}}, "评分对象：Lab · 类别权重：%",
         "", false},
        {"only the first evidence counts",
         {{"category_weight",
           {{"value", "20"},
            {"evidence", {{{"excerpt", "a"}, {"source_url", "http://x.edu/a"}}, {{"source_url", "https://x.edu/b"}}}}}}},
         "评分对象： · 类别权重：20%", "a", false},
        {"an official first link",
         {{"category_weight", {{"evidence", {{{"excerpt", "b"}, {"source_url", "https://x.edu/b"}}}}}}},
         "评分对象： · 类别权重：%", "b", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const GradingAspectRows rows = gradingAspectRows(test.aspect);
        EXPECT_EQ(rows.line, test.line);
        EXPECT_EQ(rows.excerpt, test.excerpt);
        EXPECT_EQ(rows.link.has_value(), test.link);
    }
    // An empty relation list gives no navigation at all, not an empty one.
    EXPECT_FALSE(savedRelationNavigation({{"source_aspect_navigation_relations", Json::array()}}));
    // Each edge becomes a pair, left side first, read from the name_ref on each side of its proof.
    // An address of " UNKNOWN " counts as missing after trimming and removes only the link; the
    // excerpt R stays.
    const auto navigation = savedRelationNavigation(
        {{"source_aspect_navigation_relations",
          {{{"proof", {{"left", {{"name_ref", {{"excerpt", "L"}, {"source_url", "https://x.edu/l"}}}}},
                       {"right", {{"name_ref", {{"excerpt", "R"}, {"source_url", " UNKNOWN "}}}}}}}},
           {{"proof", "x"}}}}});
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->size(), 2u);
    EXPECT_EQ((*navigation)[0][0].excerpt, QStringLiteral("L"));
    EXPECT_TRUE((*navigation)[0][0].link);
    EXPECT_EQ((*navigation)[0][1].excerpt, QStringLiteral("R"));
    EXPECT_FALSE((*navigation)[0][1].link);
    EXPECT_EQ((*navigation)[1].size(), 2u) << "an edge without a proof still has its two sides";
}

} // namespace
} // namespace fw
