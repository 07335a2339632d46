// Session label translation and tool purpose inference.
#include "core/regex_search.h"
#include "ui/main/courses/session_labels.h"
#include "ui/main/courses/tool_purpose.h"
#include "wording_fixture.h"

using namespace fw;
using namespace fw::test;

namespace {

// Checks how session labels are translated and how a tool's purpose is inferred from sentences in
// its record. Label tests run each input under a LanguageScope and expect a label outside the
// known forms to come back unchanged. The tool tests build records with evidence() and platform(),
// whose defaults pass the confidence gate, then change a field or a sentence to see what
// inferToolPurpose still claims. A claim consists of a category, an optional student action and
// the evidence that supports it; without a claim just the platform name remains.
struct LabelCase {
    const char* label;
    const char* chinese;
    const char* english;
};

// In Chinese each label is returned as stored. In English a label is translated when the whole
// text matches a table entry or a countdown form, so extra text in front is enough to leave it
// alone. The 03 stays 03 because the digits are carried over as text, not as a number.
TEST(SessionLabels, TableLabelsAndCountdownsInBothLanguages)
{
    const LabelCase cases[] = {
        {"已取消", "已取消", "Canceled"},
        {"练习评测平台", "练习评测平台", "Practice assessment platform"},
        {"还有 2 小时 5 分钟", "还有 2 小时 5 分钟", "In 2 h 5 min"},
        {"还有 45 分钟", "还有 45 分钟", "In 45 min"},
        {"还有 03 分钟", "还有 03 分钟", "In 03 min"},
        // Not the stored forms: unspaced, hours only, a prefix, lower-case quiz.
        {"还有2小时5分钟", "还有2小时5分钟", "还有2小时5分钟"},
        {"还有 2 小时", "还有 2 小时", "还有 2 小时"},
        {"约还有 45 分钟", "约还有 45 分钟", "约还有 45 分钟"},
        {"课堂 quiz", "课堂 quiz", "课堂 quiz"},
        // Digits other than ASCII are not a countdown.
        {"还有 ４５ 分钟", "还有 ４５ 分钟", "还有 ４５ 分钟"},
    };
    for (const LabelCase& item : cases) {
        {
            LanguageScope language(UILanguage::Chinese);
            EXPECT_EQ(englishSessionLabel(QString::fromUtf8(item.label)), QString::fromUtf8(item.chinese)) << item.label;
        }
        LanguageScope language(UILanguage::English);
        EXPECT_EQ(englishSessionLabel(QString::fromUtf8(item.label)), QString::fromUtf8(item.english)) << item.label;
    }
}

TEST(SessionLabels, MeetingTypesByExactKey)
{
    {
        LanguageScope language(UILanguage::Chinese);
        EXPECT_EQ(meetingTypeLabel(QStringLiteral("other")), QStringLiteral("其他"));
        EXPECT_EQ(meetingTypeLabel(QStringLiteral("recitation")), QStringLiteral("习题课"));
    }
    LanguageScope language(UILanguage::English);
    EXPECT_EQ(meetingTypeLabel(QStringLiteral("other")), QStringLiteral("Other"));
    EXPECT_EQ(meetingTypeLabel(QStringLiteral("lecture")), QStringLiteral("Lecture"));
    // The capitalised key is not in the table and is returned as given, which happens to look like
    // the translation. The isKnownMeetingType check below is what shows that keys are
    // case-sensitive.
    EXPECT_EQ(meetingTypeLabel(QStringLiteral("Lecture")), QStringLiteral("Lecture"));
    // An unknown type is shown by its own key instead of an empty text.
    EXPECT_EQ(meetingTypeLabel(QStringLiteral("workshop")), QStringLiteral("workshop"));
    EXPECT_FALSE(isKnownMeetingType(QStringLiteral("Lecture")));
    EXPECT_TRUE(isKnownMeetingType(QStringLiteral("lab")));
}

// One evidence sentence that passes the gate by default. A test lowers the confidence to have it
// ignored.
Json evidence(const std::string& text, const std::string& confidence = "high")
{
    return Json{{"source_text", text}, {"confidence", confidence}, {"applicability", "applicable"}};
}

// A record that passes the gate with every field set. Tests spoil one field at a time, so a
// failure points at that field.
Json platform(const std::string& name, JsonList items)
{
    Json record{{"platform_name", name}, {"confidence", "high"}, {"applicability", "applicable"}, {"required", true}};
    record["evidence"] = items;
    return record;
}

TEST(ToolPurpose, RecordGateClaimsNothingBelowHighConfidenceApplicableConfirmed)
{
    // The sentence matches the discussion rule by itself, as the last part of the test confirms.
    // An empty result in the loop can therefore come from the gate alone.
    const Json discussion = evidence("Piazza is the discussion forum for this course.");
    Json medium = platform("Piazza", {discussion});
    medium["confidence"] = "medium";
    Json unknown = platform("Piazza", {discussion});
    unknown["applicability"] = "unknown";
    Json review = platform("Piazza", {discussion});
    review["needs_user_confirmation"] = true;
    Json optional = platform("Piazza", {discussion});
    optional["required"] = false;
    for (const Json& record : {medium, unknown, review, optional}) {
        const ExternalToolDisplay display = inferToolPurpose(record);
        // The platform name survives the gate; category, action and evidence do not.
        EXPECT_EQ(display, (ExternalToolDisplay{QStringLiteral("Piazza"), std::nullopt, std::nullopt, {}})) << record.dump();
    }
    // "required" absent passes the gate.
    Json absent = platform("Piazza", {discussion});
    absent.erase("required");
    EXPECT_EQ(inferToolPurpose(absent).displayCategory, QStringLiteral("课程讨论平台"));
    // A record without any fields gives the default display, so even the name is empty.
    EXPECT_EQ(inferToolPurpose(Json::object()), ExternalToolDisplay{});
}

TEST(ToolPurpose, RulesInOrderWithTheirActions)
{
    // Each case has one sentence and what it must yield. Capitals do not matter: ANSWER counts,
    // and webwork matches the name WeBWorK. Removing "- " turns "dis- cussion" into "discussion",
    // which matches, but "discussion- forum" into "discussionforum", which does not. A category
    // may come without an action.
    struct Case {
        const char* name;
        const char* text;
        std::optional<QString> category;
        std::optional<QString> action;
    } cases[] = {
        {"Top Hat", "Top Hat is our lecture activity app.", std::nullopt, std::nullopt},
        {"Top Hat", "Top Hat is our lecture activity app; you will ANSWER short prompts.", QStringLiteral("课堂答题工具"), std::nullopt},
        // A lecture app sentence without the P2 words goes on to rule B.
        {"Crowdmark", "Crowdmark is the lecture activity app and submission platform.", QStringLiteral("作业提交平台"), QStringLiteral("提交课程作业")},
        {"Piazza", "Use Piazza for class discussion.", QStringLiteral("课程讨论平台"), QStringLiteral("参与课程讨论")},
        {"WeBWorK", "webwork is the online homework platform.", QStringLiteral("在线练习平台"), QStringLiteral("完成在线练习")},
        {"WeBWorK", "Problem sets must be completed on WeBWorK.", QStringLiteral("在线练习平台"), QStringLiteral("完成在线练习")},
        {"PrairieLearn", "Practice problems are auto-graded through PrairieLearn.", QStringLiteral("练习评测平台"), std::nullopt},
        {"PrairieLearn", "Practice problems are auto graded through PrairieLearn.", QStringLiteral("练习评测平台"), std::nullopt},
        // "- " is removed before the rules run.
        {"Piazza", "Piazza is the discussion- forum.", std::nullopt, std::nullopt},
        {"Piazza", "Piazza is the dis- cussion forum.", QStringLiteral("课程讨论平台"), QStringLiteral("参与课程讨论")},
    };
    for (const Case& item : cases) {
        const ExternalToolDisplay display = inferToolPurpose(platform(item.name, {evidence(item.text)}));
        EXPECT_EQ(display.displayCategory, item.category) << item.text;
        EXPECT_EQ(display.studentAction, item.action) << item.text;
        // The sentence is kept as evidence when it led to a category, and dropped otherwise.
        EXPECT_EQ(display.evidence.size(), item.category ? 1u : 0u) << item.text;
    }
}

TEST(ToolPurpose, RecordWithoutEvidenceIsItsOwnEvidence)
{
    // There is no evidence list, so the record's own source_text is judged and the whole record is
    // returned as the single piece of evidence.
    Json record{{"platform_name", "Piazza"}, {"confidence", "high"}, {"applicability", "applicable"},
                {"source_text", "Piazza is the discussion platform."}};
    const ExternalToolDisplay display = inferToolPurpose(record);
    EXPECT_EQ(display.displayCategory, QStringLiteral("课程讨论平台"));
    ASSERT_EQ(display.evidence.size(), 1u);
    EXPECT_EQ(display.evidence[0], record);
}

TEST(ToolPurpose, DisagreeingEvidenceClaimsNothingAgreeingEvidenceIsKept)
{
    const Json submission = evidence("Gradescope is the submission platform.");
    const Json discussionA = evidence("Gradescope is the discussion forum.");
    const Json discussionB = evidence("Use Gradescope for course discussion.");
    // Two sentences that support different categories cancel each other out; neither the first nor
    // the stronger one is picked.
    EXPECT_EQ(inferToolPurpose(platform("Gradescope", {submission, discussionA})).displayCategory, std::nullopt);
    const ExternalToolDisplay both = inferToolPurpose(platform("Gradescope", {discussionA, discussionB}));
    EXPECT_EQ(both.displayCategory, QStringLiteral("课程讨论平台"));
    // Sentences that agree are both kept, in the order they were given.
    EXPECT_EQ(both.evidence, (JsonList{discussionA, discussionB}));
    // Low-confidence evidence is not kept, so it cannot disagree.
    const Json lowSubmission = evidence("Gradescope is the submission platform.", "low");
    EXPECT_EQ(inferToolPurpose(platform("Gradescope", {lowSubmission, discussionA})).evidence, JsonList{discussionA});
}

TEST(ToolPurpose, BeforeClassActionAndEvidence)
{
    // This sentence yields the category without an action. The next one yields no category but
    // supplies the action, so the result needs both, and both are listed as evidence.
    const Json rule = evidence("Top Hat is the lecture activity app for polls.");
    const Json open = evidence("Please open Top Hat right before lecture.");
    const ExternalToolDisplay display = inferToolPurpose(platform("Top Hat", {rule, open}));
    EXPECT_EQ(display.displayCategory, QStringLiteral("课堂答题工具"));
    EXPECT_EQ(display.studentAction, QStringLiteral("课前打开"));
    EXPECT_EQ(display.evidence, (JsonList{rule, open}));
    // A record that matched a rule and the before-class test is listed twice.
    const Json both = evidence("Top Hat is the lecture activity app for questions; open Top Hat before class.");
    EXPECT_EQ(inferToolPurpose(platform("Top Hat", {both})).evidence, (JsonList{both, both}));
    // Without exactly one category, the before-class sentence alone claims nothing.
    EXPECT_EQ(inferToolPurpose(platform("Top Hat", {open})), (ExternalToolDisplay{QStringLiteral("Top Hat"), {}, {}, {}}));
}

// The name is part of the search pattern, so it has to be escaped. Each name here would mean
// something else as a regular expression.
TEST(ToolPurpose, NameIsMatchedLiterallyAndCaseInsensitively)
{
    // Metacharacters of the name never act as a pattern.
    EXPECT_EQ(inferToolPurpose(platform("C++ Lab", {evidence("c++ lab is the submission software.")})).displayCategory,
              QStringLiteral("作业提交平台"));
    // Read as a pattern, C++ stands for one or more letters C and would accept CCC.
    EXPECT_EQ(inferToolPurpose(platform("C++ Lab", {evidence("CCC Lab is the submission software.")})).displayCategory,
              std::nullopt);
    // An unescaped dot would match the x in axb.
    EXPECT_EQ(inferToolPurpose(platform("a.b", {evidence("axb is the submission software.")})).displayCategory, std::nullopt);
    EXPECT_EQ(inferToolPurpose(platform(".*", {evidence("Anything is the submission software.")})).displayCategory,
              std::nullopt);
    // A \E inside a name would end a \Q quotation early, so this name checks that its characters
    // stay plain text.
    EXPECT_EQ(inferToolPurpose(platform("x\\E.*\\Q", {evidence("Anything is the submission software.")})).displayCategory,
              std::nullopt);
    // A lone parenthesis is not a valid pattern. Escaped, it is an ordinary character and the rule
    // matches.
    EXPECT_EQ(inferToolPurpose(platform("(", {evidence("( is the submission software.")})).displayCategory,
              QStringLiteral("作业提交平台"));
    // The dot and the plus get a backslash, while the space and the Chinese characters stay as
    // they are.
    EXPECT_EQ(regexEscapedLiteral(QStringLiteral("a.b+c 演示")), QStringLiteral("a\\.b\\+c 演示"));
}

TEST(ToolPurpose, NameWithHyphenSpaceNeverMatchesTheRules)
{
    // The text loses its "- " before the rules run, the name keeps it.
    const Json text = evidence("Quiz- Pro is the submission platform. Open Quiz- Pro before lab.");
    EXPECT_EQ(inferToolPurpose(platform("Quiz- Pro", {text})), (ExternalToolDisplay{QStringLiteral("Quiz- Pro"), {}, {}, {}}));
}

} // namespace
