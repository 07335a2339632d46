// How one requirement item is worded: the order in which weakening states
// win the headline and explanation, the verified deadline at the day
// boundary of the display zone, titles, action lines and notes.

#include "requirements/views/student_presentation.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Feeds hand-built JSON items to RequirementStudentPresentation and compares the wording it
// returns with exact expected strings. Small builders supply a fixed reference moment and display
// zone, so the tests themselves never read the system clock. The two table tests change a few
// fields per row and loop over the rows; the others check single calls. The last test leaves the
// class and calls two free functions, one comparing fields of two objects and one deriving notices
// from a whole document. Shared constants are copied before anything is merged into them, so no
// test affects another.
const QTimeZone kUtc8 = QTimeZone(QByteArray("Asia/Shanghai"));

QDateTime at(int year, int month, int day, int hour, int minute, const QTimeZone& zone = kUtc8)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
}

// The default reference, noon on 10 May 2024 in UTC+8, lies after both deadlines used by the
// wording table, 2024-01-01 and 2024-05-01. Moving it before either date would change what those
// rows exercise.
RequirementStudentPresentation presentation(const Json& item, const QDateTime& reference = at(2024, 5, 10, 12, 0),
                                            const QTimeZone& zone = kUtc8)
{
    return RequirementStudentPresentation(item, reference, zone);
}

// Builds the field_verification value that counts as a verified deadline: the date and its type
// are both ACCEPTED, and the type is DEADLINE. The rows for a PROPOSED date and for a
// RECOMMENDED_DATE each break one of these conditions and expect no passed deadline.
Json verifiedDeadline(const char* date)
{
    return {{"date", {{"state", "ACCEPTED"}, {"value", date}}},
            {"date_type", {{"state", "ACCEPTED"}, {"value", "DEADLINE"}}}};
}

Json merged(Json base, const Json& extra)
{
    // The update is shallow: a key in extra replaces the whole value in base. Merging a date_type
    // that holds just the state CONFLICTED therefore also drops the DEADLINE value, while the
    // untouched date entry stays. Since base is a copy, the caller's constant is unchanged.
    base.update(extra);
    return base;
}

// A supported, applicable item: the plainest wording.
const Json kPlain = {{"action_supported", true},
                     {"applicability", {{"state", "APPLIES"}}},
                     {"action_meaning_candidate", "提交实验报告"}};

