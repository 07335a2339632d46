// The read model's rules and which source addresses become links: known
// texts, the document's zone and reference time, identified rows, and the
// one test that turns a source_url into a link.

#include "requirements/views/read_model.h"
#include "requirements/views/source_links.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(RequirementReadModel, KnownTextTrimsEveryWhiteSpaceAndReadsUnknownAsAbsent)
{
    const Json document = {{"a", "\u3000 UNKNOWN\n"}, {"b", "unknown"}, {"c", " 42 "}, {"d", 42},
                           {"e", "\u00a0\u2028text\u3000"}, {"f", "\u3000\u00a0"}};
    EXPECT_EQ(knownText(document, "a"), std::nullopt);
    EXPECT_EQ(knownText(document, "b"), QStringLiteral("unknown"));
    EXPECT_EQ(knownText(document, "c"), QStringLiteral("42"));
    EXPECT_EQ(knownText(document, "d"), std::nullopt);
    EXPECT_EQ(knownText(document, "e"), QStringLiteral("text"));
    EXPECT_EQ(knownText(document, "f"), std::nullopt);
}

TEST(RequirementReadModel, ZoneAndReferenceTimeFallBackWhenUnreadable)
{
    EXPECT_EQ(displayTimeZone({{"display_timezone", "Asia/Shanghai"}}).id(), QByteArray("Asia/Shanghai"));
    EXPECT_EQ(displayTimeZone({{"display_timezone", "Mars/Olympus"}}), QTimeZone::systemTimeZone());
    EXPECT_EQ(displayTimeZone({{"display_timezone", 8}}), QTimeZone::systemTimeZone());

    const QDateTime now = QDateTime::fromSecsSinceEpoch(1000, QTimeZone::utc());
    const struct {
        const char* text;
        bool used;
    } cases[] = {{"2024-05-01T10:00:00Z", true},
                 {"2024-05-01T18:00:00+08:00", true},
                 {"2024-05-01T10:00:00.250Z", false},
                 {"2024-05-01", false},
                 {"soon", false}};
    for (const auto& c : cases) {
        const QDateTime date = displayReferenceDate({{"display_reference_time", c.text}}, now);
        if (c.used)
            EXPECT_EQ(date, QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())) << c.text;
        else
            EXPECT_EQ(date, now) << c.text;
    }
}

TEST(RequirementReadModel, RowsWithoutIdsAreNamedByPosition)
{
    const Json document = {
        {"course_coverage", {{{"state", "CHECKED"}}, {{"course_id", "c1"}}, {{"course_id", "UNKNOWN"}}, Json::object()}},
        {"source_observations", {Json::object(), {{"connection_id", " conn "}}}}};
    const auto coverage = courseCoverageRows(document);
    ASSERT_EQ(coverage.size(), 4u);
    EXPECT_EQ(coverage[0].id, QStringLiteral("unkeyed-course-0"));
    EXPECT_EQ(coverage[1].id, QStringLiteral("c1"));
    EXPECT_EQ(coverage[2].id, QStringLiteral("unkeyed-course-2"));
    EXPECT_EQ(coverage[3].id, QStringLiteral("unkeyed-course-3"));
    const auto observations = sourceObservationRows(document);
    ASSERT_EQ(observations.size(), 2u);
    EXPECT_EQ(observations[0].id, QStringLiteral("observation-0"));
    EXPECT_EQ(observations[1].id, QStringLiteral("conn"));

    // One element that is not an object empties the whole list.
    EXPECT_TRUE(courseCoverageRows({{"course_coverage", {{{"course_id", "c1"}}, "c2"}}}).empty());
}

