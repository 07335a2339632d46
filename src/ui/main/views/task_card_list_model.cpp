/*
 * Presents a list of tasks as card rows for QML and carries out what is pressed on a card. Each
 * task is worded into a map of role values by rowValues(), and data() answers from the stored
 * rows, while the row actions go back to the task at the same position in m_tasks. Beside this,
 * the model keeps one open reporter per visible card, in the contexts that report, to record when
 * a card counts as opened on the Today page.
 */
#include "task_card_list_model.h"

#include "core/assign_if_changed.h"

#include "display_rows.h"

#include "core/display_text.h"

#include "core/store/whistle_store.h"
#include "ui/main/external_task_facts.h"
#include "ui/main/store_inputs.h"
#include "ui/main/task_wording.h"
#include "ui/main/today_page_host.h"
#include "core/academic_sources.h"
#include "view_values.h"

#include <QGuiApplication>
#include <QVariantMap>

namespace fw {

TaskCardListModel::TaskCardListModel(QString context, bool compact, WhistleStore& store, QObject* parent)
    : CardListModel(parent), m_context(std::move(context)), m_compact(compact), m_store(store)
{
    // The completion controls of every card follow the store's saving set,
    // its last completion error and its task list.
    for (auto signal : {&WhistleStore::completionSavingChanged, &WhistleStore::completionErrorChanged,
                        &WhistleStore::tasksChanged})
        connect(&m_store, signal, this, &TaskCardListModel::refreshTexts);
    // A newer successful sync can make a card that is already on screen due for another report;
    // each reporter decides that for itself. The loop walks m_openReporters while reporting, so
    // reportTodayOpen() must not add or erase entries.
    connect(m_store.syncPresentation(), &SyncPresentation::lastSuccessChanged, this, [this] {
        const std::optional<QDateTime> lastSuccess = m_store.syncPresentation()->lastSuccess();
        for (auto& [identity, reporter] : m_openReporters) {
            if (reporter.lastSuccessChanged(lastSuccess))
                reportTodayOpen(identity);
        }
    });
}

void TaskCardListModel::cardAppeared(const QString& identity)
{
    if (!reportsTodayOpen(m_context))
        return;
    // The index operator creates the reporter on a card's first appearance. Contexts that do not
    // report return above and never gain one, which leaves the sync handler's loop empty for them.
    if (m_openReporters[identity].appear(m_store.syncPresentation()->lastSuccess()))
        reportTodayOpen(identity);
}

void TaskCardListModel::cardDisappeared(const QString& identity)
{
    // Needs no context check, as a card that was never registered is simply not found. Erasing the
    // reporter means that the same card starts with a fresh one when it appears again.
    const auto reporter = m_openReporters.find(identity);
    if (reporter == m_openReporters.end())
        return;
    reporter->second.disappear();
    m_openReporters.erase(reporter);
}

// Looks the task up by identity at the moment of reporting, so the flag is worked out from the
// current task data. If the task has left the list meanwhile, nothing is recorded.
void TaskCardListModel::reportTodayOpen(const QString& identity)
{
    for (const TaskItem& task : m_tasks) {
        if (task.id() != identity)
            continue;
        const bool flag = todayOpenUsageFlag(task, todayOpenFacts(task, m_store, isTaskResolved(task.data)),
                                             m_store.clock());
        // The application's active state is read now and handed over with the flag, because a card
        // can be on screen while another window has the focus.
        recordTodayPageOpen(m_store, flag, QGuiApplication::applicationState() == Qt::ApplicationActive);
        return;
    }
}

// Counts m_tasks, whereas data() reads m_rows; the two agree because wordedRows() makes exactly
// one row per task, in the same order.
int TaskCardListModel::rowCount(const QModelIndex& parent) const
{
    return displayRowCount(parent, m_tasks.size());
}

// Null for a row outside the list, such as -1, which the row actions take as nothing to do. The
// pointer leads into m_tasks, so use it before the tasks are replaced.
const TaskItem* TaskCardListModel::taskAt(int row) const
{
    if (row < 0 || row >= m_tasks.size())
        return nullptr;
    return &m_tasks.at(row);
}

// The keys have to match the names in roleNames(), so a new role needs an entry in both. An absent
// optional text becomes an empty string, which keeps each key present. The symbols for external
// verification and the view button are added only when there is a text, so that an absent one does
// not leave a lone glyph.
QVariantMap TaskCardListModel::rowValues(const TaskItem& task) const
{
    const Clock& clock = m_store.clock();
    const TaskCardTexts texts = taskCardTexts(task, m_context, false, clock);
    return {
        {QStringLiteral("title"), texts.title},
        {QStringLiteral("courseCode"), texts.courseCode},
        {QStringLiteral("badge"), texts.badge.text},
        {QStringLiteral("badgeTone"), toneName(texts.badge.tone)},
        {QStringLiteral("deadline"), symbolGlyph(QStringLiteral("clock")) + u' ' + texts.deadline},
        {QStringLiteral("deadlineTone"), toneName(texts.deadlineTone)},
        {QStringLiteral("focusNote"), texts.focusNote.value_or(QString())},
        {QStringLiteral("facts"), externalTaskFactLines(task, clock)},
        {QStringLiteral("applicabilityBadge"), texts.applicabilityBadge.value_or(QString())},
        {QStringLiteral("suggestionHeading"), texts.suggestionHeading.value_or(QString())},
        {QStringLiteral("suggestionNote"), texts.suggestionNote.value_or(QString())},
        {QStringLiteral("priorityReason"), texts.priorityReason.value_or(QString())},
        {QStringLiteral("requirementChanged"), texts.requirementChanged.value_or(QString())},
        {QStringLiteral("conflictNote"), texts.conflictNote.value_or(QString())},
        {QStringLiteral("externalVerification"),
         texts.externalVerification
             ? symbolGlyph(QStringLiteral("arrow.up.right.square")) + u' ' + *texts.externalVerification
             : QString()},
        {QStringLiteral("controls"), QVariant::fromValue(completionControlsValue(completionControlsModel(task, m_store)))},
        {QStringLiteral("stateSourcesTitle"), texts.stateSourcesTitle.value_or(QString())},
        {QStringLiteral("stateSourcesLines"), texts.stateSourcesLines},
        {QStringLiteral("localOnlyNote"), texts.localOnlyNote.value_or(QString())},
        {QStringLiteral("sourceLabel"), texts.sourceLabel},
        {QStringLiteral("detailsButton"), texts.detailsButton},
        {QStringLiteral("viewTaskButton"),
         texts.viewTaskButton ? *texts.viewTaskButton + u' ' + symbolGlyph(QStringLiteral("arrow.up.right")) : QString()},
        {QStringLiteral("compact"), m_compact},
        {QStringLiteral("identity"), task.id()},
        {QStringLiteral("completionIdentity"), stringValue(task.data, "completion_identity")},
    };
}

// Words every task afresh; the wording depends on the clock and the store as well as on the task,
// so unchanged tasks can still give different rows.
QList<QVariantMap> TaskCardListModel::wordedRows() const
{
    QList<QVariantMap> rows;
    for (const TaskItem& task : m_tasks)
        rows.append(rowValues(task));
    return rows;
}

QVariant TaskCardListModel::data(const QModelIndex& index, int role) const
{
    return displayRowValue(*this, m_rows, index, role, TitleRole);
}

// The names are spelled exactly like the keys of rowValues().
QHash<int, QByteArray> TaskCardListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {CourseCodeRole, "courseCode"},
            {BadgeRole, "badge"},
            {BadgeToneRole, "badgeTone"},
            {DeadlineRole, "deadline"},
            {DeadlineToneRole, "deadlineTone"},
            {FocusNoteRole, "focusNote"},
            {FactsRole, "facts"},
            {ApplicabilityBadgeRole, "applicabilityBadge"},
            {SuggestionHeadingRole, "suggestionHeading"},
            {SuggestionNoteRole, "suggestionNote"},
            {PriorityReasonRole, "priorityReason"},
            {RequirementChangedRole, "requirementChanged"},
            {ConflictNoteRole, "conflictNote"},
            {ExternalVerificationRole, "externalVerification"},
            {ControlsRole, "controls"},
            {StateSourcesTitleRole, "stateSourcesTitle"},
            {StateSourcesLinesRole, "stateSourcesLines"},
            {LocalOnlyNoteRole, "localOnlyNote"},
            {SourceLabelRole, "sourceLabel"},
            {DetailsButtonRole, "detailsButton"},
            {ViewTaskButtonRole, "viewTaskButton"},
            {CompactRole, "compact"},
            {IdentityRole, "identity"},
            {CompletionIdentityRole, "completionIdentity"}};
}

