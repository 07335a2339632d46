// The requirement section's frame: the summary card's lines, the empty
// state and gap notices by document, and the expanded states that survive a
// republished document.
#include "ui/requirements/requirement_section_view_model.h"
#include "ui/requirements/refresh_frame_registry.h"
#include "ui/requirements/requirement_section_dump.h"

#include <QSet>
#include <QSignalSpy>
#include <functional>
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

// Built once per published document and build, and again when the day a
// document without a reference time is worded against moves on.
TEST(RequirementSectionViewModel, BuildsOncePerPublishedDocumentAndDay)
{
    RequirementSectionViewModel model;
    QSignalSpy built(&model, &RequirementSectionViewModel::sectionChanged);
    // The document names no zone, so its day is the machine's.
    const QDateTime evening(QDate(2026, 3, 2), QTime(23, 50));
    model.setDocument(withItems(2), false, evening);
    model.setDocument(withItems(2), false, evening.addSecs(9 * 60));
    EXPECT_EQ(built.count(), 1);
    model.setDocument(withItems(2), true, evening.addSecs(9 * 60));
    EXPECT_EQ(built.count(), 2);
    EXPECT_EQ(model.section().entryTitle, QStringLiteral("课程说明"));
    model.setDocument(withItems(2), true, evening.addSecs(20 * 60));
    EXPECT_EQ(built.count(), 3) << "the next day";

    // A document with its own reference time keeps its day whatever the
    // moment.
    Json referenced = withItems(2);
    referenced["display_reference_time"] = "2026-03-02T12:00:00Z";
    model.setDocument(referenced, true, evening);
    model.setDocument(referenced, true, evening.addDays(3));
    EXPECT_EQ(built.count(), 4);
}

