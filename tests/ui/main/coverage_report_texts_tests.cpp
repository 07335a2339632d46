// The technical coverage report's wording: the label tables (exact,
// case-sensitive, unknown states and roles as written), the lines of
// courses, sources and details, the evidence pages and their pager text,
// which evidence addresses may be links, and the three texts that follow
// the interface language.
#include "ui/main/coverage/coverage_report_texts.h"
#include "ui/main/link_rules.h"
#include "wording_fixture.h"

#include <gtest/gtest.h>

namespace fw::test {
namespace {

using namespace coverage_report;

TEST(CoverageReportTexts, LabelTables)
{
    const std::vector<std::pair<const char*, const char*>> levels = {
        {"COMPLETE", "完整（当前已知来源）"}, {"PARTIAL", "部分"}, {"UNKNOWN", "待核验"},
        {"complete", "待核验"}, {"", "待核验"}, {"FULL", "待核验"}};
    for (const auto& [value, label] : levels)
        EXPECT_EQ(coverageLevelLabel(QString::fromUtf8(value)), QString::fromUtf8(label)) << value;

    const std::vector<std::pair<const char*, const char*>> states = {
        {"covered", "已覆盖"}, {"covered_by_generic_reader", "已监控"}, {"covered_by_fallback", "已有替代来源"},
        {"not_connected", "待连接"}, {"unsupported", "尚未覆盖"}, {"not_published", "尚未发布或不可见"},
        {"authentication_required", "需要恢复连接"}, {"stale", "等待更新"}, {"unknown", "待核验"},
        {"not_applicable", "不适用"}, {"connected_but_partial", "部分信息待核验"},
        {"archived", "archived"}, {"Covered", "Covered"}, {"", ""}};
    for (const auto& [value, label] : states)
        EXPECT_EQ(sourceStateLabel(QString::fromUtf8(value)), QString::fromUtf8(label)) << value;

    EXPECT_EQ(sourceTypesLabel({"TASK_CRITICAL", "GRADE_SOURCE", "COMMUNICATION", "CONTENT_SOURCE", "ENRICHMENT", "UNKNOWN"}),
              QStringLiteral("任务与提交 · 成绩 · 讨论与交流 · 课程资料 · 辅助信息 · 用途待识别"));
    EXPECT_EQ(sourceTypesLabel({"EXAM_NOTICE", "GRADE_SOURCE", "grade_source"}), QStringLiteral("EXAM_NOTICE · 成绩 · grade_source"));
    EXPECT_EQ(sourceTypesLabel({}), QString());
}

TEST(CoverageReportTexts, CourseSourceAndDetailLines)
{
    CoverageDiagnosticSource source;
    source.name = QStringLiteral("Canvas");
    source.state = QStringLiteral("covered");
    source.evidenceCount = 40;
    EXPECT_EQ(sourceHeading(source), QStringLiteral("Canvas · 已覆盖"));
    EXPECT_EQ(detailDisclosureLabel(source), QStringLiteral("查看技术详情 · 40 条依据"));
    EXPECT_EQ(lastCheckedLine(source), QString()) << "never checked: no line";
    source.lastCheckedAt = QStringLiteral("2026-09-14T08:55:00Z");
    EXPECT_EQ(lastCheckedLine(source), QStringLiteral("最近核验：2026-09-14T08:55:00Z"));

    CoverageDiagnosticCourse course{QStringLiteral("101"), QStringLiteral("MATH 221"), QStringLiteral("COMPLETE"),
                                    QStringLiteral("weird"), {source}};
    EXPECT_EQ(courseLabel(course), QStringLiteral("MATH 221 · 任务覆盖：完整（当前已知来源）"));
    EXPECT_EQ(gradeCoverageLine(course), QStringLiteral("成绩覆盖：待核验"));
    CoverageDiagnosticSnapshot snapshot;
    snapshot.checkedAt = QStringLiteral("2026-09-14 昨天");
    snapshot.courses = {course, course};
    EXPECT_EQ(summaryLine(snapshot), QStringLiteral("2 门课程 · 最近核验：2026-09-14 昨天"));

    CoverageDiagnosticDetail detail;
    detail.fields = {{QStringLiteral("connection_state"), QStringLiteral("connected")}};
    EXPECT_EQ(fieldLines(detail), QStringList({QStringLiteral("connection_state：connected")}));
    EXPECT_EQ(fallbackLine(detail), QString());
    detail.fallback = QStringLiteral("Canvas 作业页面");
    EXPECT_EQ(fallbackLine(detail), QStringLiteral("Fallback：Canvas 作业页面"));
}

CoverageDiagnosticDetail detailWithEvidence(int items, qint64 total)
{
    CoverageDiagnosticDetail detail;
    detail.evidenceTotal = total;
    for (int i = 0; i < items; ++i) {
        detail.evidence.append({QStringLiteral("assignment_page"), QStringLiteral("quote %1").arg(i + 1),
                                QStringLiteral("Syllabus"), QStringLiteral("https://canvas.demo.edu/a/%1").arg(i), {}});
    }
    return detail;
}

TEST(CoverageReportTexts, EvidencePages)
{
    const QList<EvidencePage> pages = evidencePages(detailWithEvidence(12, 40));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].pagerText, QStringLiteral("依据 1–5 / 40"));
    EXPECT_EQ(pages[1].pagerText, QStringLiteral("依据 6–10 / 40"));
    EXPECT_EQ(pages[2].pagerText, QStringLiteral("依据 11–12 / 40"));
    EXPECT_FALSE(pages[0].previousEnabled);
    EXPECT_TRUE(pages[0].nextEnabled);
    EXPECT_TRUE(pages[1].previousEnabled);
    EXPECT_TRUE(pages[1].nextEnabled);
    EXPECT_TRUE(pages[2].previousEnabled);
    EXPECT_FALSE(pages[2].nextEnabled);
    ASSERT_EQ(pages[2].items.size(), 2);
    EXPECT_EQ(pages[2].items[0].quote, QStringLiteral("quote 11"));
    EXPECT_EQ(pages[2].items[0].heading, QStringLiteral("Syllabus · assignment_page"));
    EXPECT_TRUE(pages[2].items[0].linked);