// The order of the condition matters: the note is withdrawn only if replaceItems() answers true,
// and the signal follows only if withdraw() does too. Setting an unchanged list can therefore
// leave a note standing.
void TaskCardListModel::setTasks(const QList<TaskItem>& tasks)
{
    // Other rows: a note would stand under another task's link.
    if (replaceItems(m_tasks, tasks) && m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

// The compact flag is a value inside each row, so a change has to reword the rows to reach the
// cards.
void TaskCardListModel::setCompact(bool compact)
{
    if (!assignIfChanged(m_compact, compact))
        return;
    refreshTexts();
}

void TaskCardListModel::openDetails(int row)
{
    if (const TaskItem* task = taskAt(row))
        m_store.setSelectedTask(*task);
}

// The row number, as text, is the place where a note about an unopened link shows: a press on row
// 2 gives "2". That ties the note to a position rather than to a task. A task without a Canvas
// address does nothing.
void TaskCardListModel::openTask(int row)
{
    const TaskItem* task = taskAt(row);
    if (!task)
        return;
    // The Canvas link of a task may be http as well as https.
    if (const auto url = canvasURL(task->data))
        m_unopenedLink.open(this, *url, LinkSchemes::HttpsOrHttp, QString::number(row),
                            [this] { Q_EMIT unopenedLinkChanged(); });
}

// Refreshes nothing itself; the cards follow once the store emits one of the signals connected in
// the constructor.
void TaskCardListModel::applyAction(int row, const QString& action)
{
    if (const TaskItem* task = taskAt(row))
        m_store.applyCompletionAction(task->data, action);
}

} // namespace fw
