/*
 * Turns the coverage document in the sync details into the map the view shows: courses, their
 * academic sources, and the evidence for each source. refresh() runs on sync and language changes
 * and on a 60-second tick, and emits changed() only when the displayed map differs. Beside the map
 * it fills two tables with the same nesting, one of URLs and one of connectable source ids;
 * buttons send positions, which are looked up there after bounds checks. A sleeping model stays as
 * it was until wake(). The coverage report is a separate part, created at most once from an offer
 * made from outside.
 */
#include "source_map_model.h"

#include "core/assign_if_changed.h"

#include "view_values.h"
#include "view_values.h"

#include "core/academic_dates.h"
#include "core/bilingual_text.h"
#include "core/display_text.h"
#include "core/external_connection_followup.h"
#include "core/date_texts.h"
#include "core/store/sync_presentation.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/url_opener.h"
#include "ui/main/link_rules.h"
#include "ui/main/sources/coverage_texts.h"
#include "ui/today/header/official_source_fallback.h"

#include <QPointer>

namespace fw {
namespace {

// Only the first evidence records are shown; the rest stay in the document.
constexpr std::size_t kShownEvidence = 4;

// An external source whose platform has no adapter but a known entry: the
// student can connect it.
bool offersConnectionButtons(const Json& source)
{
    // The flag has to be present and a real boolean false. A source that omits it, or gives null
    // or the text "false", gets no connection buttons.
    const Json* adapter = member(source, "adapter_available");
    return strictBoolValue(member(source, "external")) && adapter && adapter->is_boolean() && !adapter->get<bool>()
        && !stringValue(source, "entry_url").isEmpty();
}

// A course of the map by identity, the same across reloads.
QString courseKey(const Json& record)
{
    // Code "AB12" with id 7 gives "AB12#7", and without an id "AB12#". The id tells apart two
    // courses that share a code.
    const std::optional<std::int64_t> id = intValue(record, "course_id");
    return stringValue(record, "course_code") + u'#' + (id ? QString::number(*id) : QString());
}

} // namespace

SourceMapModel::SourceMapModel(WhistleStore& store, UILanguagePreference& language, QObject* parent, PageStart start)
    : QObject(parent), m_store(store), m_sleep(start), m_language(language)
{
    connect(store.syncPresentation(), &SyncPresentation::stateChanged, this, &SourceMapModel::refresh);
    connect(&language, &UILanguagePreference::currentChanged, this, &SourceMapModel::refresh);
    // The tick reaches the model through a guarded pointer, so a callback after its destruction
    // does nothing.
    QPointer<SourceMapModel> self(this);
    m_tick = Clock::current().schedule(std::chrono::seconds(60), true, [self] {
        if (self)
            self->refresh();
    });
    refresh();
}

SourceMapModel::~SourceMapModel() = default;

void SourceMapModel::wake()
{
    if (m_sleep.wake())
        refresh();
}

void SourceMapModel::refresh()
{
    if (m_sleep.putOff())
        return;
    const Clock& clock = Clock::current();
    const Json& coverage = taskSourceCoverage(m_store.syncPresentation()->details());
    // Judged once against one clock reading, so all courses of a pass agree.
    const bool fresh = isCoverageFresh(coverage, clock.now());
    QList<SourceMapCourse> courses;
    // Refilled even on a pass that ends without changed(): a URL can change while its link text
    // stays the same, and the map alone would not show that. Rows and table entries must be added
    // in step, or a button would reach another row's target.
    m_links.clear();
    m_connectable.clear();
    // The connection buttons lead to a login window: offered only by a
    // controller that can open one.
    const bool connects = m_store.externalController().opensLoginWindows();
    // Read in place: the status document can list many thousand courses,
    // and the view lays out its first rows only, so only those are built
    // (with the links and connections their buttons reach).
    for (const Json& record : dictionaryArrayRef(coverage, "courses")) {
        // Stops before the tables get an entry, so no position exists beyond the rows built.
        if (courses.size() >= kDisplayRowLimit)
            break;
        QList<SourceMapSourceRow> sources;
        QList<QList<std::optional<QUrl>>> courseLinks;
        QList<std::optional<QString>> courseConnectable;
        for (const Json& source : dictionaryArrayRef(record, "academic_sources")) {
            QStringList capabilities;
            // A named object instead of a temporary, so the array the loop walks cannot end with
            // the expression that selects it. Being static, it is built once.
            static const Json noCapabilities = Json::object();
            const Json* capabilityDocument = member(source, "source_capabilities");
            for (const Json& capability : dictionaryArrayRef(capabilityDocument ? *capabilityDocument : noCapabilities, "display"))
                capabilities.append(stringValue(capability, "label") + QStringLiteral("：") + stringValue(capability, "value"));
            QList<SourceEvidenceRow> evidence;
            QList<std::optional<QUrl>> links;
            const Json& records = dictionaryArrayRef(source, "evidence");
            for (std::size_t i = 0; i < records.size() && i < kShownEvidence; ++i) {
                const std::optional<QUrl> url = httpsLinkURL(stringValue(records[i], "source_url"));
                const QString title = stringValue(records[i], "source_title");
                // Without an https URL there is no link text, though the quote still shows. With
                // one, the record's title is used, or the general text when the title is empty.
                const QString linkText = !url ? QString()
                    : !title.isEmpty()       ? title
                                             : bilingualText(QStringLiteral("查看课程依据"), QStringLiteral("View course evidence"));
                evidence.append(displayValue(SourceEvidenceRow{.quote = stringValue(records[i], "quote"), .linkText = linkText}));
                links.append(url);
            }
            courseLinks.append(links);
            // This one flag decides the two button titles and the stored id, so what is shown and
            // what a press can reach stay together.
            const bool connectable = connects && offersConnectionButtons(source);
            courseConnectable.append(connectable ? std::optional<QString>(stringValue(source, "id")) : std::nullopt);
            // A missing or unreadable date gives no value, and the line then stays empty instead
            // of showing its label alone.
            const std::optional<QDateTime> checked = parseDate(stringValue(source, "last_checked_at"));
            // The key joins the course key, source id and source name, as in "AB12#7/s1/Syllabus",
            // so it does not depend on the row's position.
            SourceMapSourceRow row{
                .key = courseKey(record) + u'/' + stringValue(source, "id") + u'/' + stringValue(source, "source"),
                .title = stringValue(source, "source") + QStringLiteral(" · ") + sourceStateLabel(stringValue(source, "state")),
                .purpose = sourcePurposeText(source),
                .reason = stringValue(source, "reason"),
                // Only a source on an external platform offers its official page.
                .showsFallback = lenientBoolValue(source, "external"),
                .fallback = {},
                .capabilities = capabilities,
                .connectTitle = connectable
                    ? bilingualText(QStringLiteral("连接 / 检查此来源"), QStringLiteral("Connect / check this source"))
                    : QString(),
                .freshTitle = connectable
                    ? bilingualText(QStringLiteral("全新连接（保留历史）"), QStringLiteral("Fresh connection (keep history)"))
                    : QString(),
                .lastVerified = checked ? bilingualText(QStringLiteral("最近核验："), QStringLiteral("Last verified: "))
                        + formatAcademicDate(*checked, clock.timeZone(), QStringLiteral("stamp"))
                                        : QString(),
                .evidence = {}};
            // The row goes through displayValue() before its fallback and evidence are attached,
            // since those have already been through it on their own.
            row = displayValue(row);
            row.fallback = displayValue(officialFallbackValue(officialSourceFallback(source)));
            row.evidence = evidence;
            sources.append(row);
        }
        m_links.append(courseLinks);
        m_connectable.append(courseConnectable);
        // Coverage that is not fresh shows "Awaiting an update" in place of its confidence. Only
        // the task figure is affected; the grade line shows its confidence either way.
        const QString coverageText = fresh ? confidenceLabel(stringValue(record, "task_coverage_confidence"))
                                           : bilingualText(QStringLiteral("等待更新"), QStringLiteral("Awaiting an update"));
        SourceMapCourse course = displayValue(SourceMapCourse{
            .key = courseKey(record),
            .title = stringValue(record, "course_code")
                + bilingualText(QStringLiteral(" · 任务覆盖："), QStringLiteral(" · task coverage: ")) + coverageText,
            .gradeLine = bilingualText(QStringLiteral("成绩覆盖："), QStringLiteral("Grade coverage: "))
                + confidenceLabel(stringValue(record, "grade_coverage_confidence")),
            .sources = {}});
        course.sources = displayRows(sources);
        courses.append(course);
    }
    const SourceMapValue map{
        .title = bilingualText(QStringLiteral("学业来源"), QStringLiteral("Academic sources")),
        .intro = bilingualText(QStringLiteral("任务与成绩分别核验。完整仅指当前已知来源，不代表尚未发布的要求已全部可见。"),
                               QStringLiteral("Tasks and grades are verified separately. Complete coverage only includes "
                                              "currently known sources, not unpublished requirements.")),
        .courses = displayRows(courses)};
    // The sync details are re-published on every status read; rebuilding the
    // view for an unchanged map would fold every group the student opened.
    if (!assignIfChanged(m_map, map))
        return;
    Q_EMIT changed();
}

void SourceMapModel::offerCoverageReport(const QString& reportFolder,
                                         CoverageReportModel::RegenerateOperation regenerate)
{
    // The first complete offer wins, and later ones change nothing, not even the folder. An offer
    // with an empty folder or no operation is passed over and leaves room for a later one.
    if (m_coverageReport || reportFolder.isEmpty() || !regenerate)
        return;
    m_coverageReport = std::make_unique<CoverageReportModel>(reportFolder, std::move(regenerate), m_language);
    Q_EMIT coverageReportChanged();
}

std::optional<QString> SourceMapModel::connectableSource(int course, int source) const
{
    // The course is tested before it is used to reach the source list, which keeps at() in range.
    // A valid position can still give nothing, for a source without connection buttons.
    if (course < 0 || course >= m_connectable.size() || source < 0 || source >= m_connectable.at(course).size())
        return std::nullopt;
    return m_connectable.at(course).at(source);
}

void SourceMapModel::connectSource(int course, int source)
{
    if (const std::optional<QString> id = connectableSource(course, source))
        m_store.externalController().prepareGenericPlatform(*id);
}

void SourceMapModel::freshSource(int course, int source)
{
    const std::optional<QString> id = connectableSource(course, source);
    if (!id)
        return;
    ExternalConnectionController& controller = m_store.externalController();
    // The registry is read at the press, not during refresh(), so the connection handed on comes
    // from the store's present document. If the source has no entry there, nothing is started.
    const Json registry = m_store.externalDocument();
    if (const std::optional<Json> connection = registryConnection(registry, *id))
        controller.startFreshExternalConnection(*connection);
}

void SourceMapModel::openEvidence(int course, int source, int evidence)
{
    if (course < 0 || course >= m_links.size())
        return;
    const auto& sources = m_links.at(course);
    if (source < 0 || source >= sources.size())
        return;
    const auto& links = sources.at(source);
    if (evidence < 0 || evidence >= links.size() || !links.at(evidence))
        return;
    // The place names the pressed link by position: course 0, source 2, evidence 1 gives
    // "evidence-0-2-1".
    m_unopenedLink.open(this, *links.at(evidence), LinkSchemes::HttpsOnly,
                        QStringLiteral("evidence-%1-%2-%3").arg(course).arg(source).arg(evidence),
                        [this] { Q_EMIT unopenedLinkChanged(); });
}

void SourceMapModel::openFallback(const QString& url, const QString& taskState)
{
    // openOfficialFallback() supplies the page and the allowed schemes; this function only opens
    // it and records the place. That place is the url passed in by the caller, even if the page
    // opened is a different one.
    const OpenPage open = [this, url](const QUrl& page, LinkSchemes schemes) {
        return m_unopenedLink.open(this, page, schemes, url, [this] { Q_EMIT unopenedLinkChanged(); });
    };
    openOfficialFallback(open, url, taskState, m_store.usage(), m_store.clock());
}

} // namespace fw
