#pragma once

#include "core/task_item.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace fw {

class Clock;

// Task cards of one list (the day's tasks, the head-start suggestions, what
// comes next), each row display-ready in the interface language.
class TaskCardListModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(TaskCardListModel)
    QML_UNCREATABLE("Created by the main view")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        CourseCodeRole,
        BadgeRole,
        BadgeToneRole,
        DeadlineRole,
        DeadlineToneRole,
        FocusNoteRole,
        SuggestionHeadingRole,
        SuggestionNoteRole,
        SourceLabelRole,
        DetailsButtonRole,
        IdentityRole,
    };

    TaskCardListModel(QString context, const Clock& clock, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setTasks(const QList<TaskItem>& tasks);
    const QList<TaskItem>& tasks() const { return m_tasks; }
    // Re-reads every row's wording (language change, a new minute).
    void refreshTexts();

Q_SIGNALS:
    void countChanged();

private:
    QString m_context;
    const Clock& m_clock;
    QList<TaskItem> m_tasks;
};

// The colour key of a wording tone, for the views' palette.
QString toneKey(int tone);

} // namespace fw