    const QList<EvidencePage> exact = evidencePages(detailWithEvidence(10, 10));
    ASSERT_EQ(exact.size(), 2);
    EXPECT_FALSE(exact[1].nextEnabled);

    const QList<EvidencePage> none = evidencePages(detailWithEvidence(0, 7));
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].pagerText, QStringLiteral("依据 1–0 / 7"));
    EXPECT_FALSE(none[0].previousEnabled);
    EXPECT_FALSE(none[0].nextEnabled);
    EXPECT_TRUE(none[0].items.isEmpty());
}

TEST(CoverageReportTexts, OnlyPlainHttpsAddressesBecomeLinks)
{
    const std::vector<std::pair<const char*, bool>> addresses = {
        {"https://canvas.demo.edu/courses/101/assignments/syllabus", true},
        {"https://canvas.demo.edu/a?b=c#d", true},
        {"http://canvas.demo.edu/courses/101", false},
        {"HTTPS://canvas.demo.edu/courses/101", false},
        {"Https://canvas.demo.edu/courses/101", false},
        {"https://student@canvas.demo.edu/courses/101", false},
        {"https://student:secret@canvas.demo.edu/", false},
        {"https://:secret@canvas.demo.edu/", false},
        {"https://canvas.school.edu@evil.example/", false},
        {"https://@canvas.demo.edu/", false},
        {"https:///path-only", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"canvas.demo.edu/courses", false},
    };
    for (const auto& [address, linked] : addresses) {
        EXPECT_EQ(evidenceLinkURL(QString::fromUtf8(address)).has_value(), linked) << address;
        EXPECT_EQ(httpsLinkWithoutUserURL(QString::fromUtf8(address)).has_value(), linked) << address;
    }
}

TEST(CoverageReportTexts, OnlyTheLauncherTitleAndCloseFollowTheLanguage)
{
    {
        LanguageScope chinese(UILanguage::Chinese);
        EXPECT_EQ(launcherLabel(), QStringLiteral("诊断 · 来源覆盖报告（原始文本）"));
        EXPECT_EQ(sheetTitle(), QStringLiteral("来源覆盖报告 · 技术原始文本"));
        EXPECT_EQ(closeLabel(), QStringLiteral("关闭"));
    }
    LanguageScope english(UILanguage::English);
    EXPECT_EQ(launcherLabel(), QStringLiteral("Technical coverage report (original text)"));
    EXPECT_EQ(sheetTitle(), QStringLiteral("Coverage report · original technical text"));
    EXPECT_EQ(closeLabel(), QStringLiteral("Close"));
    EXPECT_EQ(sourceStateLabel(QStringLiteral("covered")), QStringLiteral("已覆盖"));
    EXPECT_EQ(coverageLevelLabel(QStringLiteral("PARTIAL")), QStringLiteral("部分"));
}

} // namespace
} // namespace fw::test
