#include "settings_page_model.h"

#include "core/bundle_flag.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/bundle.h"
#include "platform/url_opener.h"
#include "ui/main/courses/course_store_inputs.h"
#include "ui/main/settings/coverage_diagnostics_rebuild.h"
#include "ui/main/sources/sync_settings_texts.h"
#include "ui/main/store_inputs.h"
#include "view_values.h"

#include <QPointer>

namespace fw {
namespace {

// The value rows' symbols, drawn with glyphs the bundled fonts have.
QString valueRowGlyph(const QString& symbol)
{
    if (symbol == u"location")
        return QStringLiteral("⊙");
    if (symbol == u"globe")
        return QStringLiteral("◍");
    if (symbol == u"key")
        return QStringLiteral("⚷");
    return symbolGlyph(symbol);
}

QVariantMap valueRow(const SettingsValueRow& row)
{
    return {{QStringLiteral("glyph"), valueRowGlyph(row.symbol)},
            {QStringLiteral("label"), row.label},
            {QStringLiteral("value"), row.value},
            {QStringLiteral("valueTone"), toneName(row.valueTone)}};
}

QVariantMap hiddenItemsValue(const HiddenItemsList& list, const WhistleStore& store)
{
    QVariantList courses;
    for (const HiddenCourseRow& row : list.courses) {
        courses.append(
            QVariantMap{{QStringLiteral("title"), row.title},
                        {QStringLiteral("restoreButton"), row.restoreButton},
                        {QStringLiteral("courseCode"), row.course.id()}});
    }
    QVariantList tasks;
    for (const IgnoredTaskRow& row : list.tasks) {
        tasks.append(QVariantMap{{QStringLiteral("text"), row.text},
                                 {QStringLiteral("identity"), row.task.completionIdentity()},
                                 {QStringLiteral("controls"),
                                  QVariant::fromValue(completionControlsValue(completionControlsModel(row.task, store)))}});
    }
    return {{QStringLiteral("courses"), courses},
            {QStringLiteral("tasks"), tasks},
            {QStringLiteral("notice"), list.notice}};
}

QVariantMap studentValue(const StudentSettingsTexts& t, const WhistleStore& store)
{
    return {{QStringLiteral("accountTitle"), t.accountTitle},
            {QStringLiteral("accountGlyph"), QStringLiteral("◉")},
            {QStringLiteral("accountText"), t.accountText},
            {QStringLiteral("tokenNotice"), t.tokenNotice},
            {QStringLiteral("reconnectButton"), t.reconnectButton},
            {QStringLiteral("reconnectEnabled"), t.reconnectEnabled},
            {QStringLiteral("syncTitle"), t.syncTitle},
            {QStringLiteral("syncGlyph"), symbolGlyph(t.syncSymbol)},
            {QStringLiteral("fullSyncButton"), t.fullSyncButton},
            {QStringLiteral("fullSyncEnabled"), t.fullSyncEnabled},
            {QStringLiteral("syncNote"), t.syncNote},
            {QStringLiteral("backgroundSyncToggle"), t.backgroundSyncToggle},
            {QStringLiteral("backgroundSyncOn"), t.backgroundSyncOn},
            {QStringLiteral("backgroundSyncEnabled"), t.backgroundSyncEnabled},
            {QStringLiteral("scheduleTitle"), t.scheduleTitle},
            {QStringLiteral("scheduleGlyph"), symbolGlyph(t.scheduleSymbol)},
            {QStringLiteral("viewScheduleButton"), t.viewScheduleButton},
            {QStringLiteral("sourcesTitle"), t.sourcesTitle},
            {QStringLiteral("sourcesGlyph"), QStringLiteral("⌕")},
            {QStringLiteral("sourcesNote"), t.sourcesNote},
            {QStringLiteral("sourcesDisclosure"), t.sourcesDisclosure},
            {QStringLiteral("sourcesEnabled"), t.sourcesEnabled},
            {QStringLiteral("hiddenItemsTitle"), t.hiddenItemsTitle},
            {QStringLiteral("hiddenItemsEnabled"), t.hiddenItemsEnabled},
            {QStringLiteral("hiddenItems"), hiddenItemsValue(t.hiddenItems, store)},
            {QStringLiteral("customizeLayoutButton"), t.customizeLayoutButton},
            {QStringLiteral("timeZoneRow"), valueRow(t.timeZoneRow)},
            {QStringLiteral("disclaimer"), t.disclaimer},
            {QStringLiteral("versionLabel"), t.versionLabel},
            {QStringLiteral("feedbackButton"), t.feedbackButton}};
}

QVariantMap internalValue(const InternalSettingsTexts& t, const WhistleStore& store)
{
    QVariantList groups;
    for (const GradingMappingCourseGroup& group : t.gradingDiagnostics) {
        QVariantList items;
        for (const GradingMappingItemRow& item : group.items) {
            items.append(QVariantMap{{QStringLiteral("title"), item.title},
                                     {QStringLiteral("state"), item.state},
                                     {QStringLiteral("reason"), item.reason},
                                     {QStringLiteral("link"), item.link.value_or(QString())}});
        }
        groups.append(QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("items"), items}});
    }
    return {{QStringLiteral("readOnlyNotice"), t.readOnlyNotice.value_or(QString())},
            {QStringLiteral("syncTitle"), t.syncTitle},
            {QStringLiteral("syncNote"), t.syncNote},
            {QStringLiteral("fullSyncButton"), t.fullSyncButton},
            {QStringLiteral("fullSyncEnabled"), t.fullSyncEnabled},
            {QStringLiteral("scheduleTitle"), t.scheduleTitle},
            {QStringLiteral("scheduleGlyph"), symbolGlyph(QStringLiteral("calendar"))},
            {QStringLiteral("scheduleButton"), t.scheduleButton},
            {QStringLiteral("scheduleEnabled"), t.scheduleEnabled},
            {QStringLiteral("gradingDiagnosticsTitle"), t.gradingDiagnosticsTitle},
            {QStringLiteral("gradingDiagnostics"), groups},
            {QStringLiteral("hiddenItemsTitle"), t.hiddenItemsTitle},
            {QStringLiteral("hiddenItems"), hiddenItemsValue(t.hiddenItems, store)},
            {QStringLiteral("automaticRow"), valueRow(t.automaticRow)},
            {QStringLiteral("backgroundScanToggle"), t.backgroundScanToggle},
            {QStringLiteral("backgroundScanOn"), t.backgroundScanOn},
            {QStringLiteral("backgroundScanEnabled"), t.backgroundScanEnabled},
            {QStringLiteral("tokenRow"), valueRow(t.tokenRow)},
            {QStringLiteral("languageRow"), valueRow(t.languageRow)},
            {QStringLiteral("timeZoneRow"), valueRow(t.timeZoneRow)},
            {QStringLiteral("backgroundScanText"), t.backgroundScanText},
            {QStringLiteral("coverageNote"), t.coverageNote.value_or(QString())},
            {QStringLiteral("reconnectButton"), t.reconnectButton},
            {QStringLiteral("reconnectEnabled"), t.reconnectEnabled},
            {QStringLiteral("versionLine"), t.versionLine}};
}

} // namespace

