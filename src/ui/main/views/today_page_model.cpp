/*
 * Builds the Today page's values from the store and carries out the user's actions on it.
 * refresh() rebuilds the projection and the values made from it, then evaluates the usage record
 * and announces a change of visibility. While the store publishes a batch, storeChanged() normally
 * only marks a rebuild as pending, and the end of the batch performs it. Ids and row numbers
 * coming from the page are looked up in the projection last built, and what the user has opened or
 * expanded is kept in m_state, whose changes are followed by a refresh.
 */
#include "today_page_model.h"
#include "today_timeline_spots.h"

#include <QFont>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

#include "core/assign_if_changed.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/url_opener.h"
#include "ui/main/assessment_wording.h"
#include "ui/main/today_page_host.h"
#include "ui/today/header/official_source_fallback.h"
#include "core/academic_sources.h"
#include "core/class_occurrences.h"
#include "ui/today/preferences/today_preferences.h"
#include "unopened_link_texts.h"
#include "view_values.h"

namespace fw {
namespace {

// Usage kinds of the beta usage record.
constexpr int kPrimaryActionOpen = 2;

} // namespace

TodayPageModel::TodayPageModel(WhistleStore& store, UILanguagePreference& language, TodayPreferences& preferences,
                               bool studentBuild, QObject* parent)
    : QObject(parent), m_store(store), m_preferences(preferences), m_studentBuild(studentBuild)
{
    // pageChanged belongs here because onScreen() depends on the store's page, and the usage
    // record must notice the page being entered or left.
    for (auto signal : {&WhistleStore::tasksChanged, &WhistleStore::coursesChanged, &WhistleStore::assessmentsChanged,
                        &WhistleStore::classSessionsChanged, &WhistleStore::personalScheduleChanged,
                        &WhistleStore::completionSavingChanged, &WhistleStore::completionErrorChanged,
                        &WhistleStore::selectedDateChanged, &WhistleStore::configChanged,
                        &WhistleStore::pageChanged})
        connect(&m_store, signal, this, &TodayPageModel::storeChanged);
    // Must not be null: refresh() and storeChanged() read the last success through it.
    SyncPresentation* sync = m_store.syncPresentation();
    for (auto signal : {&SyncPresentation::lastSuccessChanged, &SyncPresentation::detailsChanged,
                        &SyncPresentation::stateChanged, &SyncPresentation::healthChanged,
                        &SyncPresentation::localErrorChanged})
        connect(sync, signal, this, &TodayPageModel::storeChanged);
    // A load publishes its lists one by one and a sync status read three
    // values, each with its own signal: rebuilding the page for each would
    // make the window re-bind the whole page a dozen times before its first
    // frame. The page is built once when the store has published them all.
    connect(&m_store, &WhistleStore::publicationFinished, this, [this] {
        // Not pending means no change was put off, or a full refresh has since covered it. Only
        // rebuild() is needed here, since storeChanged() evaluated the usage record when it put
        // the change off.
        if (m_rebuildPending)
            rebuild();
    });
    connect(&language, &UILanguagePreference::currentChanged, this, &TodayPageModel::refresh);
    connect(&m_preferences, &TodayPreferences::stateChanged, this, &TodayPageModel::refresh);
    connect(&m_preferences, &TodayPreferences::saveFailedChanged, this, &TodayPageModel::refresh);
    // Countdowns, the two-hour test and the next class follow the minute.
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { refresh(); });
    // Creates the first projection; the lookups below dereference it without a test.
    refresh();
}

TodayPageModel::~TodayPageModel() = default;

QString TodayPageModel::locationGlyph() const
{
    return symbolGlyph(QStringLiteral("mappin.and.ellipse"));
}

bool TodayPageModel::shown() const
{
    // The clock is part of the answer, so it can change at midnight with no store signal; the
    // minute timer picks that up.
    return todayPresentation(m_studentBuild, m_store.selectedDate(), m_store.clock())
        == TodayPresentation::StudentToday;
}

void TodayPageModel::refresh()
{
    // The order matters: the usage record reads the focus of the new projection, and
    // announceShown() comes last because rebuild() still needs the old m_wasShown to notice a
    // return to today.
    rebuild();
    m_openRecording.evaluate(m_store, onScreen(), m_projection->focus(), m_store.syncPresentation()->lastSuccess());
    announceShown();
}

void TodayPageModel::storeChanged()
{
    // A single change, or the page coming on screen or leaving it, is built
    // at once.
    if (!m_store.publishing() || shown() != m_wasShown) {
        refresh();
        return;
    }
    // The usage record follows every change of the page's change key, not
    // only the states a rebuild happens to see: the key is worked out from
    // the store as it is now, and only the page waits.
    const bool visible = onScreen();
    // m_projection is still the one from before the batch, so the focus is worked out from the
    // store directly. Off screen an empty snapshot will do, as evaluate() returns before reading
    // it.
    m_openRecording.evaluate(m_store, visible,
                             visible ? todayFocus(todayStoreInputs(m_store), m_store.clock().now()) : FirstValueSnapshot{},
                             m_store.syncPresentation()->lastSuccess());
    m_rebuildPending = true;
}

