/*
 * Feeds the technical coverage report sheet from a diagnostics store that is created lazily by the
 * first call needing one. Actions from the sheet go to the store, whose changed signal rebuilds
 * the course rows and tells the views to read the other properties again. Course rows are cached
 * and replaced only for a new report version, while open keys, details and status are derived from
 * the store at each read. Until the store exists, these getters answer with empty values.
 */
#include "coverage_report_model.h"

#include "view_values.h"

#include "core/ui_language_preference.h"
#include "ui/main/coverage/coverage_report_texts.h"

#include <QPointer>

namespace fw {
namespace {

using namespace coverage_report;

// Sorted, so the views see the same list for the same keys.
QStringList sortedKeys(const QSet<QString>& keys)
{
    // QSet iteration order is unspecified, so without the sort two equal sets could give lists
    // that compare as different.
    QStringList list(keys.cbegin(), keys.cend());
    list.sort();
    return list;
}

// Words one loaded detail for the sheet. Only loaded details come through here, so the state is
// fixed; detailContents builds the "failed" and "loading" values itself.
CoverageDetailValue detailValue(const CoverageDiagnosticDetail& detail)
{
    CoverageDetailValue value{.state = QStringLiteral("loaded"),
                              .fields = displayLines(fieldLines(detail)),
                              .fallback = displayText(fallbackLine(detail)),
                              .pages = {}};
    for (const EvidencePage& page : evidencePages(detail)) {
        CoverageEvidencePage shown{.items = {},
                                   .pagerText = page.pagerText,
                                   .previousEnabled = page.previousEnabled,
                                   .nextEnabled = page.nextEnabled};
        // Each item carries only a linked flag, not its address. A press comes back as key and
        // index, and openEvidence looks the address up in the store.
        for (const EvidenceLine& item : page.items)
            shown.items.append(displayValue(
                CoverageEvidenceItem{.heading = item.heading, .quote = item.quote, .linked = item.linked}));
        value.pages.append(shown);
    }
    value.pages = displayRows(value.pages);
    return value;
}

} // namespace

CoverageReportModel::CoverageReportModel(QString reportFolder, RegenerateOperation regenerate,
                                         UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_reportFolder(std::move(reportFolder)), m_regenerate(std::move(regenerate))
{
    connect(&language, &UILanguagePreference::currentChanged, this, &CoverageReportModel::textsChanged);
}

CoverageReportModel::~CoverageReportModel() = default;

// Creates the store on first use and connects it once, so repeated calls add no second connection.
// Getters test m_store instead of calling this, which keeps a mere property read from creating the
// store.
CoverageDiagnosticsStore& CoverageReportModel::ensureStore()
{
    if (!m_store) {
        m_store = std::make_unique<CoverageDiagnosticsStore>(m_reportFolder);
        // The rows are rebuilt before changed() goes out, so a view that reacts to it already
        // finds the courses matching the snapshot.
        connect(m_store.get(), &CoverageDiagnosticsStore::changed, this, [this] {
            rebuildCourses();
            Q_EMIT changed();
        });
    }
    return *m_store;
}

CoverageReportTexts CoverageReportModel::texts() const
{
    return CoverageReportTexts{
        .launcherLabel = launcherLabel(),
        .title = sheetTitle(),
        .close = closeLabel(),
        .note = QStringLiteral("来自最近保存的覆盖状态。打开报告不会扫描课程或访问外部平台。"),
        .loadingText = QStringLiteral("正在加载详细信息…"),
        .detailLoading = QStringLiteral("正在加载技术详情…"),
        .detailFailed = QStringLiteral("技术详情暂时无法加载"),
        .retry = QStringLiteral("重试"),
        .previousPage = QStringLiteral("上一页"),
        .nextPage = QStringLiteral("下一页"),
        .sourceLink = QStringLiteral("查看来源"),
        .excerptNote = QStringLiteral("此处为有长度限制的依据摘要；完整覆盖记录仍保留在本机。")};
}

bool CoverageReportModel::busy() const
{
    // Two independent causes: the host's rebuild, which can run before any store exists, and the
    // store's own load.
    return m_rebuilding || (m_store && m_store->loading());
}

QString CoverageReportModel::message() const
{
    return m_store ? m_store->message().value_or(QString()) : QString();
}

QString CoverageReportModel::regenerateLabel() const
{
    return m_rebuilding ? QStringLiteral("正在重新生成…") : QStringLiteral("重新生成诊断");
}

QString CoverageReportModel::summaryLine() const
{
    return m_store && m_store->snapshot() ? coverage_report::summaryLine(*m_store->snapshot()) : QString();
}

CoverageOpenKeys CoverageReportModel::openCourses() const
{
    return m_store ? CoverageOpenKeys{sortedKeys(m_store->expandedCourses())} : CoverageOpenKeys{};
}

CoverageOpenKeys CoverageReportModel::openDetails() const
{
    return m_store ? CoverageOpenKeys{sortedKeys(m_store->expandedDetails())} : CoverageOpenKeys{};
}

CoverageDetails CoverageReportModel::detailContents() const
{
    // Only open keys get an entry. A closed detail is missing from the map even when the store
    // still holds it, and CoverageDetails::of then returns a value with an empty state.
    CoverageDetails contents;
    if (!m_store)
        return contents;
    for (const QString& key : m_store->expandedDetails()) {
        // A loaded detail wins over a recorded error. With neither content nor an error, the open
        // detail counts as still loading.
        if (const auto detail = m_store->details().constFind(key); detail != m_store->details().cend())
            contents.byKey.insert(key, detailValue(*detail));
        else
            contents.byKey.insert(key, CoverageDetailValue{.state = m_store->detailErrors().contains(key)
                                                                       ? QStringLiteral("failed")
                                                                       : QStringLiteral("loading"),
                                                           .fields = {},
                                                           .fallback = {},
                                                           .pages = {}});
    }
    return contents;
}

// Runs only from the store's changed signal, so m_store is set here. That signal also fires for
// expansions and detail loads, which is why most of the work is skipped when the version is
// unchanged.
void CoverageReportModel::rebuildCourses()
{
    const auto& snapshot = m_store->snapshot();
    const QString version = snapshot ? snapshot->version : QString();
    // Same report, same cards: the views keep their state.
    if (snapshot && version == m_shownVersion && !m_courses.isEmpty())
        return;
    // Nothing is shown and there is nothing to show, so coursesChanged would be a needless redraw.
    // If rows are shown and the snapshot is gone, the code goes on and clears them.
    if (!snapshot && m_courses.isEmpty())
        return;
    m_shownVersion = version;
    m_courses.clear();
    if (snapshot) {
        for (const CoverageDiagnosticCourse& course : snapshot->courses) {
            QList<CoverageSourceRow> sources;
            for (const CoverageDiagnosticSource& source : course.sources) {
                sources.append(CoverageSourceRow{.heading = sourceHeading(source),
                                                 .typesLine = sourceTypesLabel(source.types),
                                                 .reason = source.reason,
                                                 .lastChecked = lastCheckedLine(source),
                                                 .detailLabel = detailDisclosureLabel(source),
                                                 .detailKey = source.detailKey});
            }
            CoverageCourseRowValue row = displayValue(CoverageCourseRowValue{
                .id = course.id, .label = courseLabel(course), .gradeLine = gradeCoverageLine(course), .sources = {}});
            row.sources = displayValue(sources);
            m_courses.append(row);
        }
    }
    m_courses = displayRows(m_courses);
    Q_EMIT coursesChanged();
}

void CoverageReportModel::open()
{
    CoverageDiagnosticsStore& store = ensureStore();
    // Closing comes before loading, so the sheet starts with every course and detail closed
    // instead of as it was last left.
    store.closeEverything();
    store.load(false);
    // A note belongs to the showing of the sheet in which its link was pressed.
    if (m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

void CoverageReportModel::setCourseOpen(const QString& courseId, bool open)
{
    ensureStore().setCourseExpansion(courseId, open);
}

void CoverageReportModel::setDetailOpen(const QString& key, bool open)
{
    ensureStore().setDetailExpansion(key, open);
}

void CoverageReportModel::retryDetail(const QString& key)
{
    ensureStore().loadDetail(key);
}

void CoverageReportModel::regenerate()
{
    if (m_rebuilding || !m_regenerate)
        return;
    // Set before the operation starts, because the host may complete at once; setting it
    // afterwards would leave the flag stuck at true. It also turns away a second press while a
    // rebuild runs.
    m_rebuilding = true;
    Q_EMIT changed();
    // The host may finish after this model is destroyed. The guarded pointer turns null then, and
    // the completion does nothing.
    QPointer<CoverageReportModel> self(this);
    m_regenerate([self](bool ok) {
        if (!self)
            return;
        self->m_rebuilding = false;
        Q_EMIT self->changed();
        // A failed rebuild keeps the report already shown. After a success the forced load
        // bypasses the unchanged-file shortcut that open() allows.
        if (ok)
            self->ensureStore().load(true);
    });
}

void CoverageReportModel::openEvidence(const QString& key, int index)
{
    // The press may arrive after the detail was closed, so only an open detail's links are
    // followed.
    if (!m_store || !m_store->expandedDetails().contains(key))
        return;
    const auto detail = m_store->details().constFind(key);
    // The index counts through the detail's whole evidence list, not within one page.
    if (detail == m_store->details().cend() || index < 0 || index >= detail->evidence.size())
        return;
    // An address that yields no URL is ignored. Otherwise the place string ties a note to the
    // pressed item: key "k" with index 2 gives "k-2".
    if (const std::optional<QUrl> url = evidenceLinkURL(detail->evidence.at(index).sourceUrl))
        m_unopenedLink.open(this, *url, LinkSchemes::HttpsOnly, QStringLiteral("%1-%2").arg(key).arg(index),
                            [this] { Q_EMIT unopenedLinkChanged(); });
}

} // namespace fw