SettingsPageModel::SettingsPageModel(WhistleStore& store, UILanguagePreference& language, bool studentLayout,
                                     QObject* parent, PageStart start)
    : QObject(parent), m_store(store), m_studentLayout(studentLayout), m_sleep(start), m_languageRow(language, this),
      m_syncLabel(store, language, this, start), m_sourceMap(store, language, this, start),
      m_externalPlatforms(store, language, this, start)
{
    for (auto signal : {&WhistleStore::configChanged, &WhistleStore::busyChanged, &WhistleStore::errorChanged,
                        &WhistleStore::automaticEnabledChanged, &WhistleStore::scheduleBusyChanged,
                        &WhistleStore::coursesChanged, &WhistleStore::tasksChanged,
                        &WhistleStore::completionSavingChanged, &WhistleStore::completionErrorChanged,
                        &WhistleStore::gradeCoursesChanged, &WhistleStore::coverageNoteChanged,
                        &WhistleStore::personalScheduleChanged, &WhistleStore::hiddenCoursesChanged})
        connect(&m_store, signal, this, &SettingsPageModel::reload);
    connect(m_store.syncPresentation(), &SyncPresentation::stateChanged, this, &SettingsPageModel::reload);
    connect(&language, &UILanguagePreference::currentChanged, this, &SettingsPageModel::reload);
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { reload(); });
    reload();
}

