/*
 * Builds the Settings page's two layouts from the store and sends its buttons back to the store. A
 * store, sync or language signal, or the 60-second timer, leads to reload(), which words one state
 * snapshot, stores it in the values the view reads and emits textsChanged. The same pass refills
 * the lists of courses, tasks and links in row order, so an action that arrives with a row index
 * finds its object there. While the page sleeps, reload() stops before touching any of this;
 * wake() brings the parts and then the page up to date.
 */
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
#include "symbol_icons.h"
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

SettingsValueRowValue valueRow(const SettingsValueRow& row)
{
    // Filled by position, so the order must follow the fields of SettingsValueRowValue. One symbol
    // yields both the glyph and the icon name, which leaves the glyph to show when the icon is
    // empty.
    return {valueRowGlyph(row.symbol), row.label, row.value, toneName(row.valueTone), symbolIconName(row.symbol)};
}

// Rows keep the list's order because an action sends back a position, not an identity: restoring
// row 2 takes m_hiddenCourses.at(2), which reload() fills in the same order. The store is needed
// only for a task's completion controls.
HiddenItemsValue hiddenItemsValue(const HiddenItemsList& list, const WhistleStore& store)
{
    HiddenItemsValue value;
    for (const HiddenCourseRow& row : list.courses)
        value.courses.append(HiddenCourseValue{row.title, row.restoreButton, row.course.id()});
    for (const IgnoredTaskRow& row : list.tasks) {
        value.tasks.append(IgnoredTaskValue{row.text, row.task.completionIdentity(),
                                            completionControlsValue(completionControlsModel(row.task, store))});
    }
    value.notice = list.notice;
    return value;
}

// Copies the worded texts and flags unchanged and adds glyphs and nested values. A new text
// reaches the view only once it is copied here and declared as a property of StudentSettingsValue.
StudentSettingsValue studentValue(const StudentSettingsTexts& t, const WhistleStore& store)
{
    StudentSettingsValue value;
    value.accountTitle = t.accountTitle;
    value.accountGlyph = QStringLiteral("◉");
    value.accountText = t.accountText;
    value.tokenNotice = t.tokenNotice;
    value.reconnectButton = t.reconnectButton;
    value.reconnectEnabled = t.reconnectEnabled;
    value.syncTitle = t.syncTitle;
    value.syncGlyph = symbolGlyph(t.syncSymbol);
    value.fullSyncButton = t.fullSyncButton;
    value.fullSyncEnabled = t.fullSyncEnabled;
    value.syncNote = t.syncNote;
    value.backgroundSyncToggle = t.backgroundSyncToggle;
    value.backgroundSyncOn = t.backgroundSyncOn;
    value.backgroundSyncEnabled = t.backgroundSyncEnabled;
    value.backgroundSyncReason = t.backgroundSyncReason;
    value.scheduleTitle = t.scheduleTitle;
    value.scheduleGlyph = symbolGlyph(t.scheduleSymbol);
    value.viewScheduleButton = t.viewScheduleButton;
    value.sourcesTitle = t.sourcesTitle;
    value.sourcesGlyph = QStringLiteral("⌕");
    value.sourcesNote = t.sourcesNote;
    value.sourcesDisclosure = t.sourcesDisclosure;
    value.sourcesEnabled = t.sourcesEnabled;
    value.hiddenItemsTitle = t.hiddenItemsTitle;
    value.hiddenItemsEnabled = t.hiddenItemsEnabled;
    value.hiddenItems = hiddenItemsValue(t.hiddenItems, store);
    value.customizeLayoutButton = t.customizeLayoutButton;
    value.timeZoneRow = valueRow(t.timeZoneRow);
    value.disclaimer = t.disclaimer;
    value.versionLabel = t.versionLabel;
    value.feedbackButton = t.feedbackButton;
    return value;
}

// Works like studentValue(), except that optional texts become empty strings, since the value's
// fields are plain strings.
InternalSettingsValue internalValue(const InternalSettingsTexts& t, const WhistleStore& store)
{
    InternalSettingsValue value;
    for (const GradingMappingCourseGroup& group : t.gradingDiagnostics) {
        GradingDiagnosticGroup shown{group.title, {}};
        for (const GradingMappingItemRow& item : group.items)
            shown.items.append(GradingDiagnosticItem{item.title, item.state, item.reason, item.link.value_or(QString())});
        value.gradingDiagnostics.append(shown);
    }
    value.readOnlyNotice = t.readOnlyNotice.value_or(QString());
    value.syncTitle = t.syncTitle;
    value.syncNote = t.syncNote;
    value.fullSyncButton = t.fullSyncButton;
    value.fullSyncEnabled = t.fullSyncEnabled;
    value.scheduleTitle = t.scheduleTitle;
    value.scheduleGlyph = symbolGlyph(QStringLiteral("calendar"));
    value.scheduleButton = t.scheduleButton;
    value.scheduleEnabled = t.scheduleEnabled;
    value.gradingDiagnosticsTitle = t.gradingDiagnosticsTitle;
    value.hiddenItemsTitle = t.hiddenItemsTitle;
    value.hiddenItems = hiddenItemsValue(t.hiddenItems, store);
    value.automaticRow = valueRow(t.automaticRow);
    value.backgroundScanToggle = t.backgroundScanToggle;
    value.backgroundScanOn = t.backgroundScanOn;
    value.backgroundScanEnabled = t.backgroundScanEnabled;
    value.backgroundScanReason = t.backgroundScanReason;
    value.tokenRow = valueRow(t.tokenRow);
    value.languageRow = valueRow(t.languageRow);
    value.timeZoneRow = valueRow(t.timeZoneRow);
    value.backgroundScanText = t.backgroundScanText;
    value.coverageNote = t.coverageNote.value_or(QString());
    value.reconnectButton = t.reconnectButton;
    value.reconnectEnabled = t.reconnectEnabled;
    value.versionLine = t.versionLine;
    return value;
}

} // namespace

