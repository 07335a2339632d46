// The source aspect panel of a saved relation display and the quoted
// source rows every saved-review view shares: titles by role, the member
// disclosure's title, context and identifier, its first state, each
// member's rows in order and links only to official addresses.

#include "requirements/views/quoted_source_rows.h"
#include "requirements/views/saved_relation_rows.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const QDateTime kReference = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Asia/Shanghai"));
const QTimeZone kZone("Asia/Shanghai");

SourceAspectPanel panelOf(const Json& panel, const std::optional<QString>& previewID = std::nullopt,
                          const JsonList& attributes = {}, const QHash<QString, std::vector<TextRecord>>& contexts = {})
{
    return sourceAspectPanel(panel, kReference, kZone, previewID, attributes, contexts);
}

TEST(SourceAspectPanel, TitleNoteAndDisclosureByRoleAndMembers)
{
    const Json a = {{"id", "a"}, {"name", "Quiz 3"}};
    const Json b = {{"id", "b"}, {"name", "Quiz 3 retake"}};
    const Json c = {{"id", "c"}, {"name", "Quiz 3 notes"}};
    struct Case {
        const char* name;
        Json panel;
        std::optional<QString> previewID;
        QString title;
        QString disclosureTitle;
        QString context;
        QString identifier;
        bool expanded;
    };
    const Case cases[] = {
        {"an unresolved source event", {{"display_role", "UNRESOLVED_SOURCE_EVENT"}, {"members", {a}}}, std::nullopt,
         "来源事件 · 作业关联待核对", "查看这 1 份来源的字段与条件", "Quiz 3", "source-aspect-evidence-a", false},
        {"no role", {{"members", {a, b, c}}}, QStringLiteral("b"), "相关对象说明与评分来源", "查看这 3 份来源的字段与条件",
         "Quiz 3", "source-aspect-evidence-a", true},
        {"another role", {{"display_role", "COURSE_RULE_BACKGROUND"}, {"members", {a}}}, QStringLiteral("x"),
         "相关对象说明与评分来源", "查看这 1 份来源的字段与条件", "Quiz 3", "source-aspect-evidence-a", false},
        {"no members", {{"members", "x"}}, QStringLiteral(""), "相关对象说明与评分来源", "查看这 0 份来源的字段与条件",
         "来源说明", "source-aspect-evidence-unkeyed", false},
        {"a first member without name or id", {{"members", {Json::object(), a}}}, QStringLiteral(""),
         "相关对象说明与评分来源", "查看这 2 份来源的字段与条件", "", "source-aspect-evidence-", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const SourceAspectPanel panel = panelOf(test.panel, test.previewID);
        EXPECT_EQ(panel.title, test.title);
        EXPECT_EQ(panel.disclosureTitle, test.disclosureTitle);
        EXPECT_EQ(panel.disclosureContext, test.context);
        EXPECT_EQ(panel.disclosureIdentifier, test.identifier);
        EXPECT_EQ(panel.initiallyExpanded, test.expanded);
    }
    EXPECT_EQ(panelOf({{"display_role", "UNRESOLVED_SOURCE_EVENT"}}).note,
              QStringLiteral("是否对应作业或个人任务尚未证实；来源事件和原字段仍保留。"));
    EXPECT_EQ(panelOf(Json::object()).note,
              QStringLiteral("来源与上方对象直接关联；以下字段归各自原文，不是另一个待办任务。个人适用情况仍待核对。"));
}

TEST(SourceAspectPanel, GradingAspectsAndNavigationStandWithoutMembers)
{
    const Json edge = {{"proof", {{"left", {{"name_ref", {{"excerpt", "L"}, {"source_url", "https://x.edu/l"}}}}}}}};
    const SourceAspectPanel panel = panelOf(
        {{"source_object_grading_aspects", {{{"object_label", "Quiz"}, {"category_weight", {{"value", "10"}}}}}},
         {"anchor_relations", {edge, edge}}});
    ASSERT_EQ(panel.gradingAspects.size(), 1u);
    EXPECT_EQ(panel.gradingAspects[0].line, QStringLiteral("评分对象：Quiz · 类别权重：10%"));
    ASSERT_EQ(panel.navigation.size(), 2u) << "identical edges both stand";
    EXPECT_EQ(panel.navigation[0][0].excerpt, QStringLiteral("L"));
    EXPECT_TRUE(panel.navigation[0][0].link);
    EXPECT_TRUE(panel.members.empty());
    EXPECT_TRUE(panelOf({{"anchor_relations", "x"}}).navigation.empty())
        << "the view places the navigation anyway, with no edges";
}

TEST(SourceAspectPanel, EachMemberKeepsItsRowsInOrder)
{
    const Json quiz = {
        {"id", "q"},
        {"name", "Quiz 3"},
        {"source_period_candidates", {{{"role", "SOURCE_DUE_DATE"}, {"raw_quote", "Friday 5pm"}}, {{"raw_quote", 7}}}},
        {"evidence",
         {{{"excerpt", "Quiz 3 closes Friday"}, {"source_url", "https://x.edu/quiz"}},
          {{"source_url", "https://x.edu/empty"}},
          {{"excerpt", "mirror"}, {"source_url", "http://x.edu/quiz"}}}}};
    const Json bare = {{"id", "bare"}};
    const JsonList attributes = {{{"kind", "QUESTION_POINTS"}, {"state", "OWNED_ASSESSMENT_METADATA"},
                                  {"owner_member_ids", {"q"}}, {"quote", "5 points"}}};
    const QHash<QString, std::vector<TextRecord>> contexts{
        {QStringLiteral("q"), {TextRecord{{QStringLiteral("quote"), QStringLiteral("Quiz 3 covers week 4")}}}}};
    const SourceAspectPanel panel = panelOf({{"members", {quiz, bare}}}, std::nullopt, attributes, contexts);
    ASSERT_EQ(panel.members.size(), 2u);
    const SourceAspectPanelMember& first = panel.members[0];
    EXPECT_EQ(first.identity, QStringLiteral("source-panel-q"));
    EXPECT_EQ(first.name, QStringLiteral("Quiz 3"));
    EXPECT_EQ(first.metadataAttributes.size(), 1u);
    EXPECT_EQ(first.scopeNote, QStringLiteral("适用范围与例外请按原文核对；个人适用情况 UNKNOWN。"));
    ASSERT_EQ(first.periodRows.size(), 2u);
    EXPECT_TRUE(first.periodRows[0].startsWith(QStringLiteral("这份来源的")));
    EXPECT_TRUE(first.periodRows[0].endsWith(QStringLiteral("：Friday 5pm")));
    EXPECT_TRUE(first.periodRows[1].endsWith(QStringLiteral("："))) << "a raw quote that is no text is empty";
    ASSERT_EQ(first.evidence.size(), 3u);
    EXPECT_EQ(first.evidence[0].excerpt, QStringLiteral("Quiz 3 closes Friday"));
    EXPECT_EQ(first.evidence[0].linkTitle, QStringLiteral("这份来源的原文"));
    EXPECT_EQ(first.evidence[0].pointSize, 12);
    EXPECT_EQ(first.evidence[0].link, QUrl(QStringLiteral("https://x.edu/quiz")));
    EXPECT_TRUE(first.evidence[1].excerpt.isEmpty());
    EXPECT_TRUE(first.evidence[1].link) << "an empty excerpt still has its link";
    EXPECT_FALSE(first.evidence[2].link);
    ASSERT_EQ(first.ownedContexts.size(), 1u);
    for (const QString& row : first.datedSourceRows)
        EXPECT_TRUE(row.endsWith(QStringLiteral("（按原文显示，未转换时区）"))) << row.toStdString();
    const SourceAspectPanelMember& second = panel.members[1];
    EXPECT_EQ(second.scopeNote, first.scopeNote) << "every member carries the scope note";
    EXPECT_TRUE(second.periodRows.isEmpty() && second.evidence.empty() && second.ownedContexts.empty()
                && second.metadataAttributes.empty());
}

TEST(SavedRelationPanels, FollowTheCardsOfTheirGroup)
{
    const Json a = {{"id", "a"}, {"name", "Lab"}};
    const Json b = {{"id", "b"}, {"name", "Lab B"}};
    const Json panel = {{"members", {b}}};
    const Json layout = {{"display_groups",
                          {{{"lane", "PRIMARY"}, {"members", {a, b}}, {"source_panels", {panel, panel}}},
                           {{"lane", "PRIMARY"}, {"members", {a}}, {"source_panels", {panel, "x"}}},
                           {{"lane", "SOURCE_CONTEXT_REVIEW"}, {"display_role", "UNRESOLVED_SOURCE_EVENT"}},
                           {{"lane", "PRIMARY"}, {"source_panels", {panel}}}}}};
    const auto lanes = savedRelationLanes(layout, kReference, kZone, QStringLiteral("b"), {}, {});
    ASSERT_EQ(lanes.size(), 2u);
    ASSERT_EQ(lanes[0].cards.size(), 2u) << "a group without members shows nothing, panels or not";
    EXPECT_EQ(lanes[0].cards[0].sourcePanels.size(), 2u);
    EXPECT_TRUE(lanes[0].cards[0].sourcePanels[0].initiallyExpanded);
    EXPECT_EQ(lanes[0].cards[1].sourcePanels.size(), 0u) << "a list holding a non-record counts as empty";
    ASSERT_EQ(lanes[1].cards.size(), 1u);
    EXPECT_TRUE(lanes[1].cards[0].sourceEvent);
    ASSERT_EQ(lanes[1].cards[0].sourcePanels.size(), 1u) << "an event without members still shows its panel";
    EXPECT_EQ(lanes[1].cards[0].sourcePanels[0].disclosureIdentifier, QStringLiteral("source-aspect-evidence-unkeyed"));
}

TEST(QuotedSourceRows, LabelledQuotesFieldRowsAndExcerpts)
{
    EXPECT_EQ(labeledQuoteText(TextRecord{}, QStringLiteral("（未转换时区）")), QStringLiteral("日期原文：（未转换时区）"));
    EXPECT_EQ(labeledQuoteText(TextRecord{{"label", ""}, {"quote", "Mar 4"}}, QStringLiteral("（按原文显示，未转换时区）")),
              QStringLiteral("：Mar 4（按原文显示，未转换时区）"));

    const RequirementStudentPresentation presentation(Json::object(), kReference, kZone);
    struct Case {
        const char* name;
        TextRecord row;
        QString line;
        std::optional<QString> linkTitle;
        QString checkTime;
    };
    const Case cases[] = {
        {"no label", {{"quote", "Bring a calculator"}}, "来源原文：Bring a calculator", std::nullopt, ""},
        {"a query in the address",
         {{"label", "要求"}, {"quote", "x"}, {"source_url", "https://x.edu/a?id=1"}, {"source_title", "Syllabus"}},
         "要求：x", std::nullopt, ""},
        {"no title, no check time", {{"label", "要求"}, {"quote", "x"}, {"source_url", "https://x.edu/a"}}, "要求：x",
         QStringLiteral("课程官方说明"), "核对时间未记录"},
        {"an UNKNOWN title", {{"label", "要求"}, {"source_url", "https://x.edu/a"}, {"source_title", " UNKNOWN "}},
         "要求：", QStringLiteral("课程官方说明"), "核对时间未记录"},
        {"a title and a check time",
         {{"label", "要求"}, {"quote", "x"}, {"source_url", "https://x.edu/a"}, {"source_title", "Syllabus"},
          {"observed_at", "2026-03-01T02:05:00Z"}},
         "要求：x", QStringLiteral("Syllabus"), "上次核对：3月1日 10:05"},
        {"an http address", {{"quote", "x"}, {"source_url", "http://x.edu/a"}}, "来源原文：x", std::nullopt, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const FieldEvidenceRowText row = fieldRow(test.row, presentation);
        EXPECT_EQ(row.quoteLine, test.line);
        ASSERT_EQ(row.link.has_value(), test.linkTitle.has_value());
        if (row.link) {
            EXPECT_EQ(row.link->title, *test.linkTitle);
            EXPECT_EQ(row.link->checkTime, test.checkTime);
        }
    }

    const Json evidence = {{"excerpt", "Choose one option"}, {"source_url", "https://x.edu/o"}};
    const SourceExcerptRow option = sourceExcerptRow(evidence, SourceExcerptVariant::Option);
    EXPECT_EQ(option.linkTitle, QStringLiteral("本选项的来源原文"));
    EXPECT_EQ(option.pointSize, 12);
    const SourceExcerptRow shared = sourceExcerptRow(evidence, SourceExcerptVariant::SharedRule);
    EXPECT_EQ(shared.linkTitle, QStringLiteral("共同规则来源"));
    EXPECT_EQ(shared.pointSize, 13);
    for (const char* address : {"javascript:alert(1)", "ftp://x.edu/o", "https://user@x.edu/o", "https://x.edu/o#top",
                                "https:///o", "UNKNOWN", " "})
        EXPECT_FALSE(sourceExcerptRow(Json{{"excerpt", "e"}, {"source_url", address}}, SourceExcerptVariant::Panel).link)
            << address;
    EXPECT_TRUE(sourceExcerptRow(Json{{"excerpt", 3}}, SourceExcerptVariant::Panel).excerpt.isEmpty());
}

} // namespace
} // namespace fw