TEST(OfficialSourceLinks, OnlyPlainSecureAddressesBecomeLinks)
{
    const struct {
        Json value;
        const char* link; // nullptr: refused
    } cases[] = {
        {"https://canvas.example.edu:8443/courses/1/syllabus", "https://canvas.example.edu:8443/courses/1/syllabus"},
        {"  https://example.edu/page\n", "https://example.edu/page"},
        {"https://example.edu", "https://example.edu"},
        {"http://example.edu/page", nullptr},
        {"HTTPS://example.edu/page", nullptr},
        {"https:/path/only", nullptr},
        {"https:path", nullptr},
        {"https://user@example.edu/", nullptr},
        {"https://user:secret@example.edu/", nullptr},
        {"https://@example.edu/", nullptr},
        {"https://example.edu/page?session=1", nullptr},
        {"https://example.edu/page#top", nullptr},
        {"/courses/1", nullptr},
        {"javascript:alert(1)", nullptr},
        {"UNKNOWN", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {42, nullptr},
        {Json::array({"https://example.edu"}), nullptr},
    };
    for (const auto& c : cases) {
        const auto link = officialSourceURL({{"source_url", c.value}});
        if (c.link) {
            ASSERT_TRUE(link.has_value()) << c.value.dump();
            EXPECT_EQ(link->toString(), QString::fromUtf8(c.link)) << c.value.dump();
        } else {
            EXPECT_FALSE(link.has_value()) << c.value.dump();
        }
    }
    EXPECT_FALSE(officialSourceURL(Json::object()).has_value());
}

TEST(DateRoleLabels, BindingAndQualificationsComeBeforeTheRole)
{
    const struct {
        Json row;
        const char16_t* label;
    } cases[] = {
        {{{"time_binding", "BEFORE_EVENT"}, {"qualification", "EXCLUDED_SOURCE_OCCURRENCE"}}, u"应在关联事件前完成 · 事件日期"},
        {{{"time_binding", "CONTEXT_ONLY"}, {"role", "SOURCE_OPEN_DATE"}}, u"来源开放"},
        {{{"time_binding", "CONTEXT_ONLY"}, {"role", "FINAL_DEADLINE"}}, u"关联日期 · 行动截止未核实"},
        {{{"time_binding", "CONTEXT_ONLY"}, {"role", "REDUCED_CREDIT_CUTOFF"}}, u"关联日期 · 行动截止未核实"},
        {{{"role", "FINAL_DEADLINE"}, {"role_qualification", "FINALITY_UNVERIFIED"}}, u"来源截止 · 最终性未确认"},
        {{{"role", "FINAL_DEADLINE"}, {"qualification", "EXCLUDED_SOURCE_OCCURRENCE"}}, u"来源排除时段"},
        {{{"role", "EARLY_DEADLINE"}}, u"early截止"},
        {{{"role", " FULL_CREDIT_CUTOFF "}}, u"full-credit截止"},
        {{{"role", "UNKNOWN"}}, u"日程"},
        {{{"role", "LECTURE"}}, u"日程"},
        {Json::object(), u"日程"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateRoleLabel(c.row), QString::fromUtf16(c.label)) << c.row.dump();
}

TEST(DateRoleLabels, SourceDateFieldLabelsNeedTheirDateType)
{
    const QString date = QStringLiteral("date");
    EXPECT_EQ(sourceDateFieldLabel(date, QStringLiteral("DEADLINE")), QStringLiteral("来源截止原文"));
    EXPECT_EQ(sourceDateFieldLabel(date, QStringLiteral("RECOMMENDED_DATE")), QStringLiteral("建议日期原文"));
    EXPECT_EQ(sourceDateFieldLabel(QStringLiteral("recommended_date"), std::nullopt), QStringLiteral("建议日期原文"));
    EXPECT_EQ(sourceDateFieldLabel(date, QStringLiteral("EVENT")), std::nullopt);
    EXPECT_EQ(sourceDateFieldLabel(date, std::nullopt), std::nullopt);
    EXPECT_EQ(sourceDateFieldLabel(std::nullopt, QStringLiteral("DEADLINE")), std::nullopt);
}

} // namespace
} // namespace fw
