#pragma once

// How much of a course's official material was read: linked bodies grouped
// by link, per-course coverage, and their one-line summaries. A saved read
// record never passes for complete coverage.

#include "read_model.h"

#include <QUrl>
#include <optional>

namespace fw {

std::vector<Json> linkedCoverageGroups(const JsonList& records);
bool linkedBodyNeedsCheck(const Json& record);
QString linkedCoverageSummary(const JsonList& records);
QString linkedRecordStatusLine(const Json& record);
QStringList linkedRecordLines(const Json& record);
std::optional<qsizetype> firstIndexOfStringList(const QStringList& key, const std::vector<QStringList>& lists);
QString coverageStateLabel(const QString& state);
QString courseCoverageSummary(const std::vector<RequirementViewRow>& entries);
QStringList coverageCountTexts(const QMap<QString, std::vector<RequirementViewRow>>& groups);

// The heading line and address of one link group card.
QString linkedCoverageGroupHeading(const Json& group);
QString linkedCoverageGroupAddress(const Json& group);

// One course card, in display order.
struct CourseCoverageCard {
    QString id;
    QString courseCode;
    QString stateLabel;
    QString summary;
    QString surfacesLine;
    std::optional<QUrl> link; // titled "查看课程官网"
};

CourseCoverageCard courseCoverageCard(const RequirementViewRow& entry);
// "课程来源覆盖 · N 门课程".
QString courseCoverageHeading(const std::vector<RequirementViewRow>& entries);

// The disclosure's accessibility label: the title, then " · " and the
// context when there is one.
QString disclosureAccessibilityLabel(const QString& title, const QString& context);

} // namespace fw