bool TodayPageModel::onScreen() const
{
    // shown() only says that this form of Today is the one due; the user may be on another page.
    return shown() && m_store.page() == Page::Today;
}

void TodayPageModel::rebuild()
{
    // Cleared whichever path led here, so a full refresh during a batch also settles an earlier
    // put-off change.
    m_rebuildPending = false;
    if (shown() && !m_wasShown) {
        // Coming back to today builds the page anew, with nothing opened.
        m_state = TodayPageState{};
    }
    // This destroys the previous projection, and references into its tasks, classes or assessments
    // end with it. m_upcoming is renewed from the new one at once so that openUpcoming() finds the
    // rows the page shows.
    m_projection = std::make_unique<FusionTodayProjection>(todayStoreInputs(m_store), m_store.clock().now());
    m_upcoming = upcomingItems(*m_projection);
    TodayStoreFlags flags;
    flags.dailyWritesEnabled = m_store.dailyWritesEnabled();
    for (const QString& identity : m_store.completionSaving())
        flags.completionSaving.insert(identity);
    flags.completionError = m_store.completionError();
    m_page = displayValue(todayPageValues(*m_projection, m_state, m_preferences, flags));
    m_editor = displayValue(todayLayoutEditorValues(m_preferences));
    Q_EMIT pageChanged();
}

void TodayPageModel::announceShown()
{
    // m_wasShown is updated only here, after the rebuild, and the signal goes out only when the
    // value really changed.
    if (assignIfChanged(m_wasShown, shown()))
        Q_EMIT shownChanged();
}

std::optional<TaskItem> TodayPageModel::taskById(const QString& id) const
{
    // Returns a copy, not a reference, so the task outlives a rebuild that a store call may set
    // off.
    for (const TaskItem& task : m_projection->tasks()) {
        if (task.id() == id)
            return task;
    }
    return std::nullopt;
}

void TodayPageModel::recordPrimaryOpen()
{
    // The store may have no usage record; the open then goes uncounted.
    if (BetaUsageStore* usage = m_store.usage())
        usage->recordUsageEvent(kPrimaryActionOpen, m_store.clock().now(), AcademicCalendar::forClock(m_store.clock()));
}

void TodayPageModel::openTask(const QString& taskId, bool primary)
{
    const auto task = taskById(taskId);
    // An id that is no longer in the projection changes no selection and counts no primary open.
    if (!task)
        return;
    m_store.setSelectedTask(task);
    if (primary)
        recordPrimaryOpen();
}

void TodayPageModel::setTaskComplete(const QString& taskId, bool complete)
{
    if (const auto task = taskById(taskId))
        m_store.applyCompletionAction(task->data, complete ? QStringLiteral("complete") : QStringLiteral("reopen"));
}

void TodayPageModel::openNextClass()
{
    if (const auto occurrence = nextClassOccurrence(*m_projection))
        m_store.setSelectedSession(SessionSelection{classSessionRecord(*occurrence)});
}

void TodayPageModel::openClass(int index)
{
    const QList<ClassOccurrence>& classes = m_projection->classes();
    // Row numbers follow the projection's class list; one outside it is ignored.
    if (index >= 0 && index < classes.size())
        m_store.setSelectedSession(SessionSelection{classSessionRecord(classes[index])});
}

void TodayPageModel::openUpcoming(int index)
{
    if (index < 0 || index >= m_upcoming.size())
        return;
    const UpcomingItem& item = m_upcoming[index];
    // A task takes precedence over a session, and an item with neither does nothing.
    if (item.task)
        m_store.setSelectedTask(item.task);
    else if (item.session)
        m_store.setSelectedSession(SessionSelection{classSessionRecord(*item.session)});
}

void TodayPageModel::showAllUpcoming()
{
    // Nothing here sets this back to false; it lasts until rebuild() resets m_state on a return to
    // today. showAllDeadlines() works the same way.
    m_state.showAllUpcoming = true;
    refresh();
}

void TodayPageModel::showAllDeadlines()
{
    m_state.showAllDue = true;
    refresh();
}

void TodayPageModel::toggleRisk()
{
    m_state.riskExpanded = !m_state.riskExpanded;
    refresh();
}

