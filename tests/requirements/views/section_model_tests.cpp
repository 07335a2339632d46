// The whole section built from one document: which parts appear, and a
// hostile document (wrong types everywhere, markup and unsafe addresses,
// huge quotes) that must give fallback texts, plain text and no link.

#include "requirements/views/requirement_section_model.h"

#include "core/ui_language_preference.h"
#include "requirements/views/student_facing.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

const QDateTime kNow = QDateTime(QDate(2024, 5, 10), QTime(4, 0), QTimeZone::utc());

RequirementSectionModel build(const Json& document, bool student = false)
{
    UILanguagePreference chinese(nullptr);
    return buildRequirementSectionModel(document, student, chinese, kNow);
}

TEST(RequirementSectionModel, EmptyDocumentShowsTheFrameAndTheEmptyState)
{
    const auto model = build(Json::object());
    EXPECT_EQ(model.summary.entryTitle, QStringLiteral("可能的课程要求 · 0 份说明"));
    EXPECT_FALSE(model.summary.hasItems);
    EXPECT_TRUE(model.summary.refreshStateLine.has_value());
    EXPECT_EQ(model.emptyState, QStringLiteral("暂时没有可展示的课程要求；部分来源可能还未检查。"));
    EXPECT_FALSE(model.schedule.has_value());
    EXPECT_FALSE(model.observationsHeading.has_value());
    EXPECT_TRUE(model.groupCards.empty());

    const auto student = build({{"status", " OFF "}, {"gaps", {"text"}}, {"mock_inference", "true"}}, true);
    EXPECT_EQ(student.summary.entryTitle, QStringLiteral("课程说明"));
    EXPECT_FALSE(student.summary.refreshStateLine.has_value());
    EXPECT_EQ(student.emptyState, QStringLiteral("此功能尚未开启。"));
    EXPECT_FALSE(student.gapNotice.has_value());
    EXPECT_FALSE(student.summary.mockInferenceNotice.has_value());
    EXPECT_EQ(build({{"status", "off"}}).emptyState, QStringLiteral("暂时没有可展示的课程要求；部分来源可能还未检查。"));
    EXPECT_TRUE(build({{"source_schedule_projection", Json::object()}}).schedule.has_value());
    EXPECT_FALSE(build({{"source_schedule_projection", Json::array()}}).schedule.has_value());
}

TEST(RequirementSectionModel, StudentBuildFlagCanBePinned)
{
    setStudentFacingBuildForTesting(true);
    EXPECT_EQ(buildRequirementSectionModel(Json::object()).summary.entryTitle, QStringLiteral("课程说明"));
    setStudentFacingBuildForTesting(false);
    EXPECT_EQ(buildRequirementSectionModel(Json::object()).summary.entryTitle,
              QStringLiteral("可能的课程要求 · 0 份说明"));
    setStudentFacingBuildForTesting(std::nullopt);
}

TEST(RequirementSectionModel, RelationDisplayOrGroupCards)
{
    const Json display = {{"contract", " validated-saved-requirement-relation-display-1 "}, {"formal_task_permission", false}};
    const JsonList items = {{{"id", "a"}, {"course_id", "c1"}}, {{"course_id", "c1"}}};
    EXPECT_TRUE(build({{"items", items}, {"validated_relation_display", display}}).relationDisplay.has_value());
    EXPECT_TRUE(build({{"validated_relation_display", display}}).relationDisplay.has_value());
    const auto groups = build({{"items", items}, {"validated_action_occurrence_display", "text"},
                               {"validated_relation_display", display}});
    EXPECT_FALSE(groups.relationDisplay.has_value());
    ASSERT_EQ(groups.groupCards.size(), 2u);
    EXPECT_EQ(groups.groupCards[0].card.identity, QStringLiteral("candidate-a"));
    EXPECT_EQ(groups.groupCards[1].card.identity, QStringLiteral("candidate-unkeyed-1"));
    for (const Json& permission : {Json(), Json(true), Json("false")}) {
        Json changed = display;
        if (permission.is_null())
            changed.erase("formal_task_permission");
        else
            changed["formal_task_permission"] = permission;
        EXPECT_FALSE(build({{"items", items}, {"validated_relation_display", changed}}).relationDisplay.has_value());
    }

    Json fixture = {{"items", {items[0]}}, {"fixture_only", true}, {"preview_expanded", true}};
    EXPECT_TRUE(build(fixture).groupCards[0].card.initiallyExpanded);
    fixture["fixture_only"] = false;
    EXPECT_FALSE(build(fixture).groupCards[0].card.initiallyExpanded);
}