// Headline and explanation follow separate orders. With both an interpretation pending and a
// source change pending, the headline speaks of the interpretation and the explanation of the
// change. An unmet registration or an invalid personal record alters the headline alone and keeps
// the plain explanation. A new state therefore needs a decision, and a row, for both texts.
TEST(RequirementStateWording, WeakeningStatesWinTheHeadlineAndExplanationInOrder)
{
    const Json conflict = {{"conflicts", {"date"}}};
    const struct {
        const char* name;
        // Laid over kPlain, so a row names just what differs from the plain item. Flags are tested
        // as JSON booleans: the string "true" neither supports an action nor makes a record fresh,
        // and the string "false" does not withdraw applicability.
        Json extra;
        // Points at a static u"" literal, which outlives the table; QString::fromUtf16 reads it up
        // to its terminating zero.
        const char16_t* headline;
        const char16_t* explanation;
    } cases[] = {
        {"stale wins over change, deadline and disposition",
         {{"source_stale", true}, {"source_change_pending", true}, {"field_verification", verifiedDeadline("2024-01-01")},
          {"personal_disposition", {{"state", "FULFILLED_AT_OBSERVATION"}}}},
         u"保存依据已过期 · 待重新核对", u"来源读取记录已过期；下面保留上次确认的说明。"},
        {"stale with a conflict", merged({{"source_stale", true}}, conflict), u"信息存在冲突 · 保存依据已过期",
         u"已有说明存在冲突且读取记录已过期，请核对官方来源。"},
        {"fulfilled disposition", {{"personal_disposition", {{"state", "FULFILLED_AT_OBSERVATION"}}}},
         u"该注册要求在来源读取时已履行",
         u"个人平台的当前对象注册记录与该注册要求一致；这不证明其他文件、工作表或活动已完成。"},
        {"requirement not met has no explanation rule",
         {{"personal_disposition", {{"state", "CURRENT_REQUIREMENT_NOT_MET"}}}},
         u"来源读取时该注册要求未满足 · 完成情况未知", u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
        {"pending interpretation", {{"interpretation_policy_pending", true}, {"source_change_pending", true}},
         u"保存解释待重新核对 · 完整来源仍可查看", u"公告内容已变更；下面保留旧说明，新要求还需核对。"},
        {"personal record no longer valid",
         {{"semantic_relations", {{"personal", {{"record_source_ids", {"r1"}}, {"validity", "NOT_CURRENT"}}}}}},
         u"个人记录已失效 · 当前履行情况未确认", u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
        {"personal record of unknown validity",
         {{"semantic_relations", {{"personal", {{"record_source_ids", {"r1"}}}}}}},
         u"个人状态存在不确定性 · 查看完整来源记录", u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
        {"a later fresh waiver wins over an earlier fresh registration",
         {{"personal_record_context",
           {{{"fresh", true}, {"state", "SOURCE_REPORTED_REGISTERED"}},
            {{"fresh", true}, {"state", "SOURCE_REPORTED_APPROVED_WAIVER"}}}}},
         u"个人来源已有批准豁免记录 · 请核对原文适用范围", u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
        {"records that are not fresh are ignored",
         {{"personal_record_context", {{{"fresh", "true"}, {"state", "SOURCE_REPORTED_REGISTERED"}}}}},
         u"完成情况尚未核实", u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
        {"exceptions before a change", {{"context_exceptions", {{{"excerpt", "除外"}}}}, {"source_change_pending", true}},
         u"原文有例外 · 不按原候选安排待办", u"原候选与同一来源的明确例外不一致，需核对完整原文；下面保留原推断依据。"},
        {"conflict before a passed deadline",
         {{"field_verification", merged(verifiedDeadline("2024-01-01"), {{"date_type", {{"state", "CONFLICTED"}}}})}},
         u"信息存在冲突 · 查看依据", u"已有说明不一致，请核对官方来源后再决定怎么做。"},
        {"passed verified deadline", {{"field_verification", verifiedDeadline("2024-05-01")}}, u"历史要求 · 已过期",
         u"原文所列截止已过。这条历史说明不代表你当前还有待办。"},
        {"a gap hides applicability", {{"source_gap", true}}, u"发现一项可能的课程要求 · 来源需重新确认",
         u"目前无法重新读取来源，下面保留的是上次看到的说明。"},
        {"unverified past date", {{"student_presentation", {{"temporal_status", "UNVERIFIED_PAST_DATE"}}}},
         u"候选日期已过 · 当前是否需要行动待确认",
         u"保存的候选日期早于今天，但截止关系尚未核实。这条说明不代表你当前未完成；请查看原文确认。"},
        {"does not apply", {{"applicability", {{"state", "DOES_NOT_APPLY"}}}}, u"这项要求不适用于你",
         u"已核对适用范围，这项要求不适用于你。"},
        {"applicability out of date", {{"applicability_current", false}}, u"是否适用于你，还需确认",
         u"要求有依据，但还不能确认它是否适用于你。"},
        {"applicability current as a string still counts", {{"applicability_current", "false"}}, u"完成情况尚未核实",
         u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
        {"unsupported action", {{"action_supported", "true"}}, u"发现一项可能的课程要求",
         u"这项要求的具体含义还需核对课程说明。"},
        {"plain", Json::object(), u"完成情况尚未核实", u"要求有依据且适用范围已确认；你的完成情况尚未核实。"},
    };
    for (const auto& c : cases) {
        // Non-fatal expectations tagged with the row name let the remaining rows run after a
        // mismatch.
        const auto wording = presentation(merged(kPlain, c.extra));
        EXPECT_EQ(wording.headline(), QString::fromUtf16(c.headline)) << c.name;
        EXPECT_EQ(wording.explanation(), QString::fromUtf16(c.explanation)) << c.name;
    }
}

// The answer is true only when the date is usable and its day is over. A month after the deadline,
// 2024-5-1, a date with a time, US order and the impossible 2024-02-30 all still give false. A
// BEFORE_EVENT period also holds the answer back unless an ACTION_BOUNDARY period stands beside
// it, and so does a pending interpretation review.
TEST(RequirementStateWording, VerifiedDeadlinePassesOnlyAfterItsDayInTheDisplayZone)
{
    // Carries no action or applicability fields, which shows that the deadline check does not need
    // them.
    const Json item = {{"field_verification", verifiedDeadline("2024-05-01")}};
    const QTimeZone utc = QTimeZone::utc();
    const struct {
        const char* name;
        Json item;
        // Has a zone of its own, apart from the display zone below, which decides the calendar day
        // this moment falls on.
        QDateTime reference;
        QTimeZone zone;
        bool passed;
    } cases[] = {
        {"00:30 on the day itself", item, at(2024, 5, 1, 0, 30), kUtc8, false},
        {"23:59 on the day itself", item, at(2024, 5, 1, 23, 59), kUtc8, false},
        {"the next day", item, at(2024, 5, 2, 0, 0), kUtc8, true},
        // 16:30 UTC on 1 May is already 2 May in UTC+8 but not in UTC.
        {"same moment in UTC+8", item, QDateTime(QDate(2024, 5, 1), QTime(16, 30), utc), kUtc8, true},
        {"same moment in UTC", item, QDateTime(QDate(2024, 5, 1), QTime(16, 30), utc), utc, false},
        {"no leading zeros", {{"field_verification", verifiedDeadline("2024-5-1")}}, at(2024, 6, 1, 0, 0), kUtc8, false},
        {"with a time", {{"field_verification", verifiedDeadline("2024-05-01T10:00")}}, at(2024, 6, 1, 0, 0), kUtc8, false},
        {"US order", {{"field_verification", verifiedDeadline("05/01/2024")}}, at(2024, 6, 1, 0, 0), kUtc8, false},
        {"not a day", {{"field_verification", verifiedDeadline("2024-02-30")}}, at(2024, 6, 1, 0, 0), kUtc8, false},
        {"recommended date",
         {{"field_verification", merged(verifiedDeadline("2024-05-01"), {{"date_type", {{"state", "ACCEPTED"}, {"value", "RECOMMENDED_DATE"}}}})}},
         at(2024, 6, 1, 0, 0), kUtc8, false},
        {"date not accepted",
         {{"field_verification", merged(verifiedDeadline("2024-05-01"), {{"date", {{"state", "PROPOSED"}, {"value", "2024-05-01"}}}})}},
         at(2024, 6, 1, 0, 0), kUtc8, false},
        {"before-event period without an action boundary",
         merged(item, {{"source_period_candidates", {{{"time_binding", "BEFORE_EVENT"}}}}}), at(2024, 6, 1, 0, 0), kUtc8,
         false},
        {"before-event period with an action boundary",
         merged(item, {{"source_period_candidates", {{{"time_binding", "BEFORE_EVENT"}}, {{"time_binding", "ACTION_BOUNDARY"}}}}}),
         at(2024, 6, 1, 0, 0), kUtc8, true},
        {"interpretation review pending", merged(item, {{"relative_period_interpretation_review", {Json::object()}}}),
         at(2024, 6, 1, 0, 0), kUtc8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(presentation(c.item, c.reference, c.zone).verifiedDeadlineHasPassed(), c.passed) << c.name;
}

TEST(RequirementStateWording, TitleAddsALocatedOccurrenceLabelOnlyWhenItQualifies)
{
    // Every field here counts towards qualifying, including the two permissions that are
    // explicitly false. The label is then appended to the action meaning in brackets.
    const Json context = {{"contract", "located-occurrence-context-1"},
                          {"state", "SOURCE_CONTEXT_CANDIDATE"},
                          {"canonical_permission", false},
                          {"formal_task_permission", false},
                          {"label", "第3周"}};
    EXPECT_EQ(presentation({{"action_meaning_candidate", "提交报告"}, {"occurrence_context_candidate", context}}).title(),
              QStringLiteral("提交报告（来源上下文：第3周；关联待核对）"));
    // The saved headline already contains 第3周 and comes back without the suffix.
    EXPECT_EQ(presentation({{"student_presentation", {{"headline", "第3周报告"}}}, {"occurrence_context_candidate", context}})
                  .title(),
              QStringLiteral("第3周报告"));
    Json missingPermission = context;
    // A missing permission is not read as false: without this key the context no longer qualifies
    // and the title stays bare.
    missingPermission.erase("formal_task_permission");
    EXPECT_EQ(presentation({{"action_meaning_candidate", "提交报告"}, {"occurrence_context_candidate", missingPermission}})
                  .title(),
              QStringLiteral("提交报告"));
    // The placeholder is recognised despite the surrounding spaces and gives the fallback title
    // instead of being shown.
    EXPECT_EQ(presentation({{"action_meaning_candidate", " UNKNOWN "}}).title(), QStringLiteral("课程要求尚待核对"));
}

TEST(RequirementStateWording, ActionLineAndNotesFollowTheState)
{
    EXPECT_EQ(presentation(kPlain).actionLine(), QStringLiteral("需要：提交实验报告"));
    EXPECT_EQ(presentation(merged(kPlain, {{"applicability_current", false}})).actionLine(),
              QStringLiteral("可能需要：提交实验报告"));
    // One empty exception object is enough to replace the action text; its content is not needed.
    EXPECT_EQ(presentation(merged(kPlain, {{"context_exceptions", {Json::object()}}})).actionLine(),
              QStringLiteral("保存原文有例外：请核对完整说明"));
    EXPECT_EQ(presentation(merged(kPlain, {{"action_supported", false}})).actionLine(), QStringLiteral("提交实验报告"));

    // A confirmed APPLIES yields no note at all, whereas the empty item below is worded as
    // unconfirmed.
    EXPECT_EQ(presentation(kPlain).applicabilityNote(), std::nullopt);
    EXPECT_EQ(presentation({{"scope", "GROUP"}}).applicabilityNote(),
              QStringLiteral("说明涉及搭档或分组；你的具体适用情况还需确认。"));
    EXPECT_EQ(presentation(Json::object()).applicabilityNote(), QStringLiteral("是否适用于你：尚未确认。"));

    // The simulation label is put in front of the ordinary headline and does not replace it, so
    // the source gap stays visible.
    EXPECT_EQ(presentation({{"mock_inference", true}, {"source_gap", true}}).displayHeadline(),
              QStringLiteral("离线模拟解释（非真实模型结果） · 发现一项可能的课程要求 · 来源需重新确认"));
    // Each gap gives one note in input order; the entry without a URL gets the generic 来源链接 in its
    // place.
    EXPECT_EQ(presentation({{"linked_source_gaps", {Json::object(), {{"linked_url", "https://x.edu/a"}}}}}).linkedSourceGapNotes(),
              QStringList({QStringLiteral("链接正文尚未读取或不可用：来源链接。详细要求仍为 UNKNOWN。"),
                           QStringLiteral("链接正文尚未读取或不可用：https://x.edu/a。详细要求仍为 UNKNOWN。")}));
}

// 06:05 UTC plus eight hours is 14:05 on the same day. Seconds and fractions are dropped, and a
// bare date counts as unrecorded instead of being shown as midnight.
TEST(RequirementStateWording, CheckTimeIsWordedInTheDisplayZone)
{
    const auto wording = presentation(Json::object());
    EXPECT_EQ(wording.checkTimeText({{"observed_at", "2024-05-03T06:05:00Z"}}), QStringLiteral("上次核对：5月3日 14:05"));
    EXPECT_EQ(wording.checkTimeText({{"observed_at", "2024-05-03T06:05:00.250Z"}}), QStringLiteral("上次核对：5月3日 14:05"));
    EXPECT_EQ(wording.checkTimeText({{"observed_at", "2024-05-03"}}), QStringLiteral("核对时间未记录"));
    EXPECT_EQ(wording.checkTimeText({{"observed_at", "yesterday"}}), QStringLiteral("核对时间未记录"));
    EXPECT_EQ(wording.checkTimeText(Json::object()), QStringLiteral("核对时间未记录"));
}

TEST(RequirementStateWording, KnownFieldsAgreeAndScanNotices)
{
    // An empty field list agrees trivially. Two UNKNOWN values do not agree although the strings
    // are equal, and surrounding spaces are ignored.
    EXPECT_TRUE(knownFieldsAgree(Json::object(), Json::object(), {}));
    EXPECT_FALSE(knownFieldsAgree({{"a", "UNKNOWN"}}, {{"a", "UNKNOWN"}}, {QStringLiteral("a")}));
    EXPECT_TRUE(knownFieldsAgree({{"a", " x "}}, {{"a", "x"}}, {QStringLiteral("a")}));

    // Course c2 has two followups but gets one notice, under the name found in items; c1 has no
    // item there, so its id is shown. c3 is complete and c4 has no checkpoints, so neither is
    // reported. The notice for c1 comes first although c2 leads the input.
    const Json document = {
        {"followups",
         {{{"course_id", "c2"}, {"segment_checkpoints", {{{"state", "COMPLETE"}}, Json::object()}}},
          {{"course_id", "c2"}, {"segment_checkpoints", {{{"state", "PENDING"}}}}},
          {{"course_id", "c1"}, {"segment_checkpoints", {{{"state", "UNKNOWN"}}}}},
          {{"course_id", "c3"}, {"segment_checkpoints", {{{"state", "COMPLETE"}}}}},
          {{"course_id", "c4"}, {"segment_checkpoints", Json::array()}}}},
        {"items", {{{"course_id", "c2"}, {"course_name", "化学"}}}}};
    EXPECT_EQ(incompleteSourceScanNotices(document),
              QStringList({QStringLiteral("课程 c1：来源扫描尚未完成，部分保存内容仍待核对。"),
                           QStringLiteral("化学：来源扫描尚未完成，部分保存内容仍待核对。")}));
}

} // namespace
} // namespace fw
