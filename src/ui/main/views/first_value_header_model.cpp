#include "first_value_header_model.h"

#include "view_values.h"

#include "core/date_texts.h"
#include "core/store/whistle_store.h"
#include "core/store/week_loading.h"
#include "core/ui_language_preference.h"
#include "ui/main/assessment_wording.h"
#include "ui/main/store_inputs.h"
#include "ui/today/header/first_value_header.h"
#include "core/academic_sources.h"

namespace fw {
namespace {

constexpr int kPrimaryActionOpen = 2;

} // namespace

FirstValueHeaderModel::FirstValueHeaderModel(WhistleStore& store, UILanguagePreference& language, QObject* parent,
                                             PageStart start)
    : QObject(parent), m_store(store), m_sleep(start), m_coverage(store, language, std::nullopt, false, this, start)
{
    for (auto signal : {&WhistleStore::tasksChanged, &WhistleStore::mainChanged, &WhistleStore::assessmentsChanged,
                        &WhistleStore::classSessionsChanged, &WhistleStore::personalScheduleChanged,
                        &WhistleStore::completionSavingChanged, &WhistleStore::configChanged,
                        &WhistleStore::pageChanged, &WhistleStore::selectedDateChanged})
        connect(&m_store, signal, this, &FirstValueHeaderModel::refresh);
    SyncPresentation* sync = m_store.syncPresentation();
    for (auto signal : {&SyncPresentation::lastSuccessChanged, &SyncPresentation::detailsChanged,
                        &SyncPresentation::stateChanged})
        connect(sync, signal, this, &FirstValueHeaderModel::refresh);
    connect(&language, &UILanguagePreference::currentChanged, this, &FirstValueHeaderModel::refresh);
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { refresh(); });
    refresh();
}

FirstValueHeaderModel::~FirstValueHeaderModel() = default;

void FirstValueHeaderModel::wake()
{
    m_coverage.wake();
    if (m_sleep.wake())
        refresh();
}

void FirstValueHeaderModel::refresh()
{
    if (m_sleep.putOff())
        return;
    const QDateTime now = m_store.clock().now();
    const SyncPresentation& sync = *m_store.syncPresentation();
    FocusInputs focus;
    for (const TaskItem& task : visibleTasks(m_store.tasks(), m_store))
        focus.tasks.push_back(task.data);
    focus.sessions = dictionaryArrayValue(m_store.confirmedClassSessions(), "sessions");
    for (const AssessmentItem& assessment : assessmentsForCourse(m_store.assessments(), std::nullopt))
        focus.assessments.push_back(assessment.data);
    // Read in place, an alias into the shared status: the document can be
    // megabytes, and the snapshot keeps it for its gaps.
    if (const Json* coverage = member(sync.details(), "task_source_coverage"))
        focus.coverage = std::shared_ptr<const Json>(sync.sharedDetails(), coverage);
    // A sync in trouble vouches for nothing.
    if (!isUnusableSyncState(sync.syncStateCode()))
        focus.lastSync = sync.lastSuccess();
    focus.canvasHost = configuredCanvasHost(m_store.config());
    m_snapshot = buildFirstValueSnapshot(focus, now, AcademicCalendar::forClock(m_store.clock()));
    // Another action leads: the note was about the page of the one before.
    if (!m_unopenedLink.place().isEmpty() && (!m_snapshot.primary || m_snapshot.primary->key != m_unopenedLink.place())
        && m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();

    FirstValueHeaderInputs inputs;
    inputs.snapshot = m_snapshot;
    inputs.hasOpenMainTask = hasOpenMainTask(m_store.main());
    for (const QString& identity : m_store.completionSaving())
        inputs.completionSaving.insert(identity);
    inputs.now = now;
    const QString language = stringValue(m_store.config(), "language");
    Clock& clock = m_store.clock();
    inputs.format = [language, &clock](const QDateTime& date, const QString& pattern) {
        return formatDate(date, pattern, language, UILanguagePreference::shared(), clock);
    };
    m_values = displayValue(firstValueHeaderValues(inputs));
    Q_EMIT valuesChanged();
    if (m_reportsTodayOpens) {
        const bool onScreen = m_store.page() == Page::Today
            && AcademicCalendar::forClock(m_store.clock()).isToday(m_store.selectedDate(), now);
        m_openRecording.evaluate(m_store, onScreen, m_snapshot, sync.lastSuccess());
    }
}

void FirstValueHeaderModel::setReportsTodayOpens(bool reports)
{
    if (m_reportsTodayOpens == reports)
        return;
    m_reportsTodayOpens = reports;
    refresh();
}

void FirstValueHeaderModel::recordPrimaryOpen()
{
    if (BetaUsageStore* usage = m_store.usage())
        usage->recordUsageEvent(kPrimaryActionOpen, m_store.clock().now(), AcademicCalendar::forClock(m_store.clock()));
}

void FirstValueHeaderModel::openPrimary()
{
    if (!m_snapshot.primary)
        return;
    // A copy, like every value handed to the store: any change the store
    // publishes rebuilds the snapshot.
    const FocusAction action = *m_snapshot.primary;
    const auto open = [this, &action](const QUrl& url, LinkSchemes schemes) {
        return m_unopenedLink.open(this, url, schemes, action.key, [this] { Q_EMIT unopenedLinkChanged(); });
    };
    if (action.kind == QStringLiteral("task")) {
        if (const auto url = primaryCanvasLink(action.item, configuredCanvasHost(m_store.config()))) {
            if (!open(*url, LinkSchemes::HttpsOrHttp))
                return;
        } else {
            m_store.setSelectedTask(TaskItem{action.item});
        }
    } else if (action.kind == QStringLiteral("session")) {
        m_store.setSelectedSession(SessionSelection{action.item});
    } else {
        const auto url = sourceURL(action.item);
        if (!url || !open(*url, LinkSchemes::HttpsOnly))
            return;
    }
    recordPrimaryOpen();
}

void FirstValueHeaderModel::secondaryAction()
{
    if (!m_snapshot.primary || m_snapshot.primary->kind != QStringLiteral("task"))
        return;
    const Json item = m_snapshot.primary->item;
    if (lenientBoolValue(item, "manual_completion_allowed")) {
        m_store.applyCompletionAction(item, QStringLiteral("complete"));
        return;
    }
    m_store.setSelectedTask(TaskItem{item});
    recordPrimaryOpen();
}

void FirstValueHeaderModel::selectWeekDay(int index)
{
    if (index < 0 || index >= m_snapshot.week.size())
        return;
    // A copy: the selection's change signal rebuilds the snapshot, and the
    // store reads the day again after it.
    const QDateTime day = m_snapshot.week[index].when;
    m_store.weekLoading().selectDate(day);
}

} // namespace fw
