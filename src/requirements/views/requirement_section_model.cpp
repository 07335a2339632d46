/*
 * Turns one document into the complete set of display values for the requirement section. The
 * four-argument builder works out the reference date, time zone, attributes and source contexts
 * first, then passes the same values to the parts that need them, so that cards agree on the day
 * and the zone. The relation part is either lanes or group cards, while coverage, schedule,
 * reviews and observations are each filled independently if the document has data for them. The
 * one-argument overload supplies the build kind, language and current time. requirementSectionDay
 * uses the same date and zone helpers, so its result can tell a caller when a built section is out
 * of date.
 */
#include "requirement_section_model.h"

#include "student_facing.h"

#include "core/ui_language_preference.h"
#include "requirements/documents/owned_assessment_metadata.h"
#include "requirements/documents/read_refresh_display.h"

namespace fw {

namespace {

RequirementSummaryCard summaryCard(const Json& document, bool studentFacing)
{
    const JsonList items = recordList(document, "items");
    RequirementSummaryCard summary;
    // With three items the internal title ends in "3 份说明"; the student-facing title carries no
    // count.
    summary.entryTitle = studentFacing ? QStringLiteral("课程说明")
                                       : QStringLiteral("可能的课程要求 · %1 份说明").arg(items.size());
    summary.hasItems = !items.empty();
    summary.applicabilityWarning = QStringLiteral("这些说明是否适用于你、是否已完成，还需要确认。");
    if (isFlagSet(document, "mock_inference"))
        summary.mockInferenceNotice = QStringLiteral("离线模拟解释 · 仅验证来源到显示；不是实际模型提取结果。");
    if (!studentFacing)
        summary.refreshStateLine = refreshStateLabel(document);
    if (!recordList(document, "gaps").empty())
        summary.gapNotice = QStringLiteral("部分资料还未核对，请同时查看课程网站。");
    summary.incompleteScanNotices = incompleteSourceScanNotices(document);
    const JsonList linked = recordList(document, "linked_source_coverage");
    if (!linked.empty())
        summary.linkedCoverageSummary = linkedCoverageSummary(linked);
    return summary;
}

// An item whose id has no entry gets an empty list, so callers need no separate check.
std::vector<TextRecord> contextsOf(const QHash<QString, std::vector<TextRecord>>& contexts, const Json& item)
{
    return contexts.value(knownOrEmpty(item, "id"));
}

} // namespace

RequirementSectionModel buildRequirementSectionModel(const Json& document, bool studentFacing,
                                                     const UILanguagePreference& preference, const QDateTime& now)
{
    RequirementSectionModel model;
    model.summary = summaryCard(document, studentFacing);
    model.heading = QStringLiteral("课程要求与依据");
    model.headingNote = QStringLiteral("留意作业之外的准备步骤，具体要求以课程说明为准。");

    const JsonList items = recordList(document, "items");
    const QDateTime referenceDate = displayReferenceDate(document, now);
    const QTimeZone timezone = displayTimeZone(document);
    const JsonList attributes = recordList(document, "validated_assessment_source_attributes");
    model.ruleContexts = sharedRuleCourseContexts(document);
    model.ruleContextSection = ruleContextSection(model.ruleContexts, items);
    // The association is judged by its own contract and does not depend on the relation display
    // below; both can be present in one model.
    model.association = savedSourceAssociationView(document, now);
    if (model.association)
        model.associationRows = savedSourceAssociationRows(*model.association);
    model.relationDisplay = usableRelationDisplay(document);
    // Has to be filled before the branch, since the lanes and the group cards both read it.
    model.sourceContexts = sourceContextsByItem(document);
    if (model.relationDisplay) {
        // The nullopt is the preview id. In the lanes this means that no member card, disclosure
        // or source panel starts expanded.
        model.relationLanes = savedRelationLanes(*model.relationDisplay, referenceDate, timezone, std::nullopt,
                                                 attributes, model.sourceContexts);
        model.relationNavigation = savedRelationNavigation(*model.relationDisplay);
    } else {
        for (const RequirementDisplayGroup& group : RequirementDisplayGrouping::groups(items)) {
            // The rows of the members and the related card start empty and are filled below.
            RequirementGroupCardModel card{requirementDisplayGroupCard(group, document, model.sourceContexts), {}, std::nullopt};
            for (const Json& item : card.card.items) {
                // A single candidate already received its metadata panel in
                // requirementDisplayGroupCard, while related items are still raw, so the panel is
                // added here for the latter alone.
                const Json member = card.card.relatedGroup ? assessmentMetadataSourcePanel(item, attributes) : item;
                card.members.push_back(candidateCardRows(RequirementStudentPresentation(member, referenceDate, timezone),
                                                         contextsOf(model.sourceContexts, item)));
            }
            // Takes the raw items because relatedGroupCardRows adds the metadata panel itself. The
            // absent preview id makes members without a known id start expanded.
            if (card.card.relatedGroup)
                card.related = relatedGroupCardRows(group.id, card.card.items, referenceDate, timezone, std::nullopt,
                                                    attributes, model.sourceContexts);
            model.groupCards.push_back(std::move(card));
        }
    }
    // Depends on the items alone, not on the relation part, so this text can appear together with
    // relation lanes. A status of OFF selects the wording for a feature that is not enabled; any
    // other status, or none, selects the general one.
    if (items.empty())
        model.emptyState = knownText(document, "status") == QStringLiteral("OFF")
                               ? QStringLiteral("此功能尚未开启。")
                               : QStringLiteral("暂时没有可展示的课程要求；部分来源可能还未检查。");
    // The same condition sets the gap notice of the summary card, which has its own wording; a
    // change to the condition belongs in both places.
    if (!recordList(document, "gaps").empty())
        model.gapNotice = QStringLiteral("部分课程来源还未核实，请同时查看课程官网。");

    const JsonList linked = recordList(document, "linked_source_coverage");
    if (!linked.empty())
        model.linkedCoverage = LinkedCoverageSectionModel{QStringLiteral("查看链接覆盖与来源"),
                                                          linkedCoverageSummary(linked), linkedCoverageGroups(linked)};
    const std::vector<RequirementViewRow> coverage = courseCoverageRows(document);
    if (!coverage.empty()) {
        CourseCoverageSectionModel section;
        section.heading = courseCoverageHeading(coverage);
        section.context = courseCoverageSummary(coverage);
        // Extends the context text, so context must be assigned before this line.
        section.summaryLine = section.context + QStringLiteral(" · 最新变更尚未核对");
        section.disclosureTitle = QStringLiteral("查看课程覆盖与缺口");
        for (const RequirementViewRow& entry : coverage)
            section.cards.push_back(courseCoverageCard(entry));
        model.courseCoverage = std::move(section);
    }
    // A schedule value that is not an object, such as null, leaves the part out.
    const Json* schedule = member(document, "source_schedule_projection");
    if (schedule && schedule->is_object())
        model.schedule = savedScheduleSection(*schedule);

    model.courseSourceGroups = savedSourceReviewGroups(document);
    if (!model.courseSourceGroups.empty())
        model.courseSource = courseSourceSection(model.courseSourceGroups, timezone, attributes, studentFacing, preference);
    // Leaves out reviews whose known ids appear in the course source groups above. The heading and
    // note are set only if some remain, so an empty list shows no heading.
    const std::vector<RequirementViewRow> reviews = savedReviewCardRows(document);
    if (!reviews.empty()) {
        model.savedReviewsHeading = QStringLiteral("官方来源与平台记录");
        model.savedReviewsNote = QStringLiteral("日期按原文保留；历史记录不代表今天未完成。未绑定的个人完成、预约、适用范围与时区仍待核对。");
        for (const RequirementViewRow& row : reviews)
            model.savedReviewCards.push_back(
                {row.id, savedReviewCard(row.item, timezone, false, studentFacing, preference)});
    }
    const std::vector<RequirementViewRow> observations = sourceObservationRows(document);
    if (!observations.empty()) {
        model.observationsHeading = QStringLiteral("平台页面观察");
        model.observationsNote = QStringLiteral("这里保留平台页面状态；应用任务和完成状态尚未更新，其他来源仍可能未覆盖。");
        for (const RequirementViewRow& row : observations)
            model.observationCards.push_back(platformObservationCard(row));
    }
    return model;
}

QDate requirementSectionDay(const Json& document, const QDateTime& now)
{
    // The conversion to the display zone has to come before date(). For example, 20:00 UTC is
    // already 04:00 of the next day in a zone at UTC+8, and it is that next day which is returned.
    return displayReferenceDate(document, now).toTimeZone(displayTimeZone(document)).date();
}

RequirementSectionModel buildRequirementSectionModel(const Json& document)
{
    return buildRequirementSectionModel(document, isStudentFacingBuild(), UILanguagePreference::shared(),
                                        QDateTime::currentDateTimeUtc());
}

} // namespace fw
