#include "coverage_report_model.h"

#include "view_values.h"

#include "core/ui_language_preference.h"
#include "platform/url_opener.h"
#include "ui/main/coverage/coverage_report_texts.h"

#include <QPointer>

namespace fw {
namespace {

using namespace coverage_report;

QVariantMap trueForEach(const QSet<QString>& keys)
{
    QVariantMap map;
    for (const QString& key : keys)
        map.insert(key, true);
    return map;
}

QVariantMap detailValue(const CoverageDiagnosticDetail& detail)
{
    QVariantList pages;
    for (const EvidencePage& page : evidencePages(detail)) {
        QVariantList items;
        for (const EvidenceLine& item : page.items) {
            items.append(QVariantMap{{QStringLiteral("heading"), item.heading},
                                     {QStringLiteral("quote"), item.quote},
                                     {QStringLiteral("linked"), item.linked}});
        }
        pages.append(QVariantMap{{QStringLiteral("items"), items},
                                 {QStringLiteral("pagerText"), page.pagerText},
                                 {QStringLiteral("previousEnabled"), page.previousEnabled},
                                 {QStringLiteral("nextEnabled"), page.nextEnabled}});
    }
    return {{QStringLiteral("state"), QStringLiteral("loaded")},
            {QStringLiteral("fields"), fieldLines(detail)},
            {QStringLiteral("fallback"), fallbackLine(detail)},
            {QStringLiteral("pages"), pages}};
}

} // namespace

CoverageReportModel::CoverageReportModel(QString reportFolder, RegenerateOperation regenerate,
                                         UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_reportFolder(std::move(reportFolder)), m_regenerate(std::move(regenerate))
{
    connect(&language, &UILanguagePreference::currentChanged, this, &CoverageReportModel::textsChanged);
}

CoverageReportModel::~CoverageReportModel() = default;

CoverageDiagnosticsStore& CoverageReportModel::ensureStore()
{
    if (!m_store) {
        m_store = std::make_unique<CoverageDiagnosticsStore>(m_reportFolder);
        connect(m_store.get(), &CoverageDiagnosticsStore::changed, this, [this] {
            rebuildCourses();
            Q_EMIT changed();
        });
    }
    return *m_store;
}

QVariantMap CoverageReportModel::texts() const
{
    return {{QStringLiteral("launcherLabel"), launcherLabel()},
            {QStringLiteral("title"), sheetTitle()},
            {QStringLiteral("close"), closeLabel()},
            {QStringLiteral("note"), QStringLiteral("来自最近保存的覆盖状态。打开报告不会扫描课程或访问外部平台。")},
            {QStringLiteral("loadingText"), QStringLiteral("正在加载详细信息…")},
            {QStringLiteral("detailLoading"), QStringLiteral("正在加载技术详情…")},
            {QStringLiteral("detailFailed"), QStringLiteral("技术详情暂时无法加载")},
            {QStringLiteral("retry"), QStringLiteral("重试")},
            {QStringLiteral("previousPage"), QStringLiteral("上一页")},
            {QStringLiteral("nextPage"), QStringLiteral("下一页")},
            {QStringLiteral("sourceLink"), QStringLiteral("查看来源")},
            {QStringLiteral("excerptNote"), QStringLiteral("此处为有长度限制的依据摘要；完整覆盖记录仍保留在本机。")}};
}

bool CoverageReportModel::busy() const
{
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

QVariantMap CoverageReportModel::openCourses() const
{
    return m_store ? trueForEach(m_store->expandedCourses()) : QVariantMap();
}

QVariantMap CoverageReportModel::openDetails() const
{
    return m_store ? trueForEach(m_store->expandedDetails()) : QVariantMap();
}

QVariantMap CoverageReportModel::detailContents() const
{
    QVariantMap contents;
    if (!m_store)
        return displayValue(contents);
    for (const QString& key : m_store->expandedDetails()) {
        if (const auto detail = m_store->details().constFind(key); detail != m_store->details().cend())
            contents.insert(key, detailValue(*detail));
        else if (m_store->detailErrors().contains(key))
            contents.insert(key, QVariantMap{{QStringLiteral("state"), QStringLiteral("failed")}});
        else
            contents.insert(key, QVariantMap{{QStringLiteral("state"), QStringLiteral("loading")}});
    }
    return displayValue(contents);
}

void CoverageReportModel::rebuildCourses()
{
    const auto& snapshot = m_store->snapshot();
    const QString version = snapshot ? snapshot->version : QString();
    // Same report, same cards: the views keep their state.
    if (snapshot && version == m_shownVersion && !m_courses.isEmpty())
        return;
    if (!snapshot && m_courses.isEmpty())
        return;
    m_shownVersion = version;
    m_courses.clear();
    if (snapshot) {
        for (const CoverageDiagnosticCourse& course : snapshot->courses) {
            QVariantList sources;
            for (const CoverageDiagnosticSource& source : course.sources) {
                sources.append(QVariantMap{{QStringLiteral("heading"), sourceHeading(source)},
                                           {QStringLiteral("typesLine"), sourceTypesLabel(source.types)},
                                           {QStringLiteral("reason"), source.reason},
                                           {QStringLiteral("lastChecked"), lastCheckedLine(source)},
                                           {QStringLiteral("detailLabel"), detailDisclosureLabel(source)},
                                           {QStringLiteral("detailKey"), source.detailKey}});
            }
            m_courses.append(QVariantMap{{QStringLiteral("id"), course.id},
                                         {QStringLiteral("label"), courseLabel(course)},
                                         {QStringLiteral("gradeLine"), gradeCoverageLine(course)},
                                         {QStringLiteral("sources"), sources}});
        }
    }
    m_courses = displayValue(m_courses);
    Q_EMIT coursesChanged();
}

void CoverageReportModel::open()
{
    CoverageDiagnosticsStore& store = ensureStore();
    store.closeEverything();
    store.load(false);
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
    m_rebuilding = true;
    Q_EMIT changed();
    QPointer<CoverageReportModel> self(this);
    m_regenerate([self](bool ok) {
        if (!self)
            return;
        self->m_rebuilding = false;
        Q_EMIT self->changed();
        if (ok)
            self->ensureStore().load(true);
    });
}

void CoverageReportModel::openEvidence(const QString& key, int index)
{
    if (!m_store || !m_store->expandedDetails().contains(key))
        return;
    const auto detail = m_store->details().constFind(key);
    if (detail == m_store->details().cend() || index < 0 || index >= detail->evidence.size())
        return;
    if (const std::optional<QUrl> url = evidenceLinkURL(detail->evidence.at(index).sourceUrl))
        UrlOpener::current().openExternalUrl(*url, LinkSchemes::HttpsOnly);
}

} // namespace fw
