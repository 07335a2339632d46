/*
 * Builds one display-ready coverage value from the store's sync details and publishes it to QML.
 * Sync changes, language changes, the minute tick, setEmpty() and wake() all end in refresh(),
 * which does nothing while the page sleeps and emits changed() only when the shown value differs.
 * openFallback() is a separate path: it sends a source's official page to the browser and leaves
 * the coverage value alone.
 */
#include "task_coverage_model.h"

#include "core/assign_if_changed.h"

#include "core/store/sync_presentation.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/sources/coverage_texts.h"
#include "ui/today/header/official_source_fallback.h"
#include "view_values.h"

#include <QPointer>

namespace fw {

TaskCoverageModel::TaskCoverageModel(WhistleStore& store, UILanguagePreference& language,
                                     std::optional<std::int64_t> courseID, bool empty, QObject* parent,
                                     PageStart start)
    : QObject(parent), m_store(store), m_courseID(courseID), m_empty(empty), m_sleep(start)
{
    connect(store.syncPresentation(), &SyncPresentation::stateChanged, this, &TaskCoverageModel::refresh);
    connect(&language, &UILanguagePreference::currentChanged, this, &TaskCoverageModel::refresh);
    QPointer<TaskCoverageModel> self(this);
    // The QPointer turns a tick that arrives after the model is destroyed into a no-op.
    m_tick = store.clock().schedule(std::chrono::seconds(60), true, [self] {
        if (self)
            self->refresh();
    });
    refresh();
}

TaskCoverageModel::~TaskCoverageModel() = default;

void TaskCoverageModel::setEmpty(bool empty)
{
    if (!assignIfChanged(m_empty, empty))
        return;
    // On a sleeping page the flag is only stored; the refresh that follows wake() reads it.
    refresh();
}

void TaskCoverageModel::wake()
{
    if (m_sleep.wake())
        refresh();
}

void TaskCoverageModel::refresh()
{
    if (m_sleep.putOff())
        return;
    const SyncPresentation& sync = *m_store.syncPresentation();
    // One instant serves both the attention count and the summary, so a coverage cannot expire
    // between the two.
    const QDateTime now = m_store.clock().now();
    const Json& details = sync.details();
    const auto attentionSources = m_store.services().taskCoverageSources;
    // The service is optional: without the function the count is 0.
    const qsizetype attentionCount
        = attentionSources ? static_cast<qsizetype>(attentionSources(details, m_courseID, now).size()) : 0;
    const TaskCoverageSummary summary = taskCoverageSummary(details, m_courseID, m_empty, sync.isSyncReady(),
                                                            sync.syncAttentionLevel(), attentionCount, now);
    // Absent optionals become empty strings. The summary's emptyDetail is not optional, so it is
    // passed on only together with an emptyTitle.
    TaskCoverageValue coverage{.emptyTitle = summary.emptyTitle.value_or(QString()),
                               .emptyDetail = summary.emptyTitle ? summary.emptyDetail : QString(),
                               .verifiedLine = summary.verifiedLine.value_or(QString()),
                               .disclosureTitle = summary.disclosureTitle,
                               .disclosureTone = toneName(summary.disclosureTone),
                               .courses = {},
                               .expiryNotice = summary.expiryNotice.value_or(QString())};
    for (const TaskCoverageSummary::CourseEntry& entry : summary.courses) {
        TaskCoverageCourse course{.code = entry.courseCode, .sources = {},
                                  .notice = entry.newSourcesNotice.value_or(QString())};
        for (const TaskCoverageSummary::SourceLine& line : entry.sources)
            course.sources.append(TaskCoverageSource{.name = line.name, .reason = line.reason,
                                                     .fallback = officialFallbackValue(officialSourceFallback(line.source))});
        coverage.courses.append(course);
    }
    // A view rebuilt for an unchanged notice would fold the disclosure the
    // student opened.
    const TaskCoverageValue shown = displayValue(coverage);
    // The comparison uses the form after displayValue(), the same form m_coverage holds, so equal
    // texts count as equal.
    if (!assignIfChanged(m_coverage, shown))
        return;
    Q_EMIT changed();
}

void TaskCoverageModel::openFallback(const QString& url, const QString& taskState)
{
    // The address doubles as the place key, which lets the view put the unopened-link note under
    // the source that was pressed.
    const OpenPage open = [this, url](const QUrl& page, LinkSchemes schemes) {
        return m_unopenedLink.open(this, page, schemes, url, [this] { Q_EMIT unopenedLinkChanged(); });
    };
    openOfficialFallback(open, url, taskState, m_store.usage(), m_store.clock());
}

} // namespace fw
