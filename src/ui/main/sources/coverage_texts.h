#pragma once

// Task source coverage and the academic source map: which task sources
// count as verified, when a course's coverage may be called complete, the
// summary line under a task list, and the labels of the source map. The
// program never claims a day is free of work unless its sources prove it,
// so every mistyped or missing field reads as "not verified".

#include "core/json_document.h"
#include "ui/main/wording_tone.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace fw {

// The decimal count, a blank, then singular for exactly 1 and plural
// otherwise (0 and negative counts take the plural). English side only.
QString countPhrase(qint64 count, const QString& singular, const QString& plural);

// "covered", "covered_by_fallback", "covered_by_generic_reader".
bool isVerifiedTaskState(const QString& state);

// The record's task-relevant "academic_sources", read in place.
std::vector<const Json*> taskRelevantSources(const Json& record);

// Complete only for a present, fresh record at attention level 2 or below
// whose "task_coverage_confidence" is exactly "COMPLETE" and which has at
// least one task-relevant source, every one of them verified.
bool isTaskCoverageComplete(const std::optional<Json>& record, bool fresh, int attentionLevel);

// The "task_source_coverage" document of the sync details (empty when
// absent or not an object), and whether its "valid_until" has not passed.
const Json& taskSourceCoverage(const Json& details);
bool isCoverageFresh(const Json& coverage, const QDateTime& now);

// What the coverage summary under a task list shows.
struct TaskCoverageSummary {
    // Only for an empty task list.
    std::optional<QString> emptyTitle;
    QString emptyDetail;
    // The all-courses check-mark line; when set, nothing else follows.
    std::optional<QString> verifiedLine;
    QString disclosureTitle;
    Tone disclosureTone = Tone::Secondary;
    struct SourceLine {
        QString name;
        QString reason;
        Json source;
    };
    struct CourseEntry {
        QString courseCode;
        QList<SourceLine> sources;
        std::optional<QString> newSourcesNotice;
    };
    // The first kDisplayRowLimit courses, as many as a view lays out.
    QList<CourseEntry> courses;
    std::optional<QString> expiryNotice;
};

// attentionCount: the number of sources that need the student now (the
// sync presentation's coverage rule); syncReady and attentionLevel: the
// sync presentation's state.
TaskCoverageSummary taskCoverageSummary(const Json& details, std::optional<std::int64_t> courseID, bool empty,
                                        bool syncReady, int attentionLevel, qsizetype attentionCount,
                                        const QDateTime& now);

// Source map labels, resolved in the interface language of the moment.
QString confidenceLabel(const QString& value);
QString sourceStateLabel(const QString& value);
// Each text replaced by its value in the table, kept when absent.
QStringList substituteFromTable(const QStringList& texts, const QList<QPair<QString, QString>>& table);
// The labels of the source's "types" joined with " · "; unknown types stay as written.
QString sourcePurposeText(const Json& source);

// A source's display name: "display_name" when non-empty, else "source".
QString coverageSourceName(const Json& source);

} // namespace fw