TEST(RequirementSectionViewModel, LongListsShowTheirRowsAPageAtATime)
{
    RequirementSectionViewModel model;
    model.setDocument(withItems(45), false, QDateTime::currentDateTimeUtc());
    const auto cards = [&] { return model.section().parts.cards; };
    ASSERT_EQ(cards().size(), RequirementSectionViewModel::kRowsAtATime);
    EXPECT_EQ(cards().front().identity, QStringLiteral("candidate-cand-0")) << "the first rows in order";
    EXPECT_EQ(model.section().parts.cardsMore.key, QStringLiteral("cards"));
    EXPECT_EQ(model.section().parts.cardsMore.text, QStringLiteral("查看更多（25）"));

    QSignalSpy rebuilt(&model, &RequirementSectionViewModel::sectionChanged);
    model.showMore(QStringLiteral("saved-reviews"));
    model.showMore(QStringLiteral("no-such-list"));
    EXPECT_EQ(rebuilt.count(), 0) << "a list with every row shown, or none, changes nothing";
    model.showMore(QStringLiteral("cards"));
    EXPECT_EQ(cards().size(), 40);
    EXPECT_EQ(model.section().parts.cardsMore.text, QStringLiteral("查看更多（5）"));
    model.showMore(QStringLiteral("cards"));
    EXPECT_EQ(cards().size(), 45);
    EXPECT_EQ(cards().back().identity, QStringLiteral("candidate-cand-44"));
    EXPECT_TRUE(model.section().parts.cardsMore.text.isEmpty());
    EXPECT_EQ(rebuilt.count(), 2);
    model.showMore(QStringLiteral("cards"));
    EXPECT_EQ(rebuilt.count(), 2);

    // A republished document keeps the rows the student asked for.
    model.setDocument(withItems(50), false, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(cards().size(), 50);
    model.setDocument(withItems(70), false, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(cards().size(), 60);
    EXPECT_EQ(model.section().parts.cardsMore.text, QStringLiteral("查看更多（10）"));
}

TEST(RequirementSectionViewModel, ListsInsideACardAreBoundedByTheCardsPlace)
{
    Json members = Json::array();
    for (int index = 0; index < 25; ++index)
        members.push_back(Json{{"id", "m-" + std::to_string(index)}, {"name", "Member " + std::to_string(index)}});
    const Json group{{"lane", "PRIMARY"}, {"members", members}, {"source_panels", Json::array({Json{{"members", members}}})}};
    const Json document{{"items", Json::array({Json{{"id", "m-0"}}})},
                        {"validated_relation_display",
                         {{"contract", "validated-saved-requirement-relation-display-1"},
                          {"formal_task_permission", false},
                          {"display_groups", Json::array({group})}}}};
    RequirementSectionViewModel model;
    model.setDocument(document, false, QDateTime::currentDateTimeUtc());
    const auto shownGroup = [&] { return model.section().parts.relationLanes.at(0).groups.at(0); };
    EXPECT_EQ(shownGroup().summaries.size(), 20);
    EXPECT_EQ(shownGroup().memberCards.size(), 20);
    EXPECT_EQ(shownGroup().summariesMore.text, QStringLiteral("查看更多（5）"));
    ASSERT_EQ(shownGroup().sourcePanels.size(), 1);
    EXPECT_EQ(shownGroup().sourcePanels[0].members.size(), 20);
    EXPECT_EQ(shownGroup().sourcePanels[0].disclosureTitle, QStringLiteral("查看这 25 份来源的字段与条件"))
        << "the title counts every member";

    model.showMore(shownGroup().summariesMore.key);
    EXPECT_EQ(shownGroup().summaries.size(), 25);
    EXPECT_EQ(shownGroup().memberCards.size(), 20) << "each list keeps its own count";
    model.showMore(shownGroup().sourcePanels[0].membersMore.key);
    EXPECT_EQ(shownGroup().sourcePanels[0].members.size(), 25);
    EXPECT_TRUE(shownGroup().sourcePanels[0].membersMore.text.isEmpty());
}

// Cards whose items have no id share their disclosure's identifier, but
// each card keeps its state under its own place: a group card under its
// identity, a member's card under its position in its group, a saved
// relation group under its place in its lane.
TEST(RequirementSectionViewModel, EachCardKeepsItsStateUnderItsOwnPlace)
{
    const Json unkeyed{{"name", "Reading"}};
    const Json unknown{{"id", "UNKNOWN"}, {"name", "Lab notes"}};
    const QList<RequirementDisplayCardValue> cards =
        sectionOf(Json{{"items", Json::array({unkeyed, unknown})}}, false).parts.cards;
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].candidate.disclosureIdentifier, cards[1].candidate.disclosureIdentifier);
    EXPECT_EQ(cards[0].candidate.stateKey, QStringLiteral("candidate-unkeyed-0"));
    EXPECT_EQ(cards[1].candidate.stateKey, QStringLiteral("candidate-unkeyed-1"));

    const Json group{{"lane", "PRIMARY"}, {"members", Json::array({unkeyed, unknown})}};
    const Json document{{"items", Json::array({unkeyed, unknown})},
                        {"validated_relation_display",
                         {{"contract", "validated-saved-requirement-relation-display-1"},
                          {"formal_task_permission", false},
                          {"display_groups", Json::array({group, group})}}}};
    QList<RequirementRelationGroupValue> groups;
    for (const RequirementRelationLaneValue& lane : sectionOf(document, false).parts.relationLanes)
        groups << lane.groups;
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].disclosureIdentifier, groups[1].disclosureIdentifier);
    QSet<QString> places{groups[0].stateKey, groups[1].stateKey};
    for (const RequirementRelationGroupValue& shown : groups) {
        ASSERT_EQ(shown.memberCards.size(), 2);
        for (const RequirementCandidateCardValue& card : shown.memberCards)
            places.insert(card.stateKey);
    }
    EXPECT_EQ(places.size(), 6) << QStringList(places.values()).join(QStringLiteral(", ")).toStdString();
}

