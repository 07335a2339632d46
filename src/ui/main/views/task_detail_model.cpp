#include "task_detail_model.h"

#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "platform/clock.h"
#include "platform/url_opener.h"
#include "ui/main/external_task_facts.h"
#include "ui/main/grades/grade_texts.h"
#include "ui/main/grades/grading_significance.h"
#include "ui/main/store_inputs.h"
#include "ui/main/task_detail_texts.h"
#include "view_values.h"

namespace fw {

TaskDetailModel::TaskDetailModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store)
{
    connect(&m_store, &WhistleStore::selectedTaskChanged, this, &TaskDetailModel::selectionChanged);
    for (auto signal : {&WhistleStore::tasksChanged, &WhistleStore::completionSavingChanged,
                        &WhistleStore::completionErrorChanged, &WhistleStore::configChanged})
        connect(&m_store, signal, this, &TaskDetailModel::rebuild);
    connect(&language, &UILanguagePreference::currentChanged, this, &TaskDetailModel::rebuild);
    m_minuteTimer = m_store.clock().schedule(std::chrono::seconds(60), true, [this] { rebuild(); });
    selectionChanged();
}

TaskDetailModel::~TaskDetailModel() = default;

bool TaskDetailModel::isOpen() const { return m_store.selectedTask().has_value(); }

void TaskDetailModel::selectionChanged()
{
    const bool wasOpen = m_fallback.has_value();
    // Each selection opens the sheet afresh with the selected task as its fallback.
    m_fallback = m_store.selectedTask();
    rebuild();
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
        if (!m_content.isEmpty()) {
            m_content.clear();
            m_controls = {};
            Q_EMIT contentChanged();
        }
        return;
    }
    const Clock& clock = m_store.clock();
    const TaskDetailTexts texts = taskDetailTexts(*task, clock);
    QVariantList evidence;
    for (const EvidenceRow& row : texts.evidence) {
        evidence.append(QVariantMap{{QStringLiteral("text"), row.text},
                                    {QStringLiteral("linkLabel"), row.linkURL ? row.linkLabel.value_or(QString()) : QString()}});
    }
    QVariantMap content{
        {QStringLiteral("heading"), texts.heading},
        {QStringLiteral("closeButton"), texts.closeButton},
        {QStringLiteral("courseCode"), texts.courseCode},
        {QStringLiteral("title"), texts.title},
        {QStringLiteral("time"), texts.time},
        {QStringLiteral("facts"), externalTaskFactLines(*task, clock)},
        {QStringLiteral("instructions"), instructionBlocksValue(officialInstructionBlocks(task->data, clock))},
        {QStringLiteral("stateLine"), texts.stateLine},
        {QStringLiteral("submitted"), texts.submitted.value_or(QString())},
        {QStringLiteral("lastRecorded"), texts.lastRecorded.value_or(QString())},
        {QStringLiteral("deadlineHistoryTitle"), texts.deadlineHistoryTitle.value_or(QString())},
        {QStringLiteral("deadlineChanges"), texts.deadlineChanges},
        {QStringLiteral("completionMethod"), texts.completionMethod.value_or(QString())},
        {QStringLiteral("manualMarkNote"), texts.manualMarkNote.value_or(QString())},
        {QStringLiteral("trustedStateNote"), texts.trustedStateNote.value_or(QString())},
        {QStringLiteral("source"), texts.source},
        {QStringLiteral("sourceLinkLabel"), texts.sourceLinkURL ? texts.sourceLinkLabel.value_or(QString()) : QString()},
        {QStringLiteral("evidenceTitle"), texts.evidenceTitle.value_or(QString())},
        {QStringLiteral("evidence"), evidence},
        {QStringLiteral("grading"), taskGradingValue(task->data, true)},
    };
    const CompletionControlsValue controls = displayValue(completionControlsValue(completionControlsModel(*task, m_store)));
    if (content == m_content && controls == m_controls)
        return;
    m_content = displayValue(content);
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
    if (const auto url = taskDetailTexts(*task, m_store.clock()).sourceLinkURL)
        UrlOpener::current().openExternalUrl(*url, LinkSchemes::HttpsOrHttp);
}

void TaskDetailModel::openInstruction(int index)
{
    const auto task = currentTask();
    if (!task)
        return;
    const auto blocks = officialInstructionBlocks(task->data, m_store.clock());
    if (index >= 0 && index < blocks.size() && blocks.at(index).linkURL)
        UrlOpener::current().openExternalUrl(*blocks.at(index).linkURL, LinkSchemes::HttpsOnly);
}

void TaskDetailModel::openEvidence(int index)
{
    const auto task = currentTask();
    if (!task)
        return;
    const auto rows = taskDetailTexts(*task, m_store.clock()).evidence;
    if (index >= 0 && index < rows.size() && rows.at(index).linkURL)
        UrlOpener::current().openExternalUrl(*rows.at(index).linkURL, LinkSchemes::HttpsOnly);
}

void TaskDetailModel::openGradingLink(const QString& url)
{
    const QVariantMap significance = m_content.value(QStringLiteral("grading")).toMap().value(QStringLiteral("significance")).toMap();
    bool shown = false;
    for (const char* list : {"provenance", "matching"}) {
        for (const QVariant& row : significance.value(QLatin1String(list)).toList())
            shown = shown || row.toMap().value(QStringLiteral("link")).toMap().value(QStringLiteral("url")).toString() == url;
    }
    if (!shown)
        return;
    if (const auto link = gradeLinkURL(url))
        UrlOpener::current().openExternalUrl(*link, LinkSchemes::HttpsOnly);
}

void TaskDetailModel::applyAction(const QString& action)
{
    if (const auto task = currentTask())
        m_store.applyCompletionAction(task->data, action);
}

} // namespace fw
