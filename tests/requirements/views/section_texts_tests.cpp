// The section's fixed wordings: coverage summaries, the saved schedule's
// dates and windows, platform observations and saved review read times.

#include "requirements/views/coverage_texts.h"
#include "requirements/views/platform_observations.h"
#include "requirements/views/saved_review_texts.h"
#include "requirements/views/saved_schedule_texts.h"

#include "core/ui_language_preference.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace fw {
namespace {

std::vector<RequirementViewRow> coverageEntries(std::initializer_list<Json> states)
{
    std::vector<RequirementViewRow> rows;
    for (const Json& state : states)
        rows.push_back({QString(), state.is_null() ? Json::object() : Json{{"state", state}}});
    return rows;
}

TEST(CoverageTexts, SummarySortsCountsAsText)
{
    EXPECT_EQ(courseCoverageSummary(coverageEntries({"CHECKED", "CHECKED", "STALE", nullptr})),
              QStringLiteral("1 门尚未检查 · 1 门检查已过期 · 2 门已查（保存来源）"));
    std::vector<RequirementViewRow> many = coverageEntries({"PARTIAL", "PARTIAL"});
    for (int i = 0; i < 10; ++i)
        many.push_back({QString(), {{"state", "CHECKED"}}});
    EXPECT_EQ(courseCoverageSummary(many), QStringLiteral("10 门已查（保存来源） · 2 门部分覆盖"));
    EXPECT_EQ(courseCoverageSummary({}), QString());
    EXPECT_EQ(courseCoverageHeading(many), QStringLiteral("课程来源覆盖 · 12 门课程"));
}

TEST(CoverageTexts, LinkedBodiesGroupByCourseAndLink)
{
    const JsonList records = {{{"course_id", "c1"}, {"linked_url", "u1"}, {"link_label", "Syllabus"},
                               {"state", "READ_CURRENT_BODY"}, {"body_coverage", "CHECKED"}},
                              {{"course_id", "c1"}, {"linked_url", "u1"}, {"link_label", "Later label"}},
                              {{"course_id", "c2"}, {"linked_url", "u2"}, {"state", "READ_CURRENT_BODY"}, {"body_coverage", "CHECKED"}},
                              {{"course_id", "UNKNOWN"}, {"linked_url", "u2"}}};
    const auto groups = linkedCoverageGroups(records);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(stringValue(groups[0], "id"), QStringLiteral("linked-coverage-0"));
    EXPECT_EQ(stringValue(groups[0], "title"), QStringLiteral("Syllabus"));
    EXPECT_EQ(recordList(groups[0], "records").size(), 2u);
    EXPECT_EQ(stringValue(groups[1], "id"), QStringLiteral("linked-coverage-2"));
    EXPECT_EQ(stringValue(groups[1], "title"), QStringLiteral("来源链接"));
    EXPECT_EQ(linkedCoverageGroupHeading(groups[2]), QStringLiteral("来源链接 · 课程 UNKNOWN"));
    EXPECT_EQ(linkedCoverageSummary(records),
              QStringLiteral("相关来源链接：3 个 · 2 个正文仍未核实（UNKNOWN）。保存的已读记录不代表完整课程覆盖。"));
    EXPECT_EQ(linkedCoverageSummary({}),
              QStringLiteral("相关来源链接：0 个 · 0 个正文仍未核实（UNKNOWN）。保存的已读记录不代表完整课程覆盖。"));

    EXPECT_EQ(linkedRecordLines(Json::object()),
              QStringList({QStringLiteral("正文状态待核实 · UNKNOWN · 读取状态 UNKNOWN · 正文覆盖 UNKNOWN"),
                           QStringLiteral("来源：UNKNOWN"), QStringLiteral("引用页面：UNKNOWN"),
                           QStringLiteral("来源版本：UNKNOWN"), QStringLiteral("保存读取时间：UNKNOWN")}));
    EXPECT_EQ(linkedRecordLines({{"state", "UNREAD_LINKED_BODY"}, {"location_ids", {"a", "b"}}}).first(),
              QStringLiteral("正文未读取 · UNKNOWN · UNREAD_LINKED_BODY · 正文覆盖 UNKNOWN"));
    EXPECT_EQ(linkedRecordLines({{"location_ids", {"a", "b"}}}).last(), QStringLiteral("引用位置：a · b"));
}

TEST(SavedScheduleTexts, DatesAreWordedAsWrittenWithTheirGaps)
{
    const struct {
        Json entry;
        const char16_t* text;
    } cases[] = {
        {{{"year", 2025}, {"month", 3}, {"day", 4}, {"date_type", "LOCAL_DATE_RANGE"}, {"range_end_day", 7},
          {"start_time", "10:00"}, {"end_time", "12:00"}, {"timezone", "ET"}},
         u"2025年3月4日–7日 10:00–12:00 · ET"},
        {{{"month", 3}, {"day", 4}}, u"3月4日 · 时区未确认"},
        {{{"month", 3}, {"day", 4}, {"year", nullptr}}, u"3月4日 · 时区未确认 · 年份未确认"},
        {{{"month", 3}, {"day", 4}, {"timezone", " UNKNOWN "}}, u"3月4日 · 时区未确认"},
        {{{"month", 3}, {"day", 4}, {"range_end_day", 7}, {"date_type", "LOCAL_DATE"}}, u"3月4日 · 时区未确认"},
        {{{"month", "3"}, {"day", 4}}, u"日期关系未确认"},
        {{{"month", 3.5}, {"day", 4}}, u"日期关系未确认"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savedScheduleDateText(c.entry), QString::fromUtf16(c.text)) << c.entry.dump();
}

TEST(SavedScheduleTexts, CreditWindowsNeedBothBoundingRows)
{
    const JsonList entries = {{{"id", "full"}, {"label", "Essay"}, {"month", 3}, {"day", 4}, {"timezone", "ET"}},
                              {{"id", "late"}, {"month", 3}, {"day", 6}, {"timezone", "ET"}}};
    const Json window = {{"state", "SOURCE_CREDIT_WINDOW"}, {"start_after_projection", "full"}, {"end_projection", "late"},
                         {"penalty_policy_quotes", {"10% per day", "No work after 3 days"}}};
    EXPECT_EQ(savedScheduleCreditWindowText(window, entries),
              QStringLiteral("Essay · reduced-credit 窗口：full-credit 截止之后（3月4日 · ET），至 3月6日 · ET（边界包含关系未确认）。"
                             "个人完成情况未确认。\n迟交规则原文：10% per day\nNo work after 3 days"));
    Json inclusive = window;
    inclusive["end_inclusive"] = true;
    inclusive.erase("penalty_policy_quotes");
    EXPECT_TRUE(savedScheduleCreditWindowText(inclusive, entries).endsWith(QStringLiteral("（含该截止时刻）。个人完成情况未确认。")));
    Json missing = window;
    missing["end_projection"] = "none";
    EXPECT_EQ(savedScheduleCreditWindowText(missing, entries), QStringLiteral("保存来源的 reduced-credit 窗口顺序仍待确认。"));

    const auto section = savedScheduleSection({{"alternatives", {{{"state", "CONFLICTING_PERIODS"}}, Json::object()}},
                                               {"identity_links", {Json::object()}}, {"gaps", {Json::object()}}});
    EXPECT_FALSE(section.title.has_value());
    EXPECT_EQ(section.alternatives.size(), 2);
    EXPECT_EQ(section.identityLinks.first(),
              QStringLiteral("保存的日程行关联待确认。日程行与原生测验的身份关联仍需官方交叉引用；未传播完成状态。"));
    EXPECT_TRUE(section.gapsNote.has_value());

    const auto rows = savedScheduleEntryRows({{"context_quote", "Week 3"}, {"raw_quote", "Week 3"}, {"fresh", "true"},
                                              {"qualification", "CONFLICTED"}, {"source_url", "http://x.edu"}});
    EXPECT_FALSE(rows.contextQuote.has_value());
    EXPECT_EQ(rows.readLine, QStringLiteral("保存读取：未知 · 当前新鲜度未确认"));
    EXPECT_EQ(rows.qualification, QStringLiteral("来源时段存在冲突 · 未选择其一"));
    EXPECT_FALSE(rows.link.has_value());
}

TEST(PlatformObservationTexts, CardsSayWhereTheObservationCameFrom)
{
    const auto failed = platformObservationCard({QStringLiteral("o"), {{"producer", "NATIVE_EXTERNAL_READER"}}});
    EXPECT_EQ(failed.courseTitle, QStringLiteral("课程来源暂不可用"));
    EXPECT_EQ(failed.observedLine, QStringLiteral("观察时间：未成功读取"));
    EXPECT_TRUE(failed.readFailure.has_value());
    EXPECT_FALSE(failed.unlistedNote.has_value());
    EXPECT_FALSE(failed.link.has_value());

    const Json record = {
        {"producer", "NATIVE_EXTERNAL_READER"},
        {"observation",
         {{"source_url", "https://lms.example.edu/c?x=1"},
          {"rows",
           {{{"date_evidence",
              {{{"field", "due_at"}, {"timezone", "America/New_York"}, {"values", {"Sep 5 11:59pm"}}},
               {{"field", "close_at"}, {"values", {"Sep 9"}}},
               {{"values", {"Sep 1"}}},
               {{"field", "open_at"}, {"values", {"Sep 2", 3}}}}}}}}}}};
    const auto card = platformObservationCard({QStringLiteral("o"), record});
    ASSERT_EQ(card.entries.size(), 1u);
    const auto& entry = card.entries.front();
    EXPECT_EQ(entry.title, QStringLiteral("平台条目"));
    EXPECT_EQ(entry.availabilityLine, QStringLiteral("保存的页面显示：状态未知"));
    EXPECT_EQ(entry.dateLines, QStringList({QStringLiteral("截止原文：Sep 5 11:59pm（America/New_York）"),
                                            QStringLiteral("关闭原文：Sep 9（时区未知）"),
                                            QStringLiteral("日期原文：Sep 1（时区未知）")}));
    EXPECT_EQ(entry.provenanceLine, QStringLiteral("保存的原生来源观察 · 需重新核对"));
    EXPECT_TRUE(card.unlistedNote.has_value());
    EXPECT_FALSE(card.link.has_value());

    Json fresh = record;
    fresh["read_fresh"] = true;
    EXPECT_EQ(platformObservationCard({QString(), fresh}).entries.front().availabilityLine,
              QStringLiteral("页面显示：状态未知"));
    EXPECT_EQ(observationProvenanceLine({{"producer", "FIXTURE"}}), QStringLiteral("离线样例 · 不是当前课程观察"));
}

TEST(SavedReviewTexts, ReadTimesAreWordedForStudentsInBothLanguages)
{
    UILanguagePreference chinese(nullptr);
    UILanguagePreference english(nullptr);
    english.select(UILanguage::English);
    const Json freshRow = {{"observed_at", "2025-09-12T06:05:00Z"}, {"fresh", true}};
    const QString freshLine = savedReviewReadLine(freshRow);
    EXPECT_EQ(freshLine, QStringLiteral("来源读取：2025-09-12T06:05:00Z"));
    // Read times are shown in the machine's zone, whatever the card's zone.
    const QDateTime local =
        QDateTime(QDate(2025, 9, 12), QTime(6, 5), QTimeZone::utc()).toTimeZone(QTimeZone::systemTimeZone());
    const QString chineseStamp = QLocale(QLocale::Chinese, QLocale::China).toString(local, QStringLiteral("M月d日 HH:mm"));
    const QString englishStamp =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("MMM d, h:mm AP"));
    const struct {
        QString line;
        bool student;
        const UILanguagePreference* language;
        QString expected;
    } cases[] = {
        {freshLine, false, &chinese, freshLine},
        {freshLine, true, &chinese, QStringLiteral("上次读取 ") + chineseStamp},
        {freshLine, true, &english, QStringLiteral("Last read ") + englishStamp},
        {savedReviewReadLine({{"observed_at", "2025-09-12T06:05:00Z"}}), true, &chinese,
         QStringLiteral("来源读取：2025-09-12T06:05:00Z · 当前新鲜度未确认")},
        {savedReviewReadLine(Json::object()), true, &chinese, QStringLiteral("读取时间尚待确认")},
        {savedReviewReadLine(Json::object()), true, &english, QStringLiteral("Read time unverified")},
        {savedReviewReadLine(Json::object()), false, &english, QStringLiteral("来源读取：未知 · 当前新鲜度未确认")},
        {savedReviewReadLine({{"clock_basis", "SNAPSHOT_CAPTURE"}, {"observed_at", "2025-09-12T06:05:00Z"}}), true,
         &chinese, QStringLiteral("读取时间尚待确认")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readTimeText(c.line, c.student, *c.language), c.expected) << c.line.toStdString();
}

TEST(SavedReviewTexts, CardLinesAndDateRows)
{
    UILanguagePreference chinese(nullptr);
    const QTimeZone zone(QByteArray("America/New_York"));
    const Json row = {{"submission_state", "SUBMITTED"}, {"source_type", "personal_platform_record"},
                      {"title", "Quiz 1"}, {"location", {{"heading", "Week 1"}}},
                      {"source_date_rows", {{{"raw", "Sep 5"}}, Json::object()}},
                      {"due_at", "2025-09-13T03:59:00Z"}, {"lock_at", "2025-09-13 03:59"},
                      {"source_url", "http://lms.example.edu/q"}};
    const auto card = savedReviewCard(row, zone, false, false, chinese);
    EXPECT_EQ(card.title, QStringLiteral("Quiz 1"));
    EXPECT_FALSE(card.chapterHeading.has_value());
    EXPECT_EQ(card.statusLine, QStringLiteral("平台保存记录：已提交"));
    EXPECT_EQ(card.statusTone, SavedReviewStatusTone::Submitted);
    EXPECT_EQ(card.excerpt, QStringLiteral("原文暂不可用"));
    EXPECT_EQ(card.sourceDateRows,
              QStringList({QStringLiteral("日期：Sep 5 · 年份/时区按原文核对；未生成待办截止"),
                           QStringLiteral("日期：日期待核对 · 年份/时区按原文核对；未生成待办截止")}));
    EXPECT_EQ(card.nativeDateRows, QStringList{QStringLiteral("平台记录截止：2025-09-12 23:59（America/New_York）")});
    EXPECT_FALSE(card.link.has_value());
    EXPECT_FALSE(card.versionLine.has_value());

    const auto chapter = savedReviewCard(row, zone, true, false, chinese);
    EXPECT_FALSE(chapter.title.has_value());
    EXPECT_EQ(chapter.chapterHeading, QStringLiteral("来源章节：Week 1"));
    EXPECT_EQ(chapter.versionLine, QStringLiteral("来源版本：UNKNOWN"));
    EXPECT_EQ(chapter.readStatusLine, QStringLiteral("来源读取状态：UNKNOWN"));
    EXPECT_FALSE(savedReviewCard(row, zone, true, true, chinese).versionLine.has_value());
}

TEST(SavedReviewTexts, AutomaticReviewsGroupBySourceAndChapter)
{
    const auto review = [](const char* id, const char* heading) {
        return Json{{"id", id}, {"kind", "AUTOMATIC_OFFICIAL_SOURCE"}, {"formal_task_permission", false},
                    {"personal_state", "UNKNOWN"}, {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                    {"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                    {"location_id", "l1"}, {"excerpt", "text"}, {"location", {{"heading", heading}, {"page", 3}}}};
    };
    const auto chaptersOf = [](const JsonList& rows) {
        const auto groups = automaticSourceReviewGroups(rows);
        QStringList headings;
        for (const Json& group : groups)
            for (const Json& chapter : recordList(group, "chapters"))
                headings << stringValue(chapter, "heading") + QLatin1Char('/')
                                + QString::number(recordList(chapter, "rows").size());
        return QString::number(groups.size()) + QLatin1Char(':') + headings.join(QLatin1Char(','));
    };
    EXPECT_EQ(chaptersOf({review("1", "A"), review("2", "A"), review("3", "B")}), QStringLiteral("1:A/2,B/1"));
    EXPECT_EQ(chaptersOf({review("1", "A"), review("2", "B"), review("3", "A")}), QStringLiteral("1:A/1,B/1,A/1"));
    Json personal = review("4", "A");
    personal["personal_state"] = "DONE";
    Json unknownExcerpt = review("5", "A");
    unknownExcerpt["excerpt"] = "UNKNOWN";
    Json noPermission = review("6", "A");
    noPermission.erase("formal_task_permission");
    EXPECT_EQ(chaptersOf({personal, unknownExcerpt, noPermission}), QStringLiteral("0:"));
    const auto groups = automaticSourceReviewGroups({review("1", "A")});
    EXPECT_EQ(textList(recordList(groups[0], "chapters")[0], "location_key"),
              QStringList({QStringLiteral("A"), QStringLiteral("3"), QString()}));
}

// A page is written as the platform describes the number: 3, 3.0 and "3"
// name one page and keep one chapter; a fraction is another page.
TEST(SavedReviewTexts, AWholePageNumberIsOnePageHoweverItIsWritten)
{
    const auto review = [](const char* id, const Json& page) {
        return Json{{"id", id}, {"kind", "AUTOMATIC_OFFICIAL_SOURCE"}, {"formal_task_permission", false},
                    {"personal_state", "UNKNOWN"}, {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                    {"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                    {"location_id", "l1"}, {"excerpt", "text"}, {"location", {{"heading", "A"}, {"page", page}}}};
    };
    const auto pagesOf = [](const JsonList& rows) {
        QStringList pages;
        for (const Json& group : automaticSourceReviewGroups(rows))
            for (const Json& chapter : recordList(group, "chapters"))
                pages << textList(chapter, "location_key").value(1) + QLatin1Char('/')
                             + QString::number(recordList(chapter, "rows").size());
        return pages.join(QLatin1Char(','));
    };
    const struct {
        const char* what;
        JsonList rows;
        const char* pages;
    } cases[] = {
        {"3 then 3.0", {review("1", 3), review("2", 3.0)}, "3/2"},
        {"3.0 then \"3\"", {review("1", 3.0), review("2", "3")}, "3/2"},
        {"-2.0", {review("1", -2.0)}, "-2/1"},
        {"3 then 3.5", {review("1", 3), review("2", 3.5)}, "3/1,3.5/1"},
        {"no page", {review("1", nullptr)}, "/1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pagesOf(c.rows).toStdString(), c.pages) << c.what;
}

} // namespace
} // namespace fw