TEST(RequirementSectionModel, SavedReviewsShownInsideCourseSourcesAreNotListedAgain)
{
    const Json automatic = {{"id", "r1"}, {"kind", "AUTOMATIC_OFFICIAL_SOURCE"}, {"formal_task_permission", false},
                            {"personal_state", "UNKNOWN"}, {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"},
                            {"course_id", "c1"}, {"source_id", "s1"}, {"source_version", "v1"}, {"evidence_id", "e1"},
                            {"location_id", "l1"}, {"excerpt", "text"}};
    const auto onlyGrouped = build({{"saved_source_reviews", {automatic}}});
    EXPECT_EQ(onlyGrouped.courseSourceGroups.size(), 1u);
    EXPECT_FALSE(onlyGrouped.savedReviewsHeading.has_value());
    EXPECT_TRUE(onlyGrouped.savedReviewCards.empty());
    const auto listed = build({{"saved_source_reviews", {automatic, {{"title", "Quiz"}}}}});
    ASSERT_EQ(listed.savedReviewCards.size(), 1u);
    EXPECT_EQ(listed.savedReviewCards[0].id, QString());
    EXPECT_EQ(listed.savedReviewsHeading, QStringLiteral("官方来源与平台记录"));
}

// Every key of the wrong type, markup and unsafe addresses, huge quotes.
Json hostileDocument()
{
    const std::string huge(10000, 'x');
    const std::string markup = "<img src=x onerror=alert(1)><a href=\"javascript:alert(1)\">" + huge + "</a>";
    Json item = {{"id", 7}, {"course_id", Json::array()}, {"course_name", markup}, {"source_gap", "true"},
                 {"source_stale", 1}, {"applicability", "APPLIES"}, {"applicability_current", "no"},
                 {"field_verification", {{"date", "2024-01-01"}}}, {"conflicts", {1, 2}},
                 {"student_presentation", {{"headline", markup}, {"provenance", "none"}}},
                 {"evidence", {{{"field", "location"}, {"relation_type", "DIRECT"}, {"excerpt", markup},
                                {"source_url", "javascript:alert(1)"}}, "not a record"}},
                 {"personal_record_context", {{{"state", 3}}}}, {"linked_source_gaps", {{{"link_label", markup}}}},
                 {"context_exceptions", "many"}, {"source_period_candidates", {{{"raw_quote", markup}, {"fresh", true}}}},
                 {"mock_inference", "yes"}, {"display_equivalent_candidates", "true"}};
    return {{"items", {item, item}},
            {"display_timezone", {{"id", "Asia/Shanghai"}}},
            {"display_reference_time", 12},
            {"status", Json::array()},
            {"gaps", "all"},
            {"course_coverage", {{{"course_code", markup}, {"state", 1}, {"surfaces", "x"}, {"source_url", "http://x.edu"}}}},
            {"linked_source_coverage", {{{"linked_url", "javascript:alert(1)"}, {"course_id", 1}, {"location_ids", "a"}}}},
            {"source_schedule_projection", {{"entries", {{{"month", "3"}, {"raw_quote", markup}, {"source_url", markup}}}},
                                            {"credit_windows", {{{"state", 1}}}}}},
            {"saved_source_reviews", {{{"title", markup}, {"excerpt", huge}, {"source_url", "https://x.edu/a?b=1"},
                                       {"source_date_rows", {{{"raw", markup}}}}, {"due_at", 5}}}},
            {"source_observations", {{{"observation", {{"course_title", markup}, {"rows", {{{"title", markup}}}},
                                                       {"source_url", "https://user@x.edu/"}}}}}},
            {"validated_action_occurrence_display", {{"contract", 1}}},
            {"validated_source_associations", {{"contract", "validated-provisional-source-association-1"},
                                               {"grouping_permission", "false"}}},
            {"validated_shared_rule_review", "x"},
            {"followups", {{{"segment_checkpoints", "x"}}}}};
}

TEST(RequirementSectionModel, HostileDocumentGivesFallbacksPlainTextAndNoLinks)
{
    const auto model = build(hostileDocument());
    const QString huge(10000, QLatin1Char('x'));
    EXPECT_EQ(model.summary.entryTitle, QStringLiteral("可能的课程要求 · 2 份说明"));
    EXPECT_FALSE(model.gapNotice.has_value());
    EXPECT_FALSE(model.relationDisplay.has_value());
    EXPECT_FALSE(model.association.has_value());
    ASSERT_FALSE(model.groupCards.empty());
    const auto& card = model.groupCards.front().members.front();
    // Markup stays the text it is: nothing strips or renders it.
    EXPECT_TRUE(card.courseLine.startsWith(QStringLiteral("<img src=x")));
    EXPECT_EQ(card.stateLine, QStringLiteral("发现一项可能的课程要求"));
    EXPECT_FALSE(card.equivalentCandidatesNote.has_value());
    EXPECT_EQ(card.disclosureIdentifier, QStringLiteral("requirement-evidence-unkeyed"));
    EXPECT_EQ(card.personalRecordNotes.size(), 1);
    EXPECT_TRUE(card.fieldRows.empty());
    EXPECT_TRUE(card.datedSourceRows.isEmpty());
    for (const auto& note : card.officialSourceNotes)
        EXPECT_FALSE(note.link.has_value());
    EXPECT_TRUE(model.courseCoverage.has_value());
    EXPECT_FALSE(model.courseCoverage->cards.front().link.has_value());
    EXPECT_EQ(model.courseCoverage->cards.front().stateLabel, QStringLiteral("尚未检查"));
    ASSERT_TRUE(model.schedule.has_value());
    EXPECT_EQ(model.schedule->entries.front().date, QStringLiteral("日期关系未确认"));
    EXPECT_FALSE(model.schedule->entries.front().link.has_value());
    EXPECT_EQ(model.schedule->creditWindows, QStringList{QStringLiteral("保存来源的 reduced-credit 窗口顺序仍待确认。")});
    ASSERT_EQ(model.savedReviewCards.size(), 1u);
    EXPECT_EQ(model.savedReviewCards[0].card.excerpt, huge);
    EXPECT_FALSE(model.savedReviewCards[0].card.link.has_value());
    EXPECT_TRUE(model.savedReviewCards[0].card.nativeDateRows.isEmpty());
    ASSERT_EQ(model.observationCards.size(), 1u);
    EXPECT_FALSE(model.observationCards[0].link.has_value());
    EXPECT_EQ(model.observationCards[0].entries.front().availabilityLine, QStringLiteral("保存的页面显示：状态未知"));
    ASSERT_TRUE(model.linkedCoverage.has_value());
    EXPECT_EQ(linkedCoverageGroupAddress(model.linkedCoverage->groups.front()), QStringLiteral("javascript:alert(1)"));
}

} // namespace
} // namespace fw
