#include "task_card_list_model.h"

#include "platform/clock.h"
#include "ui/main/task_wording.h"

namespace fw {

QString toneKey(int tone)
{
    switch (static_cast<Tone>(tone)) {
    case Tone::Primary: return QStringLiteral("primary");
    case Tone::Secondary: return QStringLiteral("secondary");
    case Tone::Accent: return QStringLiteral("accent");
    case Tone::Green: return QStringLiteral("green");
    case Tone::Orange: return QStringLiteral("orange");
    case Tone::Red: return QStringLiteral("red");
    }
    return QStringLiteral("secondary");
}

TaskCardListModel::TaskCardListModel(QString context, const Clock& clock, QObject* parent)
    : QAbstractListModel(parent), m_context(std::move(context)), m_clock(clock)
{
}

int TaskCardListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tasks.size());
}

QVariant TaskCardListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TaskItem& task = m_tasks.at(index.row());
    const TaskCardTexts texts = taskCardTexts(task, m_context, false, m_clock);
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return texts.title;
    case CourseCodeRole: return texts.courseCode;
    case BadgeRole: return texts.badge.text;
    case BadgeToneRole: return toneKey(static_cast<int>(texts.badge.tone));
    case DeadlineRole: return texts.deadline;
    case DeadlineToneRole: return toneKey(static_cast<int>(texts.deadlineTone));
    case FocusNoteRole: return texts.focusNote.value_or(QString());
    case SuggestionHeadingRole: return texts.suggestionHeading.value_or(QString());
    case SuggestionNoteRole: return texts.suggestionNote.value_or(QString());
    case SourceLabelRole: return texts.sourceLabel;
    case DetailsButtonRole: return texts.detailsButton;
    case IdentityRole: return task.id();
    default: return {};
    }
}

QHash<int, QByteArray> TaskCardListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {CourseCodeRole, "courseCode"},
            {BadgeRole, "badge"},
            {BadgeToneRole, "badgeTone"},
            {DeadlineRole, "deadline"},
            {DeadlineToneRole, "deadlineTone"},
            {FocusNoteRole, "focusNote"},
            {SuggestionHeadingRole, "suggestionHeading"},
            {SuggestionNoteRole, "suggestionNote"},
            {SourceLabelRole, "sourceLabel"},
            {DetailsButtonRole, "detailsButton"},
            {IdentityRole, "identity"}};
}

void TaskCardListModel::setTasks(const QList<TaskItem>& tasks)
{
    const bool countChanges = tasks.size() != m_tasks.size();
    beginResetModel();
    m_tasks = tasks;
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void TaskCardListModel::refreshTexts()
{
    if (!m_tasks.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_tasks.size()) - 1));
}

} // namespace fw
