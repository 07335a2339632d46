/*
 * Keeps one day's tasks beside a parallel list of worded rows, which the view reads through the
 * model roles. New tasks either refresh the rows in place, when they are the same items for the
 * same kind of day, or reset the model. Row actions index the task list, so both lists must stay
 * in the same order.
 */
#include "day_task_list_model.h"

#include "kept_rows.h"

#include "display_rows.h"

#include "core/display_text.h"
#include "view_values.h"

#include "core/store/whistle_store.h"
#include "ui/main/day_navigation.h"
#include "ui/main/task_wording.h"

namespace fw {

DayTaskListModel::DayTaskListModel(WhistleStore& store, QObject* parent) : QAbstractListModel(parent), m_store(store) {}

int DayTaskListModel::rowCount(const QModelIndex& parent) const
{
    // This may be smaller than count(), because the view is given only the first rows.
    return displayRowCount(parent, m_tasks.size());
}

QVariant DayTaskListModel::data(const QModelIndex& index, int role) const
{
    return displayRowValue(*this, m_rows, index, role, TitleRole);
}

QHash<int, QByteArray> DayTaskListModel::roleNames() const
{
    return {{CourseCodeRole, "courseCode"},     {TitleRole, "title"},
            {StateLineRole, "stateLine"},       {TimeLineRole, "timeLine"},
            {RecordedLineRole, "recordedLine"}, {DetailsButtonRole, "detailsButton"},
            {OpenSourceRole, "openSource"}};
}

// Words every task again, since the texts depend on the clock and on whether the day is past. The
// map keys must match the names in roleNames. A missing recorded line or source link becomes an
// empty string.
void DayTaskListModel::buildRows()
{
    m_rows.clear();
    for (const TaskItem& task : m_tasks) {
        const DayTaskRowTexts texts = dayTaskRowTexts(task, m_pastDay, m_store.clock());
        m_rows.append({{QStringLiteral("courseCode"), texts.courseCode},
                       {QStringLiteral("title"), texts.title},
                       {QStringLiteral("stateLine"), texts.stateLine},
                       {QStringLiteral("timeLine"), texts.timeLine},
                       {QStringLiteral("recordedLine"), texts.recordedLine.value_or(QString())},
                       {QStringLiteral("detailsButton"), texts.detailsButton},
                       {QStringLiteral("openSource"), texts.openSourceURL ? texts.openSourceLabel.value_or(QString()) : QString()}});
    }
}

void DayTaskListModel::setTasks(const QList<TaskItem>& tasks, bool pastDay)
{
    // Comparing first lets callers pass the list on every reload without disturbing the view when
    // nothing differs.
    if (tasks == m_tasks && pastDay == m_pastDay)
        return;
    // The same tasks again with newer wording (a sync) keep their rows, and
    // the keyboard focus on one.
    if (pastDay == m_pastDay && sameItems(m_tasks, tasks, [](const TaskItem& task) { return task.id(); })) {
        m_tasks = tasks;
        refreshTexts();
        return;
    }
    // Taken before m_tasks is replaced; afterwards the old size is lost. Going from 3 tasks to 5
    // emits countChanged, while swapping 3 for 3 others only resets the rows.
    const bool countChanges = tasks.size() != m_tasks.size();
    beginResetModel();
    m_tasks = tasks;
    m_pastDay = pastDay;
    buildRows();
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
    // Other rows: a note would stand under another task's link.
    if (m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

void DayTaskListModel::refreshTexts()
{
    buildRows();
    // The range ends at rowCount(), not count(), so it covers only rows the view knows. An empty
    // list has no valid first index, hence the check.
    if (!m_tasks.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

void DayTaskListModel::openDetails(int row)
{
    // A row number from the view can be outdated after a change, so one outside the list is
    // ignored.
    if (row >= 0 && row < m_tasks.size())
        m_store.setSelectedTask(m_tasks.at(row));
}

void DayTaskListModel::openSource(int row)
{
    if (row < 0 || row >= m_tasks.size())
        return;
    // The task's Canvas page, which may be http as well as https.
    if (const auto url = canvasURL(m_tasks.at(row).data))
        m_unopenedLink.open(this, *url, LinkSchemes::HttpsOrHttp, QString::number(row),
                            [this] { Q_EMIT unopenedLinkChanged(); });
}

} // namespace fw