// The sync label, source map and external platforms share the page's start state, which is why
// wake() has to wake them too. The language row takes none.
SettingsPageModel::SettingsPageModel(WhistleStore& store, UILanguagePreference& language, bool studentLayout,
                                     QObject* parent, PageStart start)
    : QObject(parent), m_store(store), m_studentLayout(studentLayout), m_sleep(start), m_languageRow(language, this),
      m_syncLabel(store, language, this, start), m_sourceMap(store, language, this, start),
      m_externalPlatforms(store, language, this, start)
{
    // One loop can serve these because the signals share a single member pointer type; a signal
    // with other parameters cannot join the braces and needs its own connect.
    for (auto signal : {&WhistleStore::configChanged, &WhistleStore::busyChanged, &WhistleStore::errorChanged,
                        &WhistleStore::automaticEnabledChanged, &WhistleStore::scheduleBusyChanged,
                        &WhistleStore::backgroundSyncReasonChanged,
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
    // The parts wake first, so they are current before the page's own textsChanged goes out.
    m_syncLabel.wake();
    m_sourceMap.wake();
    m_externalPlatforms.wake();
    if (m_sleep.wake())
        reload();
}

void SettingsPageModel::reload()
{
    // Returning here leaves the old values and lists together, so rows and indices still agree.
    if (m_sleep.putOff())
        return;
    const InternalSettingsState state = internalSettingsState(m_store);
    const Json info = Bundle::infoDictionary();
    const StudentSettingsTexts student = studentSettingsTexts(
        state.settings, bundleFlag("FernwhistleSyntheticPreview"), QString::fromUtf8(m_store.clock().timeZoneId()), info);
    const InternalSettingsTexts internal = internalSettingsTexts(state, info, m_store.clock());
    m_student = displayValue(studentValue(student, m_store));
    // Made on every reload, but the source map keeps the first offer that has a report folder and
    // ignores later ones. The callback captures the store instead of this page, so it does not
    // depend on the page still existing.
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
    // A missing link is stored as an empty optional instead of being skipped. For items that are
    // linked, unlinked and linked, the inner list has three entries and item 2 reaches the third;
    // dropping the gap would shift the positions.
    m_gradingLinks.clear();
    for (const GradingMappingCourseGroup& group : internal.gradingDiagnostics) {
        QList<std::optional<QUrl>> links;
        for (const GradingMappingItemRow& item : group.items)
            links.append(item.linkURL);
        m_gradingLinks.append(links);
    }

    // Comes last because student, internal and syncLines all notify through this one signal, and
    // the lists must already match the rows it makes the view read.
    Q_EMIT textsChanged();
}

void SettingsPageModel::reconnectCanvas()
{
    // The button is disabled in read-only mode; a call that still arrives
    // (keyboard, stale binding) is refused the same way.
    if (!m_store.dailyWritesEnabled())
        return;
    // The app stays connected behind the screen until a new token is in:
    // the student may cancel back to it.
    m_store.setSetupCancellable(true);
    // The qualifier is needed: this method hides the free function of the same name.
    fw::reconnectCanvas(m_store);
}

void SettingsPageModel::fullSync()
{
    m_store.startEngineSync(true, false, QStringLiteral("app"));
}

void SettingsPageModel::setBackgroundSync(bool enabled)
{
    // The switch's enabled flag dates from the last reload, so the store is asked again here. A
    // change that arrives while the schedule is busy is dropped, not queued.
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
    // An index counts rows of the last reload; one that does not fit the current list is ignored.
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
    // The outcome may arrive after the page is gone. The guarded pointer is then null and no
    // signal is emitted.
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
    // The place string marks where an address that did not open is shown: group 2, item 0 gives
    // "2-0". An item without a link does nothing.
    if (item >= 0 && item < links.size() && links.at(item))
        m_unopenedLink.open(this, *links.at(item), LinkSchemes::HttpsOnly, QStringLiteral("%1-%2").arg(group).arg(item),
                            [this] { Q_EMIT unopenedLinkChanged(); });
}

} // namespace fw