// Lists inside one card (a candidate's dated rows, a course document's
// chapters, an observation's entries) each show a page at a time under
// their own more control, and a republished document keeps the rows the
// student asked for.
TEST(RequirementSectionViewModel, ListsInsideACardShowTheirRowsAPageAtATime)
{
    struct Shown {
        qsizetype rows = -1;
        RequirementMoreValue more;
    };
    struct Case {
        const char* name;
        std::function<Json(int)> document;
        std::function<Shown(const RequirementSectionValue&)> shown;
        QString key;
    };
    const auto numbered = [](const char* text, int index) { return text + std::to_string(index); };
    const Case cases[] = {
        {"a candidate's dated rows",
         [&](int count) {
             Json evidence = Json::array();
             for (int index = 0; index < count; ++index)
                 evidence.push_back(Json{{"relation_type", "DIRECT"}, {"field", "recommended_date"},
                                         {"excerpt", numbered("Read chapter ", index)}});
             return Json{{"items", Json::array({Json{{"id", "big"}, {"evidence", evidence}}})}};
         },
         [](const RequirementSectionValue& section) -> Shown {
             if (section.parts.cards.isEmpty())
                 return {};
             const RequirementCandidateCardValue& card = section.parts.cards[0].candidate;
             return {card.datedRows.size(), card.datedRowsMore};
         },
         QStringLiteral("candidate-big/dated-rows")},
        {"a course document's chapters",
         [&](int count) {
             Json reviews = Json::array();
             for (int index = 0; index < count; ++index)
                 reviews.push_back(Json{{"id", numbered("r", index)}, {"kind", "AUTOMATIC_OFFICIAL_SOURCE"},
                                        {"formal_task_permission", false}, {"personal_state", "UNKNOWN"},
                                        {"projection_origin", "AUTOMATIC_ALL_LOCATED_BLOCKS"}, {"course_id", "c1"},
                                        {"source_id", "syl"}, {"source_version", "v2"}, {"evidence_id", "ev-syl"},
                                        {"location_id", numbered("loc-", index)}, {"excerpt", "Homework 40%."},
                                        {"title", "STA 101 Syllabus"},
                                        {"location", {{"heading", numbered("Section ", index)}}}});
             return Json{{"items", Json::array()}, {"saved_source_reviews", reviews}};
         },
         [](const RequirementSectionValue& section) -> Shown {
             if (section.parts.courseSourceDocuments.isEmpty())
                 return {};
             const RequirementCourseSourceDocumentValue& document = section.parts.courseSourceDocuments[0];
             return {document.chapters.size(), document.chaptersMore};
         },
         QStringLiteral("course-sources/0/chapters")},
        {"an observation's entries",
         [&](int count) {
             Json rows = Json::array();
             for (int index = 0; index < count; ++index)
                 rows.push_back(Json{{"title", numbered("Quiz ", index)}, {"due_at", "Mar 6 at 11:59pm"}});
             return Json{{"items", Json::array()},
                         {"source_observations",
                          Json::array({Json{{"id", "obs-1"},
                                            {"observation", {{"course_title", "STA 101 Canvas"}, {"rows", rows}}}}})}};
         },
         [](const RequirementSectionValue& section) -> Shown {
             if (section.parts.observations.isEmpty())
                 return {};
             const RequirementObservationValue& observation = section.parts.observations[0];
             return {observation.entries.size(), observation.entriesMore};
         },
         QStringLiteral("observations/observation-0/entries")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RequirementSectionViewModel model;
        model.setDocument(test.document(45), false, QDateTime::currentDateTimeUtc());
        const auto shown = [&] { return test.shown(model.section()); };
        ASSERT_EQ(shown().rows, 20);
        EXPECT_EQ(shown().more.text, QStringLiteral("查看更多（25）"));
        EXPECT_TRUE(requirementSectionDump(model.section()).contains(QStringLiteral("[按钮] 查看更多（25）")))
            << "the dump shows the control where the view does";
        EXPECT_EQ(shown().more.key.toStdString(), test.key.toStdString()) << "named by the view that shows it";
        model.showMore(shown().more.key);
        EXPECT_EQ(shown().rows, 40);
        EXPECT_EQ(shown().more.text, QStringLiteral("查看更多（5）"));
        model.showMore(shown().more.key);
        EXPECT_EQ(shown().rows, 45);
        EXPECT_TRUE(shown().more.text.isEmpty());

        // A republished document keeps the rows the student asked for.
        model.setDocument(test.document(70), false, QDateTime::currentDateTimeUtc());
        EXPECT_EQ(shown().rows, 60);
        EXPECT_EQ(shown().more.text, QStringLiteral("查看更多（10）"));
        RequirementSectionViewModel fresh;
        fresh.setDocument(test.document(70), false, QDateTime::currentDateTimeUtc());
        EXPECT_EQ(test.shown(fresh.section()).rows, 20) << "another view model starts at one page";
    }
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
