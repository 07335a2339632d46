// The requirement section's frame: the summary card's lines, the empty
// state and gap notices by document, and the expanded states that survive a
// republished document.
#include "ui/requirements/requirement_section_view_model.h"
#include "ui/requirements/refresh_frame_registry.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace fw;

namespace {

const QString kNotOn = QStringLiteral("此功能尚未开启。");
const QString kNothingYet = QStringLiteral("暂时没有可展示的课程要求；部分来源可能还未检查。");

RequirementSectionValue sectionOf(const Json& document, bool studentFacing)
{
    RequirementSectionViewModel model;
    model.setDocument(document, studentFacing, QDateTime::currentDateTimeUtc());
    return model.section();
}

Json withItems(int count)
{
    Json items = Json::array();
    for (int index = 0; index < count; ++index)
        items.push_back(Json{{"id", "cand-" + std::to_string(index)}});
    return Json{{"items", items}};
}

TEST(RequirementSectionFrame, EmptyStateFollowsItemsAndTrimmedStatus)
{
    struct Case {
        const char* name;
        Json document;
        QString empty;
        bool button;
        QString title;
    };
    const Case cases[] = {
        {"empty document", Json::object(), kNothingYet, false, QStringLiteral("可能的课程要求 · 0 份说明")},
        {"OFF with spaces", Json{{"status", " OFF "}}, kNotOn, false, QStringLiteral("可能的课程要求 · 0 份说明")},
        {"lower-case off", Json{{"status", "off"}}, kNothingYet, false, QStringLiteral("可能的课程要求 · 0 份说明")},
        {"status not a text", Json{{"status", 1}}, kNothingYet, false, QStringLiteral("可能的课程要求 · 0 份说明")},
        {"an item that is no record", Json{{"items", Json::array({1})}}, kNothingYet, false,
         QStringLiteral("可能的课程要求 · 0 份说明")},
        {"items not a list", Json{{"items", Json::object()}}, kNothingYet, false,
         QStringLiteral("可能的课程要求 · 0 份说明")},
        {"three items, OFF", [] { Json d = withItems(3); d["status"] = "OFF"; return d; }(), QString(), true,
         QStringLiteral("可能的课程要求 · 3 份说明")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RequirementSectionValue texts = sectionOf(test.document, false);
        EXPECT_EQ(texts.emptyStateText, test.empty);
        EXPECT_EQ(texts.showsEntryButton, test.button);
        EXPECT_EQ(texts.entryTitle, test.title);
    }
}

TEST(RequirementSectionFrame, GapAndSimulationNoticesNeedTheRightTypes)
{
    const QString summaryGap = QStringLiteral("部分资料还未核对，请同时查看课程网站。");
    const QString gap = QStringLiteral("部分课程来源还未核实，请同时查看课程官网。");
    const QString simulation = QStringLiteral("离线模拟解释 · 仅验证来源到显示；不是实际模型提取结果。");
    struct Case {
        const char* name;
        Json document;
        bool gaps;
        bool simulated;
    };
    const Case cases[] = {
        {"empty gaps", Json{{"gaps", Json::array()}}, false, false},
        {"gaps of texts", Json{{"gaps", Json::array({"a", "b"})}}, false, false},
        {"one gap record", Json{{"gaps", Json::array({Json::object()})}}, true, false},
        {"simulation as text", Json{{"mock_inference", "true"}}, false, false},
        {"simulation as 1", Json{{"mock_inference", 1}}, false, false},
        {"simulation flag", Json{{"mock_inference", true}}, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const RequirementSectionValue texts = sectionOf(test.document, false);
        EXPECT_EQ(texts.summaryGapNotice, test.gaps ? summaryGap : QString());
        EXPECT_EQ(texts.gapNotice, test.gaps ? gap : QString());
        EXPECT_EQ(texts.simulationNotice, test.simulated ? simulation : QString());
    }
}

TEST(RequirementSectionFrame, StudentBuildTitlesTheEntryAndHidesTheRefreshState)
{
    const Json document = withItems(2);
    const RequirementSectionValue internal = sectionOf(document, false);
    EXPECT_EQ(internal.refreshStateLine, QStringLiteral("保存数据 · 尚未执行单公告刷新"));
    const RequirementSectionValue student = sectionOf(document, true);
    EXPECT_EQ(student.entryTitle, QStringLiteral("课程说明"));
    EXPECT_TRUE(student.refreshStateLine.isEmpty());
    EXPECT_TRUE(student.showsEntryButton);
}

TEST(RequirementSectionViewModel, FirstValuesCountOnlyWhenAnIdentityFirstAppears)
{
    RequirementSectionViewModel model;
    model.setDocument(withItems(1), false, QDateTime::currentDateTimeUtc());
    // A preview opened by the document starts open; a later first value of
    // the same identity changes nothing.
    EXPECT_TRUE(model.isExpanded(QStringLiteral("card-a"), true));
    EXPECT_TRUE(model.isExpanded(QStringLiteral("card-a"), false));
    EXPECT_FALSE(model.isExpanded(QStringLiteral("card-b"), false));

    QSignalSpy revisions(&model, &RequirementSectionViewModel::expandedChanged);
    model.toggleExpanded(QStringLiteral("card-b"));
    model.toggleExpanded(QStringLiteral("card-a"));
    EXPECT_EQ(revisions.count(), 2);
    model.setExpanded(QStringLiteral("card-b"), true);
    EXPECT_EQ(revisions.count(), 2) << "an unchanged state is no change";

    // Republished: another document keeps what the student opened or closed.
    model.setDocument(withItems(4), false, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(model.isExpanded(QStringLiteral("card-b"), false));
    EXPECT_FALSE(model.isExpanded(QStringLiteral("card-a"), true));
    EXPECT_EQ(model.section().entryTitle, QStringLiteral("可能的课程要求 · 4 份说明"));
}

TEST(RequirementSectionViewModel, BuildsOncePerPublishedDocument)
{
    RequirementSectionViewModel model;
    QSignalSpy built(&model, &RequirementSectionViewModel::sectionChanged);
    model.setDocument(withItems(2), false, QDateTime::currentDateTimeUtc());
    model.setDocument(withItems(2), false, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(built.count(), 1);
    model.setDocument(withItems(2), true, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(built.count(), 2);
    EXPECT_EQ(model.section().entryTitle, QStringLiteral("课程说明"));
}

TEST(RequirementRefreshFrameCheck, OnlyTheExactOptionSwitchesItOn)
{
    EXPECT_TRUE(asksForRefreshFrameCheck({QStringLiteral("Fernwhistle"), QStringLiteral("--ordinary-refresh-ui-check")}));
    EXPECT_FALSE(asksForRefreshFrameCheck({QStringLiteral("Fernwhistle")}));
    EXPECT_FALSE(asksForRefreshFrameCheck({QStringLiteral("--ordinary-refresh-ui-check=1")}));
    EXPECT_FALSE(asksForRefreshFrameCheck({QStringLiteral("--Ordinary-Refresh-UI-Check")}));
    EXPECT_FALSE(asksForRefreshFrameCheck({QStringLiteral(" --ordinary-refresh-ui-check")}));
}

TEST(RequirementRefreshFrameCheck, TheLastReportOfAnIdWins)
{
    RequirementRefreshFrames::clearForTesting();
    RequirementRefreshFrames::record(QStringLiteral("requirement-entry-open"), QRectF(1, 2, 3, 4));
    RequirementRefreshFrames::record(QStringLiteral("requirement-entry-open"), QRectF(5, 6, 7, 8));
    RequirementRefreshFrames::record(QStringLiteral("requirement-source-refresh"), QRectF(0, 0, 1, 1));
    const auto frames = RequirementRefreshFrames::frames();
    EXPECT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.value(QStringLiteral("requirement-entry-open")), QRectF(5, 6, 7, 8));
    RequirementRefreshFrames::clearForTesting();
}

} // namespace