void SettingsPageModel::wake()
{
    m_syncLabel.wake();
    m_sourceMap.wake();
    m_externalPlatforms.wake();
    if (m_sleep.wake())
        reload();
}

void SettingsPageModel::reload()
{
    if (m_sleep.putOff())
        return;
    const InternalSettingsState state = internalSettingsState(m_store);
    const Json info = Bundle::infoDictionary();
    const StudentSettingsTexts student = studentSettingsTexts(
        state.settings, bundleFlag("FernwhistleSyntheticPreview"), QString::fromUtf8(m_store.clock().timeZoneId()), info);
    const InternalSettingsTexts internal = internalSettingsTexts(state, info, m_store.clock());
    m_student = displayValue(studentValue(student, m_store));
    m_sourceMap.offerCoverageReport(student.diagnosticsOutput, [&store = m_store](std::function<void(bool)> completion) {
        regenerateDiagnosticsAction(store, std::move(completion));
    });
    m_syncLines = syncSettingsLines(*m_store.syncPresentation(), m_store.clock());
    m_internal = displayValue(internalValue(internal, m_store));
    // Both layouts list the same hidden courses and ignored tasks.
    m_hiddenCourses.clear();
    for (const HiddenCourseRow& row : student.hiddenItems.courses)
        m_hiddenCourses.append(row.course);
    m_ignoredTasks.clear();
    for (const IgnoredTaskRow& row : student.hiddenItems.tasks)
        m_ignoredTasks.append(row.task);
    m_gradingLinks.clear();
    for (const GradingMappingCourseGroup& group : internal.gradingDiagnostics) {
        QList<std::optional<QUrl>> links;
        for (const GradingMappingItemRow& item : group.items)
            links.append(item.linkURL);
        m_gradingLinks.append(links);
    }

    Q_EMIT textsChanged();
}

void SettingsPageModel::reconnectCanvas()
{
    // The button is disabled in read-only mode; a call that still arrives
    // (keyboard, stale binding) is refused the same way.
    if (!m_store.dailyWritesEnabled())
        return;
    fw::reconnectCanvas(m_store);
}

void SettingsPageModel::fullSync()
{
    m_store.startEngineSync(true, false, QStringLiteral("app"));
}

void SettingsPageModel::setBackgroundSync(bool enabled)
{
    if (!m_store.dailyWritesEnabled() || m_store.scheduleBusy())
        return;
    m_store.updateBackgroundSync(enabled);
}

void SettingsPageModel::viewSchedule()
{
    m_store.setPage(Page::Schedule);
}

void SettingsPageModel::restoreCourse(int index)
{
    if (index >= 0 && index < m_hiddenCourses.size())
        fw::restoreCourse(m_store, m_hiddenCourses.at(index));
}

void SettingsPageModel::applyIgnoredTaskAction(int index, const QString& action)
{
    if (index >= 0 && index < m_ignoredTasks.size())
        m_store.applyCompletionAction(m_ignoredTasks.at(index).data, action);
}

void SettingsPageModel::customizeLayout()
{
    Q_EMIT customizeLayoutRequested();
}

void SettingsPageModel::showFeedback()
{
    Q_EMIT feedbackRequested();
}

void SettingsPageModel::regenerateDiagnostics()
{
    QPointer<SettingsPageModel> self(this);
    regenerateDiagnosticsAction(m_store, [self](bool ok) {
        if (self)
            Q_EMIT self->diagnosticsRegenerated(ok);
    });
}

void SettingsPageModel::openGradingItem(int group, int item)
{
    if (group < 0 || group >= m_gradingLinks.size())
        return;
    const auto& links = m_gradingLinks.at(group);
    if (item >= 0 && item < links.size() && links.at(item))
        UrlOpener::current().openExternalUrl(*links.at(item), LinkSchemes::HttpsOnly);
}

} // namespace fw
