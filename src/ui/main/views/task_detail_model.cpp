/*
 * Keeps the task detail sheet in step with the store's selected task. selectionChanged() records
 * the task the sheet opened with, and rebuild() turns the freshest copy into content and controls,
 * signalling only when either differs. The open functions look the task up again at the moment of
 * the press and pass their link through openAt(), while close() and applyAction() only tell the
 * store, whose signals then bring the sheet up to date.
 */
#include "task_detail_model.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "ui/main/external_task_facts.h"
#include "ui/main/grades/grade_texts.h"
#include "ui/main/grades/grading_significance.h"
#include "ui/main/store_inputs.h"
#include "ui/main/task_detail_texts.h"
#include "view_values.h"

#include "core/bilingual_text.h"
#include "core/display_text.h"

#include <algorithm>

namespace fw {

TaskDetailModel::TaskDetailModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store)
{
    connect(&m_store, &WhistleStore::selectedTaskChanged, this, &TaskDetailModel::selectionChanged);
    for (auto signal : {&WhistleStore::tasksChanged, &WhistleStore::completionSavingChanged,
                        &WhistleStore::completionErrorChanged, &WhistleStore::configChanged})
        connect(&m_store, signal, this, &TaskDetailModel::rebuild);
    connect(&language, &UILanguagePreference::currentChanged, this, &TaskDetailModel::rebuild);
    // The unopened-link texts have their own notify signal, so contentChanged() would not make the
    // view read them again in the new language.
    connect(&language, &UILanguagePreference::currentChanged, this, &TaskDetailModel::unopenedLinkChanged);
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { rebuild(); });
    // Picks up a task that was already selected before this model was created.
    selectionChanged();
}

// Defined here because the header only forward-declares ClockTimer, and the unique_ptr needs the
// complete type to delete it.
TaskDetailModel::~TaskDetailModel() = default;

// Asks the store, not m_fallback, so the answer follows the selection even before
// selectionChanged() has run.
bool TaskDetailModel::isOpen() const { return m_store.selectedTask().has_value(); }