void TodayPageModel::selectAssessment(int index)
{
    const QList<AssessmentItem>& assessments = m_projection->assessments();
    if (index < 0 || index >= assessments.size())
        return;
    // Stored in m_state because refresh() below replaces the projection this entry belongs to.
    m_state.selectedAssessment = assessments[index];
    // An address that failed to open belongs to the assessment shown before, and must not be
    // offered for this one.
    m_state.unopenedSource.clear();
    // Numbers each showing of the sheet. If a link was opened at showing 1 and another assessment
    // is then selected, the number is 2 and the test in openAssessmentSource() turns false for the
    // late answer.
    ++m_assessmentShowing;
    refresh();
}

void TodayPageModel::closeAssessment()
{
    m_state.selectedAssessment.reset();
    m_state.unopenedSource.clear();
    // Closing counts as well, so an answer arriving afterwards does not match even if the same
    // assessment is opened again.
    ++m_assessmentShowing;
    refresh();
}

void TodayPageModel::openAssessmentSource()
{
    if (!m_state.selectedAssessment)
        return;
    const auto url = sourceURL(m_state.selectedAssessment->data);
    if (!url)
        return;
    // No browser took the page, now or when the launcher ended: the sheet
    // says so and offers the address, while it shows the same record.
    const QPointer<TodayPageModel> self(this);
    // The number is copied now and compared when the answer comes. The guarded pointer covers the
    // other case, that this model is gone by then.
    const int showing = m_assessmentShowing;
    openLinkOrOfferAddress(
        *url, LinkSchemes::HttpsOnly, [self, showing] { return self && self->m_assessmentShowing == showing; },
        [self](const QUrl& page) {
            if (self)
                self->setUnopenedAssessmentSource(page);
        });
}

void TodayPageModel::setUnopenedAssessmentSource(const QUrl& url)
{
    // The same address reported again causes no second rebuild.
    if (m_state.unopenedSource == url)
        return;
    m_state.unopenedSource = url;
    refresh();
}

void TodayPageModel::copyAssessmentSourceAddress() const
{
    copyLinkAddress(m_state.unopenedSource);
}

void TodayPageModel::openFallback(const QString& url, const QString& taskState)
{
    // The fallback link records through the application's usage store.
    const OpenPage open = [this, url](const QUrl& page, LinkSchemes schemes) {
        return m_unopenedLink.open(this, page, schemes, url, [this] { Q_EMIT unopenedLinkChanged(); });
    };
    openOfficialFallback(open, url, taskState, BetaUsageStore::current(), m_store.clock());
}

void TodayPageModel::showPage(const QString& page)
{
    // Names other than these three leave the page where it is.
    if (page == QStringLiteral("courses"))
        m_store.setPage(Page::Courses);
    else if (page == QStringLiteral("schedule"))
        m_store.setPage(Page::Schedule);
    else if (page == QStringLiteral("settings"))
        m_store.setPage(Page::Settings);
}

void TodayPageModel::setDetailed(bool detailed)
{
    // No refresh() here: the constructor ties it to the preferences' stateChanged. The same goes
    // for the module and reset methods below.
    m_preferences.setMode(detailed ? TodayMode::Detailed : TodayMode::Simple);
}

void TodayPageModel::openEditor()
{
    // Opening twice sends one signal. The editor's values need no building here, as each rebuild()
    // renews them.
    if (m_editorOpen)
        return;
    m_editorOpen = true;
    Q_EMIT editorOpenChanged();
}

void TodayPageModel::closeEditor()
{
    if (!m_editorOpen)
        return;
    m_editorOpen = false;
    Q_EMIT editorOpenChanged();
}

void TodayPageModel::setModuleVisible(const QString& module, bool visible)
{
    // A module name that todayModuleFromRawValue() does not know is ignored, here and in
    // moveModule().
    if (const auto which = todayModuleFromRawValue(module))
        m_preferences.setModuleVisible(*which, visible);
}

void TodayPageModel::moveModule(const QString& module, int offset)
{
    if (const auto which = todayModuleFromRawValue(module))
        m_preferences.moveModule(*which, offset);
}

void TodayPageModel::resetLayout()
{
    m_preferences.resetCurrentMode();
}

TodayTimelineLayout TodayPageModel::timelineLayout(const TodayTimelineValue& values, double railWidth,
                                                   int labelPixelSize, int coursePixelSize) const
{
    QFont label = QGuiApplication::font();
    // QFont needs a pixel size above zero, so a size of 0 or less is raised to 1.
    label.setPixelSize(std::max(1, labelPixelSize));
    // Copied after the size is set, so class labels differ from the plain ones in weight only.
    QFont classLabel = label;
    classLabel.setWeight(QFont::DemiBold);
    QFont course = QGuiApplication::font();
    course.setPixelSize(std::max(1, coursePixelSize));
    return todayTimelineLayout(values, railWidth, label, classLabel, course);
}

} // namespace fw