void TaskDetailModel::selectionChanged()
{
    // Must be read before m_fallback is overwritten below.
    const bool wasOpen = m_fallback.has_value();
    // Each selection opens the sheet afresh with the selected task as its fallback.
    m_fallback = m_store.selectedTask();
    // A note about an unopened link belongs to the previous selection and must not show under the
    // new one.
    if (m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
    rebuild();
    // False only when there was no task and still is none. Going from task A to task B leaves
    // wasOpen equal to has_value(), yet the second test still emits. The signal comes after
    // rebuild(), so a view reacting to it finds the new content in place.
    if (wasOpen != m_fallback.has_value() || m_fallback)
        Q_EMIT openChanged();
}

std::optional<TaskItem> TaskDetailModel::currentTask() const
{
    if (!m_fallback)
        return std::nullopt;
    return currentDetailTask(*m_fallback, m_store.tasks(), m_store.selectedTask());
}

void TaskDetailModel::rebuild()
{
    const auto task = currentTask();
    if (!task) {
        // Clears once and then stays quiet, so minute ticks with a closed sheet emit nothing.
        if (m_content != TaskDetailContent{} || m_controls != CompletionControlsValue{}) {
            m_content = {};
            m_controls = {};
            Q_EMIT contentChanged();
        }
        return;
    }
    const Clock& clock = m_store.clock();
    const TaskDetailTexts texts = taskDetailTexts(*task, clock);
    TaskDetailContent content;
    content.heading = texts.heading;
    content.closeButton = texts.closeButton;
    content.courseCode = texts.courseCode;
    content.title = texts.title;
    content.time = texts.time;
    content.facts = externalTaskFactLines(*task, clock);
    content.instructions = instructionBlocksValue(officialInstructionBlocks(task->data, clock));
    content.stateLine = texts.stateLine;
    content.submitted = texts.submitted.value_or(QString());
    content.lastRecorded = texts.lastRecorded.value_or(QString());
    content.deadlineHistoryTitle = texts.deadlineHistoryTitle.value_or(QString());
    content.deadlineChanges = texts.deadlineChanges;
    content.completionMethod = texts.completionMethod.value_or(QString());
    content.manualMarkNote = texts.manualMarkNote.value_or(QString());
    content.trustedStateNote = texts.trustedStateNote.value_or(QString());
    content.source = texts.source;
    // The label is kept only if there is an address, so the view gets no label for a link that
    // openSource() would refuse.
    content.sourceLinkLabel = texts.sourceLinkURL ? texts.sourceLinkLabel.value_or(QString()) : QString();
    content.evidenceTitle = texts.evidenceTitle.value_or(QString());
    // Rows without a link are appended too, because a row's position is the index openEvidence()
    // expects.
    for (const EvidenceRow& row : texts.evidence)
        content.evidence.append(TaskEvidenceRow{row.text, row.linkURL ? row.linkLabel.value_or(QString()) : QString()});
    content.grading = taskGradingValue(task->data, true);
    content = displayValue(content);
    // Both values are compared in the form displayValue() gives, the form the members hold.
    // Comparing raw texts could report a change at every tick and redraw the sheet for nothing.
    const CompletionControlsValue controls = displayValue(completionControlsValue(completionControlsModel(*task, m_store)));
    if (content == m_content && controls == m_controls)
        return;
    m_content = content;
    m_controls = controls;
    Q_EMIT contentChanged();
}

void TaskDetailModel::close() { m_store.setSelectedTask(std::nullopt); }

void TaskDetailModel::openSource()
{
    const auto task = currentTask();
    if (!task)
        return;
    // The source row links the task's Canvas page, which may be http too.
    const auto url = taskDetailTexts(*task, m_store.clock()).sourceLinkURL;
    if (!url)
        return;
    // This is the one link of the sheet that may open over plain http; the other callers of
    // openAt() pass HttpsOnly.
    openAt(*url, LinkSchemes::HttpsOrHttp, QStringLiteral("source"));
}

// No browser to hand the page to (none installed, none may open now, or the
// launcher ended in failure): the student is told and gets the address
// instead of nothing, under the link that was pressed. A late failure
// counts only while the sheet still shows what it showed at the press.
void TaskDetailModel::openAt(const QUrl& url, LinkSchemes schemes, const QString& place)
{
    m_unopenedLink.open(this, url, schemes, place, [this] { Q_EMIT unopenedLinkChanged(); });
}

void TaskDetailModel::openInstruction(int index)
{
    const auto task = currentTask();
    if (!task)
        return;
    const auto blocks = officialInstructionBlocks(task->data, m_store.clock());
    // The blocks are worked out anew, so there may be fewer than the view showed when it sent the
    // index. With two blocks, index 1 opens under the key "instruction-1" and index 2 is ignored.
    if (index >= 0 && index < blocks.size() && blocks.at(index).linkURL)
        openAt(*blocks.at(index).linkURL, LinkSchemes::HttpsOnly, QStringLiteral("instruction-%1").arg(index));
}

void TaskDetailModel::openEvidence(int index)
{
    const auto task = currentTask();
    if (!task)
        return;
    const auto rows = taskDetailTexts(*task, m_store.clock()).evidence;
    if (index >= 0 && index < rows.size() && rows.at(index).linkURL)
        openAt(*rows.at(index).linkURL, LinkSchemes::HttpsOnly, QStringLiteral("evidence-%1").arg(index));
}

// Takes an address where the other open functions take an index, so it is matched exactly against
// the links in m_content before anything opens.
void TaskDetailModel::openGradingLink(const QString& url, const QString& place)
{
    // Only a link the grading view shows now.
    const GradingSignificanceValue& significance = m_content.grading.significance;
    const bool shown =
        std::any_of(significance.provenance.cbegin(), significance.provenance.cend(),
                    [&](const GradingEvidenceValue& row) { return row.link.url == url; })
        || std::any_of(significance.matching.cbegin(), significance.matching.cend(),
                       [&](const GradingMatchValue& row) { return row.link.url == url; });
    if (!shown)
        return;
    if (const auto link = gradeLinkURL(url))
        openAt(*link, LinkSchemes::HttpsOnly, QStringLiteral("grading-") + place);
}

void TaskDetailModel::applyAction(const QString& action)
{
    // Acts on the freshest copy of the task, not the one from opening; with no task the action is
    // dropped.
    if (const auto task = currentTask())
        m_store.applyCompletionAction(task->data, action);
}

} // namespace fw
